// The platform's side of the message boxes: what the user sees of a text and how the box answers its keys.
// The tests that script the answers see the texts exactly as the program gives them; these tests look at the
// real box.

#include "CaseName.h"
#include "EditorTestSupport.h"

#include "frmScheduleEvent.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

class MessageBox : public PlatformDialogsFixture
{
};

// Saves a picture of the box when FAILSAFE_THEME_SHOTS names a folder, for a person to look at.
void saveShot(QWidget& box, const QString& name)
{
    const QString folder = qEnvironmentVariable("FAILSAFE_THEME_SHOTS");
    if (!folder.isEmpty()) {
        box.grab().save(QDir(folder).filePath(name));
    }
}

struct LineBreakCase
{
    const char* name;
    QString text;
    QString shown;
};

class LineBreaks : public MessageBox, public ::testing::WithParamInterface<LineBreakCase>
{
};

// Carriage returns break the lines on the screen, as line feeds do; nothing else in the text changes.
TEST_P(LineBreaks, ShowAsLineBreaks)
{
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    whenModal<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        format = box.textFormat();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(msgBox(GetParam().text, QStringLiteral("Title"), MsgIcon::Information), MsgAnswer::Ok);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(format, Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreaks,
    ::testing::Values(LineBreakCase{"two_carriage_returns", QStringLiteral("/opt/a.sh\r\rFile not found."),
                                    QStringLiteral("/opt/a.sh\n\nFile not found.")},
                      LineBreakCase{"carriage_return_line_feed", QStringLiteral("First.\r\nSecond."),
                                    QStringLiteral("First.\nSecond.")},
                      LineBreakCase{"line_feed", QStringLiteral("First.\nSecond."), QStringLiteral("First.\nSecond.")},
                      // A path is no markup: shown as it stands.
                      LineBreakCase{"angle_brackets", QStringLiteral("<b>/tmp/x</b>"),
                                    QStringLiteral("<b>/tmp/x</b>")}),
    CaseName());

// The event editor's "file not found" notice, on the screen: the program's path, an empty line, the advice.
TEST_F(MessageBox, TheEditorsFileNotFoundNoticeShowsItsLines)
{
    ScriptedDialog<frmScheduleEvent> editor;
    QString shown;
    editor.script = [&](frmScheduleEvent& e) {
        e.ProgramText->setText(QStringLiteral("/opt/zentrova/missing.sh"));
        whenModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            saveShot(box, QStringLiteral("message-line-breaks.png"));
            box.button(QMessageBox::Ok)->click();
        });
        e.FinishedButton->click();
    };
    editor.Init(1);
    EXPECT_EQ(shown, QStringLiteral("/opt/zentrova/missing.sh\n\nFile not found.  Please correct path."));
}

struct KeyCase
{
    const char* name;
    MsgButtons buttons;
    BoxAnswer action;
    MsgAnswer answer;
};

class BoxKeys : public MessageBox, public ::testing::WithParamInterface<KeyCase>
{
};

// Esc and the close box on a Yes/No question answer neither Yes nor No; every other box keeps its own
// Esc answer.
TEST_P(BoxKeys, Answer)
{
    const KeyCase& c = GetParam();
    answerNextMessageBox(c.action);
    EXPECT_EQ(msgBox(QStringLiteral("Question?"), QStringLiteral("Title"), MsgIcon::Question, c.buttons), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxKeys,
    ::testing::Values(KeyCase{"yes_no_escape", MsgButtons::YesNo, BoxAnswer::Escape, MsgAnswer::Cancel},
                      KeyCase{"yes_no_close_box", MsgButtons::YesNo, BoxAnswer::CloseBox, MsgAnswer::Cancel},
                      KeyCase{"ok_escape", MsgButtons::Ok, BoxAnswer::Escape, MsgAnswer::Ok},
                      KeyCase{"ok_cancel_escape", MsgButtons::OkCancel, BoxAnswer::Escape, MsgAnswer::Cancel},
                      KeyCase{"yes_no_cancel_escape", MsgButtons::YesNoCancel, BoxAnswer::Escape, MsgAnswer::Cancel}),
    CaseName());

} // namespace
