#pragma once

// Shared pieces of the editor window tests: a schedule file and a Windows folder in a temporary folder,
// a trace trap that records every traced call and failure, a dialog whose modal showing runs a script, and
// a way to answer a modal dialog that the code under test opens itself.

#include "MessageBoxPrompter.h"
#include "Profile.h"
#include "RecordingTrap.h"
#include "Schedule.h"
#include "ScheduleFile.h"
#include "ScriptedPrompter.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

class ScheduleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        clearProfileCache();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("windows"))));
        Globals::WindowsDir = path(QStringLiteral("windows"));
        Globals::ScheduleFile = path(QStringLiteral("zvcron.ini"));
        previousFolder = QDir::currentPath();
        setTraceTrap(&trap);
    }

    void TearDown() override
    {
        setTraceTrap(nullptr);
        QDir::setCurrent(previousFolder);
        EXPECT_EQ(trap.errors, expectedErrors) << "failures reported to the error trap";
        Globals::WindowsDir.clear();
        Globals::ScheduleFile.clear();
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // A folder under the temporary folder holding empty files of the given names.
    QString makeFolder(const QString& name, const QStringList& files = {})
    {
        const QString folder = path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& file : files) {
            QFile f(QDir(folder).filePath(file));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return QDir(folder).canonicalPath();
    }

    void setEngineFolder(const QString& folder)
    {
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Application"), QStringLiteral("Path"), folder,
                                              QDir(Globals::WindowsDir).filePath(QStringLiteral("zentrova.ini"))));
    }

    void store(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, Globals::ScheduleFile));
    }

    QString stored(const QString& section, const QString& key) const
    {
        return schedulefile::key(Globals::ScheduleFile, section, key);
    }

    QByteArray scheduleBytes() const { return schedulefile::read(Globals::ScheduleFile, "<no file>"); }

    QTemporaryDir temp;
    RecordingTrap trap;
    ScriptedPrompter prompts;
    QList<int> expectedErrors;
    QString previousFolder;
};

// The platform's message boxes and file dialog in place of the scripted ones, for the tests that look at what
// the user sees of them.
class PlatformDialogsFixture : public ScheduleFixture
{
protected:
    void SetUp() override
    {
        ScheduleFixture::SetUp();
        setPrompter(&messageBoxes);
    }

    void TearDown() override
    {
        setPrompter(&prompts);
        ScheduleFixture::TearDown();
    }

    MessageBoxPrompter messageBoxes;
};

// A dialog with its modal showing replaced by a script that works the controls while it is "open": exec()
// shows the dialog, runs the script, hides it again and answers the result the script left.
template <typename Dialog> class ScriptedDialog : public Dialog
{
public:
    int exec() override
    {
        shown = true;
        titleWhenShown = this->windowTitle();
        this->show();
        if (script) {
            script(*this);
        }
        this->hide();
        return this->result();
    }

    std::function<void(ScriptedDialog&)> script;
    bool shown = false;
    QString titleWhenShown;
};

// Presses a key as the keyboard does: on the window, whose shortcuts (the access keys among them) have their
// turn before the focused control gets the key.
inline void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Presses Alt and a letter, and waits until the button it belongs to has finished its click (an access key
// presses its button the way a mouse click looks, down first and clicked a moment later).
inline void pressAccessKey(QWidget& window, Qt::Key letter)
{
    pressKey(window, letter, Qt::AltModifier);
    const bool released = QTest::qWaitFor(
        [&window] {
            const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
            return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
        },
        2000);
    EXPECT_TRUE(released) << "a button stayed down";
}

// Makes `window` the active window, as a click on it would; access keys work only in the active window.
inline bool activate(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 2000);
}

// Moves the focus with Tab, as a user would, until it rests on `target`. False when it never gets there.
inline bool tabTo(QWidget& window, QWidget* target)
{
    activate(window);
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != target; ++presses) {
        pressKey(window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// The ways to leave a dialog without its OK: the Cancel button, the close box, the Esc key, and Tab to Cancel
// followed by Enter.
enum class Dismissal { Cancel, CloseBox, Escape, TabToCancelAndEnter };
inline constexpr Dismissal AllDismissals[] = {Dismissal::Cancel, Dismissal::CloseBox, Dismissal::Escape,
                                              Dismissal::TabToCancelAndEnter};

inline const char* dismissalName(Dismissal how)
{
    switch (how) {
    case Dismissal::Cancel:
        return "Cancel";
    case Dismissal::CloseBox:
        return "close box";
    case Dismissal::Escape:
        return "Esc";
    case Dismissal::TabToCancelAndEnter:
        return "Tab to Cancel, Enter";
    }
    return "?";
}

inline void dismiss(QWidget& dialog, QAbstractButton* cancel, Dismissal how)
{
    switch (how) {
    case Dismissal::Cancel:
        cancel->click();
        break;
    case Dismissal::CloseBox:
        dialog.close();
        break;
    case Dismissal::Escape: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &press);
        break;
    }
    case Dismissal::TabToCancelAndEnter:
        EXPECT_TRUE(tabTo(dialog, cancel)) << "Tab never reached Cancel";
        pressKey(dialog, Qt::Key_Return);
        break;
    }
    if (dialog.isVisible()) {
        // Left open, the dialog would wait for a person: fail and close it.
        ADD_FAILURE() << dismissalName(how) << " left the dialog open";
        dialog.hide();
        if (auto* modal = qobject_cast<QDialog*>(&dialog)) {
            modal->done(QDialog::Rejected);
        }
    }
}

// Answers the next modal dialog of type Dialog that the code under test opens with exec(): `action` runs
// once the dialog is the active modal widget and must close it. Fails the test if none appears in time.
template <typename Dialog> void whenModal(std::function<void(Dialog&)> action)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(*dialog);
        } else if (clock->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "the expected dialog did not open";
        }
    });
    timer->start();
}

// The ways to answer the platform's message box: its Esc key, its close box, or one of its buttons.
enum class BoxAnswer { Escape, CloseBox, Yes, No };

// Answers the next message box the code under test shows, as the user would; `shownText` (if given) receives
// the text it showed. Fails the test if the box stays open.
inline void answerNextMessageBox(BoxAnswer answer, QString* shownText = nullptr)
{
    whenModal<QMessageBox>([answer, shownText](QMessageBox& box) {
        if (shownText) {
            *shownText = box.text();
        }
        switch (answer) {
        case BoxAnswer::Escape:
            activate(box);
            pressKey(box, Qt::Key_Escape);
            break;
        case BoxAnswer::CloseBox:
            box.close();
            break;
        case BoxAnswer::Yes:
            box.button(QMessageBox::Yes)->click();
            break;
        case BoxAnswer::No:
            box.button(QMessageBox::No)->click();
            break;
        }
        if (box.isVisible()) {
            ADD_FAILURE() << "the message box stayed open";
            box.buttons().constFirst()->click();
        }
    });
}
