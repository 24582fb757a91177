#pragma once

// The Find dialog: the text to look for, where to start and the two search options.

#include "ToolWindow.h"

class EditorTools;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class find1 : public ToolWindow
{
    Q_OBJECT
public:
    explicit find1(EditorTools& tools, QWidget* parent = nullptr);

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

protected:
    void reject() override;

private:
    EditorTools& tools_;
};
