/*
 * Builds a small window of options and, on Ok, writes the matching date or time fragment into the
 * script being edited. Command2_Click maps the checked radio button to a DateTimeKind, and
 * WizardText turns that and the paragraph check box into a list of strings. These go through one
 * cursor on the host's editing area, in list order. Both handlers end by hiding the window, so its
 * choices are kept.
 */
#include "wiz2.h"

#include "DocumentHost.h"
#include "WizardText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

using WizardText::DateTimeKind;

wiz2::wiz2(DocumentHost& host, QWidget* parent)
    : ToolWindow(QStringLiteral("Date Time Wizard"), 2955, 2250, parent), host_(host)
{
    Frame1 = new QGroupBox(QStringLiteral("Date / Time Wizard"), this);
    place(Frame1, 0, 0, 2895, 1695);

    Check1 = new QCheckBox(QStringLiteral("Write in a &new paragraph"), Frame1);
    place(Check1, 120, 360, 2535, 0, true);
    Check1->setChecked(true);

    auto* kinds = new QButtonGroup(this);
    Option1 = new QRadioButton(QStringLiteral("Display Date"), Frame1);
    place(Option1, 120, 840, 1695, 0, true);
    Option2 = new QRadioButton(QStringLiteral("Display Time"), Frame1);
    place(Option2, 1560, 840, 1215, 0, true);
    Option3 = new QRadioButton(QStringLiteral("Display whole Date and Time"), Frame1);
    place(Option3, 120, 1200, 2535, 0, true);
    kinds->addButton(Option1);
    kinds->addButton(Option2);
    kinds->addButton(Option3);
    Option1->setChecked(true);

    Command2 = new QPushButton(QStringLiteral("&Ok"), this);
    place(Command2, 360, 1800, 1215, 375);
    Command1 = new QPushButton(QStringLiteral("C&ancel"), this);
    place(Command1, 1680, 1800, 1215, 375);

    connect(Command2, &QPushButton::clicked, this, &wiz2::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &wiz2::Command1_Click);
}

void wiz2::Command2_Click()
{
    // The same kind as the button checked at the start, so the variable has a value even if no
    // branch matches.
    DateTimeKind kind = DateTimeKind::Date;
    if (Option1->isChecked()) {
        kind = DateTimeKind::Date;
    } else if (Option2->isChecked()) {
        kind = DateTimeKind::Time;
    } else if (Option3->isChecked()) {
        kind = DateTimeKind::Whole;
    }
    // Three insertions one after the other: the first replaces the selection, even when it is empty,
    // and the others go in after it.
    QPlainTextEdit* area = host_.editingArea();
    QTextCursor cursor = area->textCursor();
    cursor.beginEditBlock(); // one undo step for the user
    cursor.removeSelectedText();
    for (const QString& step : WizardText::dateTimeSteps(kind, Check1->isChecked())) {
        // Inserting moves the cursor behind the new text, which keeps the strings in list order.
        cursor.insertText(step);
    }
    // Must pair with beginEditBlock, or the document would stay inside an open edit.
    cursor.endEditBlock();
    area->setTextCursor(cursor);
    hide();
}

void wiz2::Command1_Click()
{
    hide();
}
