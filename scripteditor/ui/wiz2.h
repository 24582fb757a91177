#pragma once

// The Date/Time Wizard: inserts a script fragment that writes the date, the time or both into the page,
// optionally after a statement that starts a new paragraph.

#include "ToolWindow.h"

class DocumentHost;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class wiz2 : public ToolWindow
{
    Q_OBJECT
public:
    explicit wiz2(DocumentHost& host, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QCheckBox* Check1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* Command2;
    QPushButton* Command1;

    void Command2_Click();
    void Command1_Click();

private:
    DocumentHost& host_;
};
