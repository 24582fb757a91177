#pragma once

// The error report window: one failure's category, module, procedure, line, number and description, the
// complete report text with the system information, and the buttons to go on, end the program, copy the
// report and print it. fsERROR loads it, shows one ErrorRecord in it modally and unloads it after use.

#include "ErrorRecord.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmFAILSAFE : public QDialog
{
    Q_OBJECT

public:
    explicit frmFAILSAFE(QWidget* parent = nullptr);

    // Shows the record: its fields, its call tree (in the hidden call list) and the log it goes to.
    void showRecord(const ErrorRecord& record);
    // The record shown, with the system report once the window has built it.
    const ErrorRecord& record() const { return record_; }

    // The report box's text with CR LF line ends, as the log and the printer get it.
    QString reportText() const;
    // Builds the system information report into the record and the report box, the call tree first.
    void BuildSystemReport();
    // Places the window in the middle of the screen.
    void centerOnScreen();
    // Names the error log the record goes to in the support notice (its designed name when there is none).
    void showLogFile(const QString& logFile);

    QLabel* Image1;
    QLabel* nsCtrlLabel7;
    QLineEdit* ErrType;
    QLabel* nsCtrlLabel1;
    QLabel* ErrModule;
    QLabel* nsCtrlLabel2;
    QLabel* ErrProcedure;
    QLabel* nsCtrlLabel4;
    QLabel* ErrLine;
    QLabel* nsCtrlLabel5;
    QLabel* ErrNo;
    QLabel* nsCtrlLabel6;
    QLineEdit* ErrText;
    QPushButton* nsCtrlContinue;
    QPushButton* EndProgramButton;
    QPushButton* nsCtrlMore;
    QPushButton* nsCtrlGoto;
    QLabel* Label2;
    QPlainTextEdit* nsCtrlArgs;
    QPushButton* fsClipBoard;
    QPushButton* fsPrint;
    QLabel* Label1;
    QListWidget* nsCtrlCalls;

    void nsCtrlContinue_Click();
    void EndProgramButton_Click();
    void nsCtrlMore_Click();
    void nsCtrlGoto_Click();
    void fsClipBoard_Click();
    void fsPrint_Click();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();
    void form_paint();
    void closeWith(int choice);

    ErrorRecord record_;
    bool reportBuilt_ = false;
};

// The support notice at the foot of the window, naming the error log in use (by its designed name when
// there is none).
QString supportNotice(const QString& logFile);
