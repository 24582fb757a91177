/*
 * Builds the Find window from positions in twips and turns its fields into one findRequested
 * signal per press of Find. The search itself is left to whoever receives the signal, and the
 * window stays open after sending it. Cancel, Esc and the close box all end in Command2_Click,
 * which hides the window with its fields unchanged.
 */
#include "find1.h"

#include "TextSearch.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

find1::find1(QWidget* parent) : ToolWindow(QStringLiteral("Find..."), 5160, 1290, parent)
{
    Label1 = new QLabel(QStringLiteral("Find:"), this);
    // 1095 twips would reach past the entry field's left edge at 480, so the label is cut to its
    // caption's own width.
    place(Label1, 0, 120, 1095, 285, true);
    Text1 = new QLineEdit(this);
    place(Text1, 480, 120, 3375, 285);

    Label2 = new QLabel(QStringLiteral("Find from:"), this);
    place(Label2, 0, 600, 975, 315, true);
    Combo1 = new QComboBox(this);
    Combo1->addItems({QStringLiteral("Start"), QStringLiteral("Cursor point!")});
    Combo1->setCurrentIndex(0);
    place(Combo1, 720, 600, 1575, 315);

    // One group in which at most one option is chosen; at first neither is.
    auto* options = new QButtonGroup(this);
    Option1 = new QRadioButton(QStringLiteral("&Match Case"), this);
    place(Option1, 2400, 480, 1455, 0, true);
    Option2 = new QRadioButton(QStringLiteral("&Whole Word"), this);
    place(Option2, 2400, 840, 1455, 0, true);
    options->addButton(Option1);
    options->addButton(Option2);

    Command1 = new QPushButton(QStringLiteral("&Find"), this);
    place(Command1, 3960, 120, 1095, 375);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("C&ancel"), this);
    place(Command2, 3960, 600, 1095, 375);
    Command2->setAutoDefault(false);

    setEntryField(Text1);

    connect(Command1, &QPushButton::clicked, this, &find1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &find1::Command2_Click);
}

void find1::Command1_Click()
{
    // Index 0 is "Start", so this depends on the order in which the constructor adds the items.
    const bool fromCaret = Combo1->currentIndex() != 0;
    // NoOption stands when neither button is chosen; the exclusive group keeps both from being on
    // at once.
    int options = TextSearch::NoOption;
    if (Option1->isChecked() && !Option2->isChecked()) {
        options = TextSearch::MatchCase;
    } else if (Option2->isChecked() && !Option1->isChecked()) {
        options = TextSearch::WholeWord;
    }
    emit findRequested(Text1->text(), fromCaret, options);
}

void find1::Command2_Click()
{
    hide();
}

void find1::reject()
{
    Command2_Click(); // Esc and the close box act as "C&ancel"
}
