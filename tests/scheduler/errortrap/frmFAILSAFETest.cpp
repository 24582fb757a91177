// The report window, shown modally by fsERROR and answered from a timer, as a user would.

#include "CaseName.h"
#include "FailsafeFixture.h"

#include "PrintModule.h"
#include "RuntimeError.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Opens the report window through a reported failure and works its controls from code that runs
// while the window is up. The failing call normally returns only once the window is closed, so
// each test first sets up a ReportWindowAnswer or a polling timer that inspects the window and
// clicks a button. What the window left behind, such as the trace depth and the log, is checked
// after the call. Tests that need the report text pass reportBuilt, which holds the answer back
// until the text is there. The theme tests draw the window and measure its colours.
void failingParse()
{
    traced(QStringLiteral("COMMON"), QStringLiteral("SUB PARSE"), QStringLiteral("()"),
           [] { throw RuntimeError(5, QStringLiteral("Invalid procedure call")); });
}

// Hidden buttons are left out. The list is sorted because findChildren follows the object tree and
// not the layout, so the expected lists are in sorted order too, with "&Continue" first since "&"
// sorts before letters.
QStringList visibleButtonTexts(frmFAILSAFE* window)
{
    QStringList texts;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isVisible()) {
            texts << b->text();
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Used as the condition of a ReportWindowAnswer. Without the display setting the text stays empty
// and this never turns true, so such tests must not wait on it.
bool reportBuilt(frmFAILSAFE* window)
{
    return !window->nsCtrlArgs->toPlainText().isEmpty();
}

} // namespace

using ReportWindow = FailsafeTest;

TEST_F(ReportWindow, ShowsTheFailureWithFourButtonsCopiesAndBuildsTheReport)
{
    // The second flag is the one that gets the report built: with false there, the window's report
    // stays empty.
    writeSettings(false, true);
    installFailsafe();
    QString report;
    QStringList calls;
    ReportWindowAnswer answer(
        [&](frmFAILSAFE* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("An error has occured in  Zentrova Agent"));
            EXPECT_EQ(w->ErrType->text(), QStringLiteral(" General run-time error"));
            EXPECT_EQ(w->ErrModule->text(), QStringLiteral(" COMMON"));
            EXPECT_EQ(w->ErrProcedure->text(), QStringLiteral(" SUB PARSE"));
            EXPECT_EQ(w->ErrLine->text(), QStringLiteral(" <unavailable: line numbers not used>"));
            EXPECT_EQ(w->ErrNo->text(), QStringLiteral(" 5"));
            EXPECT_EQ(w->ErrText->text(), QStringLiteral(" Invalid procedure call"));
            EXPECT_TRUE(w->ErrType->isReadOnly());
            EXPECT_TRUE(w->ErrText->isReadOnly());
            EXPECT_FALSE(w->nsCtrlCalls->isVisible());
            // The call list is filled but hidden, and no further button may show up beside these
            // four.
            EXPECT_EQ(visibleButtonTexts(w),
                      QStringList({QStringLiteral("&Continue"), QStringLiteral("Copy To Clipboard"),
                                   QStringLiteral("End Program"), QStringLiteral("Print")}));
            EXPECT_TRUE(failsafe::errorWindowBusy());

            // Other text is put on the clipboard first, so that the match below can only come from
            // the click.
            QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
            w->fsClipBoard->click();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), w->nsCtrlArgs->toPlainText());

            // The report and the calls are copied out while the window is up, because they are
            // compared after it has closed.
            report = w->nsCtrlArgs->toPlainText();
            for (int i = 0; i < w->nsCtrlCalls->count(); ++i) {
                calls << w->nsCtrlCalls->item(i)->text();
            }
            // Saves a picture of the window only when the variable names a file. The checks do not
            // depend on it.
            const QString shot = qEnvironmentVariable("FAILSAFE_SHOT");
            if (!shot.isEmpty()) {
                w->grab().save(shot);
            }
            // Comes last, since it ends the wait that failingParse() is held in.
            w->nsCtrlContinue->click();
        },
        reportBuilt);

    failingParse();
    // Shows that the checks in the answer really ran. If no window had come up, they would have
    // been skipped without a failure.
    ASSERT_TRUE(answer.answered());
    EXPECT_FALSE(failsafe::errorWindowBusy());
    EXPECT_EQ(failsafe::traceDepth(), 0);

    // The stack at the moment of failure: the one traced call, then an error line with the message
    // in capitals.
    EXPECT_EQ(calls, QStringList({QStringLiteral(" 1 : COMMON : SUB PARSE : ()"),
                                  QStringLiteral("     \tERROR: INVALID PROCEDURE CALL NO: 5")}));
    // Splitting "a\nb\n" gives "a", "b" and an empty string, so a text that ends with a line end
    // leaves an empty last item. It is taken off before the lines are compared.
    QStringList lines = report.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString()); // every report line ends with a line end
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3), QStringList({QStringLiteral("Call Stack:")}) + calls);
    const QStringList headings = {"Call Stack:", "Application", "Operating System", "Fonts", "Memory", "Processor",
                                  "Printer",     "Ports",       "Network",          "Video", "Mouse",  "Keyboard",
                                  "Drives",      "Multimedia"};
    // Keeps the headings in the order found, repeats included, so a missing, doubled or misplaced
    // section makes the lists differ.
    QStringList found;
    for (const QString& line : lines) {
        if (headings.contains(line)) {
            found << line;
        }
    }
    EXPECT_EQ(found, headings);
    EXPECT_EQ(lines.last(), QStringLiteral("Multimedia"));

    // The log's last section is the report as the window held it.
    const QStringList log = logLines();
    const qsizetype state = log.indexOf(QStringLiteral("System State Information"));
    // A missing heading gives -1, and mid(state + 1) would then compare the whole log.
    ASSERT_GE(state, 0);
    // mid() runs to the end of the log, so this also shows that nothing follows the stop line.
    EXPECT_EQ(
        log.mid(state + 1),
        lines +
            QStringList(
                {QString(),
                 QStringLiteral(
                     "Stop QS/FAILSAFE client v1.30.07 (for 32-bit QuillScript) data capture - 12-16-2026 02:45:19")}));
}

TEST_F(ReportWindow, WithoutDisplayModeTheReportStaysEmpty)
{
    writeSettings(false, false);
    installFailsafe();
    bool emptyWhileUp = false;
    ReportWindowAnswer answer([&](frmFAILSAFE* w) {
        // Lets pending work run first, so that an empty report means it is not built and not
        // merely that it is still to come.
        QCoreApplication::processEvents();
        emptyWhileUp = w->nsCtrlArgs->toPlainText().isEmpty();
        w->nsCtrlContinue->click();
    });
    failingParse();
    ASSERT_TRUE(answer.answered());
    EXPECT_TRUE(emptyWhileUp);
    const QStringList log = logLines();
    // The line right after the section heading is blank, where a built report would start with
    // "Call Stack:".
    EXPECT_EQ(log.mid(log.indexOf(QStringLiteral("System State Information")) + 1, 1), QStringList({QString()}));
}

TEST_F(ReportWindow, WithoutSettingsTheWindowStillShowsAndNoLogIsWritten)
{
    installFailsafe();
    ReportWindowAnswer answer([](frmFAILSAFE* w) { w->nsCtrlContinue->click(); });
    // No settings were written, so there is no log file name, but the window must come up and
    // Continue must still give 0.
    EXPECT_EQ(fsERROR(53, 0, QStringLiteral("File not found")), 0);
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(failsafe::logFile().isEmpty());
}

struct KeyCase
{
    const char* name;
    Qt::Key key;
};

class ReportWindowKeys : public FailsafeTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(ReportWindowKeys, ActAsContinue)
{
    writeSettings(false, false);
    ReportWindowAnswer answer([](frmFAILSAFE* w) {
        // The key goes straight to the window, so the test does not depend on which control has
        // the focus. sendEvent returns after the key was handled, so the window can be checked at
        // once.
        QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        // If the key did nothing, the window is closed by hand so that the test fails instead of
        // waiting on it for good.
        if (w->isVisible()) {
            ADD_FAILURE() << "key did not close the window";
            w->nsCtrlContinue->click();
        }
    });
    EXPECT_EQ(fsERROR(13, 0, QStringLiteral("Type mismatch")), 0);
    EXPECT_TRUE(answer.answered());
    // Both keys must go on with the program. Neither may act as the End Program button.
    EXPECT_EQ(endProgramCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ReportWindowKeys,
                         ::testing::Values(KeyCase{"enter", Qt::Key_Return}, KeyCase{"escape", Qt::Key_Escape}),
                         CaseName());

TEST_F(ReportWindow, CloseBoxIsRefusedWhileTheWindowIsUp)
{
    writeSettings(false, false);
    bool stayedUp = false;
    ReportWindowAnswer answer([&](frmFAILSAFE* w) {
        // close() asks just as the close box does. The window must still be visible afterwards,
        // and Continue is then needed to end the wait.
        w->close();
        stayedUp = w->isVisible();
        w->nsCtrlContinue->click();
    });
    fsERROR(13, 0, QStringLiteral("Type mismatch"));
    EXPECT_TRUE(stayedUp);
}

TEST_F(ReportWindow, EndProgramWritesTheLogFirst)
{
    writeSettings(false, false);
    QStringList logAtEnd;
    // Takes the place of the real ending, so the test goes on running. It reads the log at the
    // very moment the program would end, which shows that the stop line was already written.
    failsafe::setEndProgram([&] {
        ++endProgramCalls;
        logAtEnd = logLines();
    });
    ReportWindowAnswer answer([](frmFAILSAFE* w) { w->EndProgramButton->click(); });
    fsERROR(13, 0, QStringLiteral("Type mismatch"));
    EXPECT_EQ(endProgramCalls, 1);
    // last() may not be called on an empty list, so this stops the test first.
    ASSERT_FALSE(logAtEnd.isEmpty());
    EXPECT_TRUE(logAtEnd.last().startsWith(QStringLiteral("Stop QS/FAILSAFE client")));
}

TEST_F(ReportWindow, PrintRunsWithTheTrapOffAndACancelLeavesTheWindowUp)
{
    writeSettings(false, true);
    installFailsafe();
    bool trapOffWhilePrinting = false;
    QString printed;
    QWidget* printOwner = nullptr;
    // Stands in for printing and fails the way a cancelled dialog does: the error leaves traced(),
    // then this function, and the window has to take it.
    failsafe::setReportPrinter([&](QWidget* owner, const QString& text) {
        trapOffWhilePrinting = trapOff();
        printed = text;
        printOwner = owner;
        // A traced call while printing is not trapped: its failure comes straight through.
        traced(QStringLiteral("PRINT"), QStringLiteral("SUB PRINTSTRING"), QStringLiteral("()"),
               [] { throw RuntimeError(32755, QStringLiteral("Cancel was selected.")); });
    });
    QString report;
    bool upAfterPrint = false;
    ReportWindowAnswer answer(
        [&](frmFAILSAFE* w) {
            // click() runs the whole print before it returns, so the next lines see the state
            // after the cancel.
            w->fsPrint->click();
            upAfterPrint = w->isVisible();
            // The trap must be on again even though printing was left by an error and not by a
            // normal return.
            EXPECT_FALSE(trapOff());
            EXPECT_EQ(printOwner, w);
            report = w->reportText();
            w->nsCtrlContinue->click();
        },
        reportBuilt);
    failingParse();
    EXPECT_TRUE(trapOffWhilePrinting);
    EXPECT_TRUE(upAfterPrint);
    EXPECT_FALSE(report.isEmpty());
    EXPECT_EQ(printed, report);
    // reportText() has "\r\n" line ends, while the text read from nsCtrlArgs is split at "\n"
    // alone.
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nApplication\r\n")));
    // Only the one failure was logged.
    EXPECT_EQ(logLines().count(QStringLiteral("Error Information")), 1);
}

// While the window is up, ticks keep firing. The first traced call waits for the window; every later one
// is dropped instead of waiting on top of it, so the stack does not grow however long the window stays.
// (Each tick arms the next one itself: a QTimer does not fire again while its own slot still runs.)
TEST_F(ReportWindow, TicksWhileTheWindowIsUpDoNotPileUp)
{
    writeSettings(false, false);
    installFailsafe();
    int ticks = 0;
    // The number of tick calls on the stack at this moment. A waiting tick makes it 1, and a
    // dropped one raises it to 2 only until it returns. If each tick waited, it would grow with
    // every tick.
    int nested = 0;
    int deepest = 0;
    int bodies = 0;
    bool ticking = true;
    QObject context;
    // A std::function, because the lambda has to name itself to arm the next tick.
    std::function<void()> tick = [&] {
        if (!ticking) {
            return;
        }
        // Armed before the traced call, since that call may wait for the window and the following
        // ticks must fire in the meantime.
        QTimer::singleShot(1, &context, tick);
        ++ticks;
        ++nested;
        deepest = std::max(deepest, nested);
        traced(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"),
               [&] { ++bodies; });
        --nested;
    };
    int bodiesWhileUp = -1;
    // Answered only after 50 ticks, so the window stays up long enough for a pile-up to show.
    ReportWindowAnswer answer(
        [&](frmFAILSAFE* w) {
            bodiesWhileUp = bodies;
            w->nsCtrlContinue->click();
        },
        [&](frmFAILSAFE*) { return ticks >= 50; });

    QTimer::singleShot(1, &context, tick);
    fsERROR(13, 0, QStringLiteral("Type mismatch"));
    // Ends the chain: a tick still to come returns before it arms another one.
    ticking = false;

    EXPECT_GE(ticks, 50);
    EXPECT_EQ(bodiesWhileUp, 0); // nothing ran while the window was up
    EXPECT_LE(deepest, 2);       // one waiting tick, one being dropped
    EXPECT_GE(bodies, 1);        // the waiting tick ran once the window closed
    EXPECT_EQ(failsafe::traceDepth(), 0);
}

TEST_F(ReportWindow, SecondFailureWaitsForTheFirstReport)
{
    writeSettings(false, false);
    installFailsafe();
    QStringList shownOrder;
    int windowsAnswered = 0;
    bool tickScheduled = false;
    bool tickWaiting = false;
    QTimer watcher;
    // Polls for whichever window is up, because this test answers two windows one after the other
    // and needs their order.
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        // The cast gives null when no modal window is up or when it is some other window, and the
        // poll then does nothing.
        auto* w = qobject_cast<frmFAILSAFE*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            return;
        }
        // The first poll only schedules the failing tick and leaves the window up. Later polls
        // answer it once that tick has started.
        if (windowsAnswered == 0 && !tickScheduled) {
            // A failing tick arrives while the first report is up.
            tickScheduled = true;
            QTimer::singleShot(0, &watcher, [&] {
                // Set before the call, because traced() does not return until the first report is
                // closed. A flag set after it would keep the watcher waiting for ever.
                tickWaiting = true;
                traced(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"),
                       [] { throw RuntimeError(53, QStringLiteral("File not found")); });
            });
            return;
        }
        if (windowsAnswered == 0 && !tickWaiting) {
            return;
        }
        // The number is noted before the click. Error 13 must be first, and 53 comes up only after
        // that window has been answered.
        shownOrder << w->ErrNo->text();
        ++windowsAnswered;
        w->nsCtrlContinue->click();
    });
    watcher.start(5);
    fsERROR(13, 0, QStringLiteral("Type mismatch"));
    watcher.stop();
    EXPECT_EQ(shownOrder, QStringList({QStringLiteral(" 13"), QStringLiteral(" 53")}));
    // Both failures have their own section in the log, so waiting did not lose the second one.
    EXPECT_EQ(logLines().count(QStringLiteral("Error Information")), 2);
}

namespace {

// The print dialog as the test answers it: cancelled, or printing to a PDF file.
class ScriptedPrintDialog : public PrintDialogSeam
{
public:
    // The dialog registers itself for as long as it lives, and the destructor takes it out again
    // so that no pointer to a destroyed object is left behind.
    explicit ScriptedPrintDialog(QString pdfPath) : pdfPath_(std::move(pdfPath)) { setPrintDialogSeam(this); }
    ~ScriptedPrintDialog() override { setPrintDialogSeam(nullptr); }
    // Returning false is a cancel. For true, the printer has already been pointed at the PDF file,
    // so no real printer is needed.
    bool choosePrinter(QPrinter& printer, QWidget* parent) override
    {
        ++shown;
        parentSeen = parent;
        if (pdfPath_.isEmpty()) {
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath_);
        return true;
    }
    int shown = 0;
    QWidget* parentSeen = nullptr;

private:
    QString pdfPath_;
};

} // namespace

struct PrintCase
{
    const char* name;
    bool cancel;
};

class ReportWindowPrint : public FailsafeTest, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(ReportWindowPrint, PrintsTheReportOrStaysUpWhenCancelled)
{
    writeSettings(false, true);
    installFailsafe();
    const QString pdf = windows.filePath(QStringLiteral("report.pdf"));
    // An empty path makes the dialog cancel. The pdf name is kept apart, so the test can check
    // that no such file was written.
    ScriptedPrintDialog dialog(GetParam().cancel ? QString() : pdf);
    bool upAfterPrint = false;
    QWidget* window = nullptr;
    ReportWindowAnswer answer(
        [&](frmFAILSAFE* w) {
            // Kept just to compare the address with the dialog's parent. It is not used to reach
            // the window after it has closed.
            window = w;
            w->fsPrint->click();
            upAfterPrint = w->isVisible();
            EXPECT_FALSE(trapOff());
            w->nsCtrlContinue->click();
        },
        reportBuilt);
    failingParse();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.parentSeen, window);
    EXPECT_TRUE(upAfterPrint);
    // size() is 0 for a file that does not exist, so one check covers both cases: some content
    // after printing, none after a cancel.
    EXPECT_EQ(QFileInfo(pdf).size() > 0, !GetParam().cancel);
    EXPECT_EQ(logLines().count(QStringLiteral("Error Information")), 1); // the cancel was not reported
}

INSTANTIATE_TEST_SUITE_P(Print, ReportWindowPrint,
                         ::testing::Values(PrintCase{"to_pdf", false}, PrintCase{"cancelled", true}), CaseName());

// A failure reported from inside a wait (where no second wait may start) does not open a second window on
// top of the first: it goes to the log at once, and the first window stays up.
TEST_F(ReportWindow, FailureReportedDuringAWaitGoesToTheLogOnly)
{
    writeSettings(false, false);
    installFailsafe();
    int windowsSeen = 0;
    bool scheduled = false;
    bool nestedReturned = false;
    bool busyAfterNested = false;
    QStringList logAfterNested;
    QTimer watcher;
    // The first poll arms two timers and leaves the window up. The traced call starts waiting at
    // once, and the report for error 53 arrives about 20 ms later, inside that wait. Polls after
    // that only look for a wrong window, until the nested report has returned.
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        auto* w = qobject_cast<frmFAILSAFE*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            return;
        }
        if (!scheduled) {
            scheduled = true;
            ++windowsSeen;
            QTimer::singleShot(0, &watcher, [&] {
                // This call waits for the window, and lets events run meanwhile ...
                traced(QStringLiteral("SCHEDU~1"), QStringLiteral("SUB TICKTIMER_TIMER"), QStringLiteral("()"), [] {});
            });
            QTimer::singleShot(20, &watcher, [&] {
                // ... among them this report, which may not wait on top of it.
                fsERROR(53, 0, QStringLiteral("File not found"));
                nestedReturned = true;
                // Taken right after the nested report returns. The first window is still up, so
                // the busy mark must not have been cleared by it.
                busyAfterNested = failsafe::errorWindowBusy();
                // The log is read before the first window is answered, which shows that error 53
                // was written at once and not kept until later.
                logAfterNested = logLines();
            });
            return;
        }
        // Any poll that finds a window for another error raises the count above 1 and fails the
        // test.
        if (w->ErrNo->text() != QStringLiteral(" 13")) {
            ++windowsSeen;
        }
        // The first window is answered only after the nested report is through. Closing it earlier
        // would leave nothing to wait on.
        if (nestedReturned) {
            w->nsCtrlContinue->click();
        }
    });
    watcher.start(5);
    fsERROR(13, 0, QStringLiteral("Type mismatch"));
    watcher.stop();
    EXPECT_TRUE(nestedReturned);
    EXPECT_EQ(windowsSeen, 1);
    EXPECT_TRUE(busyAfterNested);
    EXPECT_TRUE(logAfterNested.contains(QString(14, QLatin1Char(' ')) + QStringLiteral("Error No.  53")));
    // One section for the nested failure and one for the first, which a user saw.
    EXPECT_EQ(logLines().count(QStringLiteral("Error Information")), 2);
    EXPECT_FALSE(failsafe::errorWindowBusy());
}

namespace {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the accessibility
// guidelines measure it.
double contrastRatio(const QColor& a, const QColor& b)
{
    // The brightness of a colour from 0 for black to 1 for white, with green weighing the most, as
    // the eye sees it brightest.
    auto luminance = [](const QColor& c) {
        // Turns a stored colour value into a linear amount of light, since the stored values are
        // not proportional to it: 0 stays 0 and 255 becomes 1.
        auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    double lighter = luminance(a);
    double darker = luminance(b);
    // Swapped if needed, so the result is the same whichever colour is passed first and is never
    // below 1.
    if (lighter < darker) {
        std::swap(lighter, darker);
    }
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21. The added 0.05 also keeps the division
    // away from zero.
    return (lighter + 0.05) / (darker + 0.05);
}

// How far the text of `control` stands out from its background, as the window shows it: the control's area
// of the window, without its border, is drawn; its most common colour is the background, and the text is the
// pixel that differs most from it.
double textContrast(QWidget* window, QWidget* control)
{
    constexpr int border = 3;
    // A control may sit inside another widget, so its corner is first converted to window
    // coordinates. Three pixels then come off each side: a control of 100 by 20 is measured as 94
    // by 14.
    const QRect area =
        QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(border, border, -border, -border);
    // One fixed pixel format without transparency, so equal colours give equal keys in the count
    // below.
    const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    // Starts below any real count, so the first colour looked at is always taken.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // A control with nothing drawn on it has one colour and stays at 1.0, so invisible text fails
    // the check too. Smoothed edge pixels lie between text and background, and taking the largest
    // ratio passes over them.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        best = std::max(best, contrastRatio(QColor(background), QColor(it.key())));
    }
    return best;
}

// A dark desktop theme: light text on dark boxes and buttons.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x38, 0x38, 0x38));
    dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    dark.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

struct ThemeCase
{
    const char* name;
    // With false the palette is left as the application has it.
    bool dark;
};

class ReportWindowTheme : public FailsafeTest, public ::testing::WithParamInterface<ThemeCase>
{
protected:
    void SetUp() override
    {
        FailsafeTest::SetUp();
        // Style and palette belong to the whole application and outlast the test, so both are
        // saved before the first change and put back in TearDown.
        savedStyle = QApplication::style()->name();
        savedPalette = QApplication::palette();
        // A style that Qt draws itself, so the colours measured do not depend on the desktop's own
        // style.
        QApplication::setStyle(QStringLiteral("fusion"));
        if (GetParam().dark) {
            QApplication::setPalette(darkPalette());
        }
    }

    void TearDown() override
    {
        // Both are put back before the base TearDown, so later tests start with the look that this
        // one found.
        QApplication::setPalette(savedPalette);
        QApplication::setStyle(savedStyle);
        FailsafeTest::TearDown();
    }

    QString savedStyle;
    QPalette savedPalette;
};

// Every text of the window stands out from what it is written on, whatever the desktop's theme.
TEST_P(ReportWindowTheme, EveryTextIsReadable)
{
    writeSettings(false, true);
    installFailsafe();
    ReportWindowAnswer answer(
        [&](frmFAILSAFE* w) {
            // Labels, fields and buttons are listed by hand, so a new control that shows text has
            // to be added here to be measured.
            QList<QWidget*> texts = {w->nsCtrlLabel7,   w->ErrType,          w->nsCtrlLabel1,
                                     w->ErrModule,      w->nsCtrlLabel2,     w->ErrProcedure,
                                     w->nsCtrlLabel4,   w->ErrLine,          w->nsCtrlLabel5,
                                     w->ErrNo,          w->nsCtrlLabel6,     w->ErrText,
                                     w->nsCtrlContinue, w->EndProgramButton, w->Label2,
                                     w->nsCtrlArgs,     w->fsClipBoard,      w->fsPrint,
                                     w->Label1};
            for (QWidget* control : texts) {
                // 4.5 is the least contrast the accessibility guidelines ask for with text of
                // normal size. The message names the control's class and position as well, which
                // helps when its object name is not telling.
                EXPECT_GE(textContrast(w, control), 4.5)
                    << control->objectName().toStdString() << " " << control->metaObject()->className() << " at "
                    << control->x() << "," << control->y();
            }
            // Pictures are saved only when the variable names a folder, one for each theme, such
            // as frmFAILSAFE-dark.png.
            const QString shot = qEnvironmentVariable("FAILSAFE_THEME_SHOTS");
            if (!shot.isEmpty()) {
                w->grab().save(QDir(shot).filePath(QStringLiteral("frmFAILSAFE-%1.png").arg(GetParam().name)));
            }
            w->nsCtrlContinue->click();
        },
        reportBuilt);
    failingParse();
    EXPECT_TRUE(answer.answered());
}

INSTANTIATE_TEST_SUITE_P(Themes, ReportWindowTheme,
                         ::testing::Values(ThemeCase{"light", false}, ThemeCase{"dark", true}), CaseName());

} // namespace
