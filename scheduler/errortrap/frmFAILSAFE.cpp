/*
 * Shows one error record in a modal window, adds a system report once the window is up, and passes
 * the user's answer on through the failsafe functions. The constructor builds the widgets and
 * showRecord() fills them; it belongs before the window is shown, because BuildSystemReport()
 * takes the calls from record_. showEvent() marks the window busy, and Form_Activate(), reached by
 * activation or by a timer, starts the report at most once. Continue, End Program, Break to and Go
 * to all end in closeWith(), which stores the choice, clears the busy mark and hides the window.
 */
#include "frmFAILSAFE.h"

#include "BestEffort.h"
#include "ScreenFit.h"
#include "SystemReport.h"
#include "Twips.h"
#include "modFAILSAFE.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

#ifndef ZV_SUPPORT_ADDRESS
// A build may define its own value, but it has to be a string literal because supportNotice()
// wraps it in QStringLiteral.
#define ZV_SUPPORT_ADDRESS "support@chronodesk.example"
#endif

namespace {

// The window's layout in twips.
using Place = TwipsRect;

// A twip is 1/1440 inch, so the width of 8760 is about 6.1 inches. Only width and height are used
// here; the position comes from centerOnScreen().
constexpr Place formSize{0, 0, 8760, 5076};
constexpr Place image1Place{120, 120, 408, 420};
// The six rows are 300 twips apart and 285 high, which leaves 15 between them. The caption column
// ends at 780 + 1275 = 2055, 45 short of the fields at 2100, so a wider caption needs the fields
// moved too.
constexpr Place nsCtrlLabel7Place{780, 60, 1275, 285};
constexpr Place errTypePlace{2100, 60, 4635, 285};
constexpr Place nsCtrlLabel1Place{780, 360, 1275, 285};
constexpr Place errModulePlace{2100, 360, 4635, 285};
constexpr Place nsCtrlLabel2Place{780, 660, 1275, 285};
constexpr Place errProcedurePlace{2100, 660, 4635, 285};
constexpr Place nsCtrlLabel4Place{780, 960, 1275, 285};
constexpr Place errLinePlace{2100, 960, 4635, 285};
constexpr Place nsCtrlLabel5Place{780, 1260, 1275, 285};
constexpr Place errNoPlace{2100, 1260, 4635, 285};
constexpr Place nsCtrlLabel6Place{780, 1560, 1275, 285};
constexpr Place errTextPlace{2100, 1560, 4635, 285};
constexpr Place nsCtrlContinuePlace{6840, 120, 1155, 375};
constexpr Place endProgramButtonPlace{6840, 576, 1155, 372};
constexpr Place nsCtrlMorePlace{6840, 1008, 1155, 375};
constexpr Place nsCtrlGotoPlace{6840, 1428, 1155, 375};
constexpr Place label2Place{756, 2016, 5340, 192};
constexpr Place nsCtrlArgsPlace{780, 2268, 5955, 1695};
constexpr Place fsClipBoardPlace{6804, 2304, 1668, 372};
constexpr Place fsPrintPlace{6804, 2772, 1668, 372};
// This is the lowest item, ending at 4068 + 876 = 4944 of 5076 twips. showLogFile() can therefore
// stretch it downwards together with the window without covering anything.
constexpr Place label1Place{756, 4068, 6960, 876};

QFont sansSerif(double points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // The hint lets Qt choose another sans serif face where the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The window's colours are fixed, whatever the desktop's theme: every fixed background comes with its fixed
// text colour, or a dark theme would write pale text on them.
const QColor FormGrey(0xC0, 0xC0, 0xC0);

// A white box with a single border: the caption labels and the field labels.
QLabel* boxLabel(QWidget* parent, const Place& p, bool bold, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    placeInTwips(label, p);
    label->setFont(sansSerif(7.8, bold));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: white; color: black; border: 1px solid black; }"));
    return label;
}

// The box can still be edited when it leaves here; Form_Load() makes both boxes built this way
// read-only.
QLineEdit* readOnlyBox(QWidget* parent, const Place& p)
{
    auto* box = new QLineEdit(parent);
    placeInTwips(box, p);
    box->setFont(sansSerif(7.8, false));
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; color: black; }"));
    return box;
}

QPushButton* button(QWidget* parent, const Place& p, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    placeInTwips(b, p);
    b->setFont(sansSerif(7.8, false));
    return b;
}

QLabel* plainLabel(QWidget* parent, const Place& p, const QString& text)
{
    auto* label = new QLabel(text, parent);
    placeInTwips(label, p);
    label->setFont(sansSerif(7.8, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

QString supportNotice(const QString& logFile)
{
    // The constructor passes an empty path because no record is known yet; showRecord() later puts
    // the real log file in.
    const QString log = logFile.isEmpty() ? QStringLiteral("ZVERROR.LOG") : logFile;
    return QStringLiteral("Please copy this error message to the clipboard and send it by e-mail to ") +
           QStringLiteral(ZV_SUPPORT_ADDRESS) +
           QStringLiteral(". If a Mission was running at the time, please attach a copy of the Mission file. "
                          "All errors are also recorded in ") +
           log + QStringLiteral(". Once we hear of the problem we will fix it.");
}

frmFAILSAFE::frmFAILSAFE(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    setFixedSize(twipsToPixels(formSize.width), twipsToPixels(formSize.height));
    setFont(sansSerif(7.8, true));
    setWindowIcon(QApplication::windowIcon());
    QPalette background = palette();
    background.setColor(QPalette::Window, FormGrey);
    background.setColor(QPalette::WindowText, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    placeInTwips(Image1, image1Place);
    // The icon is requested at the label's own size, so the label must have been placed before
    // this line. Scaled contents then stretch an icon that the style delivers in another size.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(Image1->size()));
    Image1->setScaledContents(true);

    nsCtrlLabel7 = boxLabel(this, nsCtrlLabel7Place, true, Qt::AlignRight);
    ErrType = readOnlyBox(this, errTypePlace);
    nsCtrlLabel1 = boxLabel(this, nsCtrlLabel1Place, true, Qt::AlignRight);
    ErrModule = boxLabel(this, errModulePlace, false, Qt::AlignLeft);
    nsCtrlLabel2 = boxLabel(this, nsCtrlLabel2Place, true, Qt::AlignRight);
    ErrProcedure = boxLabel(this, errProcedurePlace, false, Qt::AlignLeft);
    nsCtrlLabel4 = boxLabel(this, nsCtrlLabel4Place, true, Qt::AlignRight);
    ErrLine = boxLabel(this, errLinePlace, false, Qt::AlignLeft);
    nsCtrlLabel5 = boxLabel(this, nsCtrlLabel5Place, true, Qt::AlignRight);
    ErrNo = boxLabel(this, errNoPlace, false, Qt::AlignLeft);
    nsCtrlLabel6 = boxLabel(this, nsCtrlLabel6Place, true, Qt::AlignRight);
    ErrText = readOnlyBox(this, errTextPlace);

    nsCtrlContinue = button(this, nsCtrlContinuePlace, QStringLiteral("&Continue"));
    // As the default button, Continue also answers the Enter key.
    nsCtrlContinue->setDefault(true);
    EndProgramButton = button(this, endProgramButtonPlace, QStringLiteral("End Program"));
    nsCtrlMore = button(this, nsCtrlMorePlace, QStringLiteral("&Break to"));
    nsCtrlGoto = button(this, nsCtrlGotoPlace, QStringLiteral("&Go to"));

    Label2 = plainLabel(this, label2Place, QStringLiteral("Complete Error Message Text and System Information:"));
    nsCtrlArgs = new QPlainTextEdit(this);
    placeInTwips(nsCtrlArgs, nsCtrlArgsPlace);
    nsCtrlArgs->setFont(sansSerif(9.6, false));
    nsCtrlArgs->setLineWrapMode(QPlainTextEdit::NoWrap);
    nsCtrlArgs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    nsCtrlArgs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fsClipBoard = button(this, fsClipBoardPlace, QStringLiteral("Copy To Clipboard"));
    fsPrint = button(this, fsPrintPlace, QString());
    Label1 = plainLabel(this, label1Place, supportNotice(QString()));
    // Word wrap must be on for heightForWidth() in showLogFile() to give a usable height.
    Label1->setWordWrap(true);

    nsCtrlCalls = new QListWidget(this);
    nsCtrlCalls->hide();

    connect(nsCtrlContinue, &QPushButton::clicked, this, &frmFAILSAFE::nsCtrlContinue_Click);
    connect(EndProgramButton, &QPushButton::clicked, this, &frmFAILSAFE::EndProgramButton_Click);
    connect(nsCtrlMore, &QPushButton::clicked, this, &frmFAILSAFE::nsCtrlMore_Click);
    connect(nsCtrlGoto, &QPushButton::clicked, this, &frmFAILSAFE::nsCtrlGoto_Click);
    connect(fsClipBoard, &QPushButton::clicked, this, &frmFAILSAFE::fsClipBoard_Click);
    connect(fsPrint, &QPushButton::clicked, this, &frmFAILSAFE::fsPrint_Click);

    // Runs after all widgets exist, since it writes captions into them, and before the window is
    // fitted to the screen, since it sets the position.
    Form_Load();
    // A long log path makes the window taller; it still opens wholly on the screen.
    keepOnScreen(this);
}

void frmFAILSAFE::Form_Load()
{
    setWindowTitle(QStringLiteral("An error has occured in ") + QStringLiteral(" Zentrova Agent"));
    fsPrint->setText(QStringLiteral("Print"));
    nsCtrlLabel1->setText(errorFieldCaption(ErrorField::Module));
    nsCtrlLabel2->setText(errorFieldCaption(ErrorField::Procedure));
    nsCtrlLabel4->setText(errorFieldCaption(ErrorField::Line));
    nsCtrlLabel5->setText(errorFieldCaption(ErrorField::Number));
    nsCtrlLabel6->setText(errorFieldCaption(ErrorField::Description));
    nsCtrlLabel7->setText(errorFieldCaption(ErrorField::Category));
    nsCtrlContinue->setText(QStringLiteral("&Continue"));
    nsCtrlGoto->setText(QStringLiteral("&Go to"));
    nsCtrlMore->setText(QStringLiteral("&Break to"));
    centerOnScreen();
    ErrText->setReadOnly(true);
    ErrType->setReadOnly(true);
}

void frmFAILSAFE::showRecord(const ErrorRecord& record)
{
    // The copy outlives the caller's record: the report needs its calls and the Go to button its
    // procedure long after this method has returned.
    record_ = record;
    ErrType->setText(errorFieldText(record, ErrorField::Category));
    ErrModule->setText(errorFieldText(record, ErrorField::Module));
    ErrProcedure->setText(errorFieldText(record, ErrorField::Procedure));
    ErrLine->setText(errorFieldText(record, ErrorField::Line));
    ErrNo->setText(errorFieldText(record, ErrorField::Number));
    ErrText->setText(errorFieldText(record, ErrorField::Description));
    nsCtrlCalls->clear();
    nsCtrlCalls->addItems(record.calls);
    // Selects the last call. For an empty list this is row -1, which means no current row.
    nsCtrlCalls->setCurrentRow(nsCtrlCalls->count() - 1);
    showLogFile(record.logFile);
}

void frmFAILSAFE::showLogFile(const QString& logFile)
{
    Label1->setText(supportNotice(logFile));
    // A long path may take more lines than the notice was laid out for: the window grows downwards to show
    // them all, keeping its middle where it was.
    ensurePolished();
    // If the text needs 90 pixels and the label has 58, extra is 32: label and window both grow by
    // 32 and the window moves up 16. A shorter text gives a negative extra and changes nothing, so
    // the window never shrinks back.
    const int extra = Label1->heightForWidth(Label1->width()) - Label1->height();
    if (extra > 0) {
        Label1->resize(Label1->width(), Label1->height() + extra);
        setFixedSize(width(), height() + extra);
        move(x(), y() - extra / 2);
    }
}

void frmFAILSAFE::centerOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    // The screen's own origin is added because a primary screen need not start at 0,0. On a screen
    // 1920 wide, a window of 584 goes (1920 - 584) / 2 = 668 from the left edge.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

QString frmFAILSAFE::reportText() const
{
    QString text = nsCtrlArgs->toPlainText();
    // QPlainTextEdit returns lines parted by LF alone; the text handed to printing gets CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void frmFAILSAFE::BuildSystemReport()
{
    // Override cursors form a stack, so every path from here must reach the restore at the end. An
    // early return in between would leave the wait cursor on for the whole application.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Both the box and the stored lines are emptied first, so a build that fails halfway cannot
    // leave an earlier report standing beside the present error.
    nsCtrlArgs->clear();
    record_.systemReport.clear();
    // A report that cannot be built leaves the box empty; the window stays usable.
    bestEffort([&] {
        record_.systemReport = systemReportLines(record_.calls, gatherSystemFacts());
        nsCtrlArgs->setPlainText(record_.systemReport.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    });
    nsCtrlArgs->moveCursor(QTextCursor::Start);
    QGuiApplication::restoreOverrideCursor();
}

bool frmFAILSAFE::event(QEvent* e)
{
    // Activation comes again whenever the user returns to the window, so Form_Activate() has to
    // bear repeated calls. The event still goes on to QDialog afterwards.
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return QDialog::event(e);
}

void frmFAILSAFE::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Busy from the moment the window is up, so that nothing slips through before its activation.
    failsafe::setErrorWindowBusy(true);
    form_paint();
    // A platform that never activates the window (offscreen, some window managers) still gets the report.
    QTimer::singleShot(0, this, [this] {
        // The timer fires only when events are processed again. By then the user may have closed
        // the window or an activation may have started the report, hence both tests.
        if (isVisible() && !reportBuilt_) {
            Form_Activate();
        }
    });
}

void frmFAILSAFE::Form_Activate()
{
    failsafe::setErrorWindowBusy(true);
    if (reportBuilt_) {
        return;
    }
    // Set before processEvents(), which can deliver the timer of showEvent() or another
    // activation; either would otherwise start a second report inside this one.
    reportBuilt_ = true;
    // Gives the window a chance to paint before the report holds up the thread. A click handled
    // here can already close it, which is why isVisible() is tested afterwards.
    QCoreApplication::processEvents();
    if (failsafe::displayMode() && isVisible()) {
        BuildSystemReport();
    }
}

void frmFAILSAFE::form_paint()
{
    nsCtrlContinue->setFocus();
    nsCtrlArgs->moveCursor(QTextCursor::Start);
    // A long description shows its beginning, not its end.
    ErrType->setCursorPosition(0);
    ErrText->setCursorPosition(0);
}

void frmFAILSAFE::closeEvent(QCloseEvent* e)
{
    // Only the buttons close the window while it is up.
    if (isVisible()) {
        // The title bar's close button ends here without effect, so the window cannot vanish with
        // no choice stored and the busy mark still set.
        e->ignore();
        return;
    }
    // Once closeWith() has hidden the window, a later close request is let through.
    e->accept();
}

void frmFAILSAFE::reject()
{
    // Esc acts as Continue.
    nsCtrlContinue_Click();
}

void frmFAILSAFE::closeWith(int choice)
{
    // The choice is stored before the busy mark is cleared and the window hidden, so code that
    // waits for either finds the answer in place. Hiding also ends a running exec() of the dialog.
    failsafe::setUserChoice(choice);
    failsafe::setErrorWindowBusy(false);
    hide();
}

void frmFAILSAFE::nsCtrlContinue_Click()
{
    closeWith(0);
}

void frmFAILSAFE::EndProgramButton_Click()
{
    // End Program hands over the same choice, 0, as Continue; only this request tells them apart,
    // so it is made before closeWith() ends the wait.
    failsafe::requestEnd();
    closeWith(0);
}

void frmFAILSAFE::nsCtrlMore_Click()
{
    // This is the only button that hands over a choice other than 0.
    closeWith(-1);
}

void frmFAILSAFE::nsCtrlGoto_Click()
{
    // There is no development environment to drive; the button is never shown. The name is still handed
    // over on the clipboard, which is what the button promises first.
    QGuiApplication::clipboard()->setText(record_.procedure.trimmed());
    closeWith(0);
}

void frmFAILSAFE::fsClipBoard_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The text comes from the box rather than from record_.systemReport, so the clipboard gets
    // what the user sees, with LF line ends. An empty box leaves the clipboard cleared.
    clipboard->setText(nsCtrlArgs->toPlainText());
}

void frmFAILSAFE::fsPrint_Click()
{
    // The earlier state is put back afterwards instead of simply switching the trap on, so a trap
    // that was already off stays off after printing.
    const bool wasOff = trapOff();
    setTrapOff(true);
    // Printing runs untrapped: a cancelled dialog or a printer failure ends the print and nothing more.
    bestEffort([&] { failsafe::printReport(this, reportText()); });
    setTrapOff(wasOff);
}
