/*
 * Gathers the Replace window's fields into a ReplaceRequest, keeps a history for both text fields
 * and shows a status line. Find Next, Replace and Replace All first call remember(), which moves
 * the two texts to the top of their drop-downs, and then send the request by signal; the receiver
 * can answer through showStatus(). Editing either text or toggling the expression box runs
 * checkExpression(), which writes to the same status line. The history exists just as the combo
 * boxes' entries, so it lasts as long as the window object.
 */
#include "replace1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QComboBox* historyField(QWidget* parent)
{
    auto* field = new QComboBox(parent);
    field->setEditable(true);
    field->setMaxCount(replace1::kHistoryLength);
    // The entries are put in by remember(), in the order of use. Completion would turn a typed "c" into
    // an earlier "cat", and "Cat" into "cat".
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setCompleter(nullptr);
    return field;
}

// Moves a known text to the top instead of listing it twice: with a, b, c listed, c is found at 2,
// removed and put in at 0, giving c, a, b. An empty text leaves the list alone.
void putFirst(QComboBox* field, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    // Case counts, so "Cat" and "cat" are kept as separate entries.
    const int at = field->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at == 0) {
        return;
    }
    if (at > 0) {
        field->removeItem(at);
    }
    field->insertItem(0, text); // the oldest beyond the field's most falls off
    // Removing and inserting entries can change which one is current; choosing the first puts the
    // text back in the edit field.
    field->setCurrentIndex(0);
}

} // namespace

replace1::replace1(QWidget* parent) : ToolWindow(QStringLiteral("Replace"), 6600, 2400, parent)
{
    Label1 = new QLabel(QStringLiteral("Fi&nd what:"), this);
    place(Label1, 120, 150, 1320, 285, true);
    Combo1 = historyField(this);
    place(Combo1, 1440, 120, 3375, 315);
    Label1->setBuddy(Combo1);

    Label2 = new QLabel(QStringLiteral("Re&place with:"), this);
    place(Label2, 120, 570, 1320, 285, true);
    Combo2 = historyField(this);
    place(Combo2, 1440, 540, 3375, 315);
    Label2->setBuddy(Combo2);

    Check1 = new QCheckBox(QStringLiteral("Match &Case"), this);
    place(Check1, 120, 960, 2160, 0, true);
    Check2 = new QCheckBox(QStringLiteral("&Whole Word"), this);
    place(Check2, 2400, 960, 2160, 0, true);
    Check3 = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    place(Check3, 120, 1320, 2160, 0, true);
    Check4 = new QCheckBox(QStringLiteral("In &selection"), this);
    place(Check4, 2400, 1320, 2160, 0, true);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("StatusLine"));
    Label3->setTextFormat(Qt::PlainText); // it quotes the page's text, tags and all
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(Label3, 120, 1740, 6360, 540);

    Command1 = new QPushButton(QStringLiteral("&Find Next"), this);
    place(Command1, 5040, 120, 1440, 375);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Replace"), this);
    place(Command2, 5040, 540, 1440, 375);
    Command3 = new QPushButton(QStringLiteral("Replace &All"), this);
    place(Command3, 5040, 960, 1440, 375);
    Command4 = new QPushButton(QStringLiteral("Cancel"), this);
    place(Command4, 5040, 1380, 1440, 375);
    // Push buttons in a QDialog are auto-default unless told otherwise, and these would take over
    // from Find Next as the default button when focused.
    for (QPushButton* button : {Command2, Command3, Command4}) {
        button->setAutoDefault(false);
    }

    setEntryField(Combo1->lineEdit());
    const QList<QWidget*> tabOrder = {Combo1, Combo2,   Check1,   Check2,   Check3,
                                      Check4, Command1, Command2, Command3, Command4};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(Command1, &QPushButton::clicked, this, &replace1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &replace1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &replace1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &replace1::Command4_Click);
    connect(Combo1, &QComboBox::editTextChanged, this, &replace1::checkExpression);
    connect(Combo2, &QComboBox::editTextChanged, this, &replace1::checkExpression);
    connect(Check3, &QCheckBox::toggled, this, &replace1::checkExpression);
}

ReplaceRequest replace1::request() const
{
    ReplaceRequest request;
    request.what = Combo1->currentText();
    request.with = Combo2->currentText();
    request.options.matchCase = Check1->isChecked();
    request.options.wholeWord = Check2->isChecked();
    request.options.regularExpression = Check3->isChecked();
    request.inSelection = Check4->isChecked();
    return request;
}

void replace1::showStatus(const QString& text)
{
    Label3->setText(text);
}

void replace1::remember()
{
    // Taken first: putting one field's entry first must not change what the other holds.
    const ReplaceRequest asked = request();
    putFirst(Combo1, asked.what);
    putFirst(Combo2, asked.with);
    // An empty replacement is not kept, but stays empty.
    Combo2->setEditText(asked.with);
}

// Builds a Replacer from the fields on each change just to get its error() text. With plain text,
// or nothing to find, the line is cleared, so editing also wipes the last command's answer.
void replace1::checkExpression()
{
    const ReplaceRequest asked = request();
    if (!asked.options.regularExpression || asked.what.isEmpty()) {
        showStatus(QString());
        return;
    }
    showStatus(TextReplace::Replacer(asked.what, asked.with, asked.options).error());
}

void replace1::Command1_Click()
{
    // This must come before the signal: changing the drop-downs can fire editTextChanged and so
    // checkExpression(), which would overwrite an answer the receiver puts in the status line. The
    // fields hold the same texts afterwards, so request() still sends what was asked.
    remember();
    emit findNextRequested(request());
}

void replace1::Command2_Click()
{
    remember();
    emit replaceRequested(request());
}

void replace1::Command3_Click()
{
    remember();
    emit replaceAllRequested(request());
}

void replace1::Command4_Click()
{
    hide();
}

void replace1::reject()
{
    Command4_Click(); // Esc and the close box act as Cancel
}
