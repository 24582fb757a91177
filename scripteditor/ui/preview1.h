#pragma once

// Asks where the Quick View Plus viewer is and starts it with the saved document.

#include "ToolWindow.h"

class DocumentHost;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class preview1 : public ToolWindow
{
    Q_OBJECT
public:
    explicit preview1(DocumentHost& host, QWidget* parent = nullptr);

    QGroupBox* Frame3;
    QLabel* Label1;
    QLineEdit* Text1; // the viewer program's path
    QPushButton* Command1;
    QPushButton* Command2;

    void Command1_Click();
    void Command2_Click();

private:
    DocumentHost& host_;
};
