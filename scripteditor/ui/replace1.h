#pragma once

// The Replace window: what to find and what to put in its place, each field with this session's last 20
// entries, the options, and Find Next, Replace, Replace All and Cancel. The buttons ask the owner to act
// (the *Requested signals); the owner answers with the line for the status line under the fields.

#include "ReplaceCommands.h"
#include "ToolWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class replace1 : public ToolWindow
{
    Q_OBJECT
public:
    // How many entries each field's drop-down keeps.
    static constexpr int kHistoryLength = 20;

    explicit replace1(QWidget* parent = nullptr);

    QLabel* Label1;        // "Fi&nd what:"
    QComboBox* Combo1;     // the text or expression to find
    QLabel* Label2;        // "Re&place with:"
    QComboBox* Combo2;     // the replacement
    QCheckBox* Check1;     // "Match &Case"
    QCheckBox* Check2;     // "&Whole Word"
    QCheckBox* Check3;     // "Regular e&xpression"
    QCheckBox* Check4;     // "In &selection"
    QPushButton* Command1; // "&Find Next", pressed by Enter outside the buttons
    QPushButton* Command2; // "&Replace"
    QPushButton* Command3; // "Replace &All"
    QPushButton* Command4; // "Cancel", pressed by Esc
    QLabel* Label3;        // the status line: what the last command did, or what is wrong with the fields

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // What the fields ask for now.
    ReplaceRequest request() const;
    void showStatus(const QString& text);

signals:
    void findNextRequested(const ReplaceRequest& request);
    void replaceRequested(const ReplaceRequest& request);
    void replaceAllRequested(const ReplaceRequest& request);

protected:
    void reject() override;

private:
    // The fields' texts go to the top of their drop-downs.
    void remember();
    // An expression that does not compile is told while it is typed.
    void checkExpression();
};
