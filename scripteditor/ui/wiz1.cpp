/*
 * Builds the window that collects two operands, an operator and two branch texts, and on Ok turns
 * them into a condition block in the script being edited. The constructor creates the controls and
 * connects the two buttons. Command2_Click then checks the operands, maps the checked radio button
 * to a Comparison, has WizardText compose the text and inserts it through a cursor on the host's
 * editing area. Both handlers end by hiding the window, so the controls keep what was entered.
 */
#include "wiz1.h"

#include "DocumentHost.h"
#include "EditorDialogs.h"
#include "WizardText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

using WizardText::Comparison;

wiz1::wiz1(DocumentHost& host, QWidget* parent)
    : ToolWindow(QStringLiteral("Conditions Wizard"), 3990, 4035, parent), host_(host)
{
    Frame1 = new QGroupBox(QStringLiteral("If...Then...Else..."), this);
    place(Frame1, 0, 0, 3975, 3495);

    Label1 = new QLabel(QStringLiteral("If:"), Frame1);
    place(Label1, 240, 360, 0, 285);
    Text1 = new QLineEdit(QStringLiteral("Variable1"), Frame1);
    place(Text1, 480, 360, 3255, 285);

    // The group is exclusive: checking one operator clears the others, so the if chain in
    // Command2_Click finds a single match.
    auto* operators = new QButtonGroup(this);
    auto makeOption = [&](const char* caption, int left) {
        auto* option = new QRadioButton(QString::fromLatin1(caption), Frame1);
        operators->addButton(option);
        place(option, left, 840, 600, 0, true);
        return option;
    };
    Option1 = makeOption("!=", 480);
    Option2 = makeOption("==", 1080);
    Option3 = makeOption("<", 1680);
    Option4 = makeOption("<=", 2160);
    Option5 = makeOption("=>", 2760);
    Option6 = makeOption(">", 3360);
    Option2->setChecked(true);

    Text2 = new QLineEdit(QStringLiteral("Variable2"), Frame1);
    place(Text2, 480, 1200, 3255, 285);

    Label2 = new QLabel(QStringLiteral("Then  {"), Frame1);
    place(Label2, 120, 1680);
    Rich1 = new QPlainTextEdit(Frame1);
    // Tab moves to the next control instead of typing a tab character, so the keyboard can leave
    // the box.
    Rich1->setTabChangesFocus(true);
    place(Rich1, 720, 1680, 2775, 735);

    Label4 = new QLabel(QStringLiteral("Else    {"), Frame1);
    place(Label4, 120, 2640);
    Rich2 = new QPlainTextEdit(Frame1);
    Rich2->setTabChangesFocus(true);
    place(Rich2, 720, 2640, 2775, 735);

    // The closing braces sit right of the branch boxes, level with their last line.
    Label3[0] = new QLabel(QStringLiteral("}"), Frame1);
    // The box spans 1680 to 2415, which puts the brace at 2175; 3555 lies 60 past the box's right
    // edge at 720 + 2775 = 3495.
    place(Label3[0], 3555, 1680 + 735 - 240);
    Label3[1] = new QLabel(QStringLiteral("}"), Frame1);
    place(Label3[1], 3555, 2640 + 735 - 240);

    Command2 = new QPushButton(QStringLiteral("&Ok"), this);
    place(Command2, 1440, 3600, 1215, 375);
    Command1 = new QPushButton(QStringLiteral("C&ancel"), this);
    place(Command1, 2760, 3600, 1215, 375);
    // Enter belongs to the branch boxes here; neither button is pressed by it.
    Command2->setAutoDefault(false);
    Command1->setAutoDefault(false);

    connect(Command2, &QPushButton::clicked, this, &wiz1::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &wiz1::Command1_Click);
}

void wiz1::Command2_Click()
{
    const QString message = WizardText::missingOperandMessage(Text1->text(), Text2->text());
    // An empty message means the operands passed. Otherwise the wizard stays open with its
    // entries, and the script is untouched.
    if (!message.isEmpty()) {
        editorDialogs().notice(message, this);
        return;
    }
    Comparison comparison = Comparison::Equal;
    if (Option1->isChecked()) {
        comparison = Comparison::NotEqual;
    } else if (Option2->isChecked()) {
        comparison = Comparison::Equal;
    } else if (Option3->isChecked()) {
        comparison = Comparison::Less;
    } else if (Option4->isChecked()) {
        comparison = Comparison::LessOrEqual;
    } else if (Option5->isChecked()) {
        comparison = Comparison::EqualOrGreater;
    } else if (Option6->isChecked()) {
        comparison = Comparison::Greater;
    }
    const QString block = WizardText::conditionBlock(Text1->text(), comparison, Text2->text(), Rich1->toPlainText(),
                                                     Rich2->toPlainText());
    QPlainTextEdit* area = host_.editingArea();
    QTextCursor cursor = area->textCursor();
    cursor.insertText(block);
    // textCursor() returned a copy, so the caret has to be handed back to land behind the inserted
    // block.
    area->setTextCursor(cursor);
    hide();
}

void wiz1::Command1_Click()
{
    hide();
}
