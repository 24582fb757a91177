#pragma once

// The Conditions Wizard: composes an if/else block from two operands, a comparison and the two branches,
// and puts it in place of the editing area's selection.

#include "ToolWindow.h"

#include <array>

class DocumentHost;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class wiz1 : public ToolWindow
{
    Q_OBJECT
public:
    explicit wiz1(DocumentHost& host, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QLineEdit* Text2;
    QLabel* Label2;
    QPlainTextEdit* Rich1;
    QLabel* Label4;
    QPlainTextEdit* Rich2;
    std::array<QLabel*, 2> Label3;
    QPushButton* Command2;
    QPushButton* Command1;

    void Command2_Click();
    void Command1_Click();

private:
    DocumentHost& host_;
};
