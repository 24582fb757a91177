#pragma once

// The schedule time dialog: frequency, start time and start date of one event. It reads them from the
// schedule file and, when the user confirms, writes them straight back; it hands nothing to its caller.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmScheduleTime : public QDialog
{
    Q_OBJECT

public:
    explicit frmScheduleTime(QWidget* parent = nullptr);

    // Loads event EventID's frequency, time and date, shows the dialog modally and returns when it closes.
    void Init(int EventID);

    // Fills the controls from the schedule file.
    void ReadFormData();
    // True when the values may be stored. Stops at the first problem, tells the user and moves the focus
    // there; a two-digit year is widened in the field to four digits on the way.
    bool ValidateForm();
    // Writes Frequency, StartTime and StartDate of the event.
    void SaveFormData();

    QGroupBox* Frame1;
    QRadioButton* DailyRadio;
    QRadioButton* WeeklyRadio;
    QRadioButton* MonthlyRadio;
    QRadioButton* OneTimeRadio;
    QGroupBox* Frame2;
    QLabel* Label5;
    QLineEdit* TimeText;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* MonthText;
    QLabel* Label3;
    QLineEdit* DayText;
    QLabel* Label4;
    QLineEdit* YearText;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OKButton_Click();
    void CancelButton_Click();

    short ThisEventIndex = 0;
};
