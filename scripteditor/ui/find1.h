#pragma once

// The Find dialog: the text to look for, where to start and the two search options. Find asks its owner to
// search (findRequested); the owner hides the window once something was found.

#include "ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class find1 : public ToolWindow
{
    Q_OBJECT
public:
    explicit find1(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QComboBox* Combo1;     // "Start", "Cursor point!"
    QRadioButton* Option1; // "&Match Case"
    QRadioButton* Option2; // "&Whole Word"
    QPushButton* Command1; // "&Find", pressed by Enter
    QPushButton* Command2; // "C&ancel", pressed by Esc

    void Command1_Click();
    void Command2_Click();

signals:
    // options: TextSearch's NoOption, MatchCase or WholeWord.
    void findRequested(const QString& text, bool fromCaret, int options);

protected:
    void reject() override;
};
