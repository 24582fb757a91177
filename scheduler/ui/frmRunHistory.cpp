/*
 * Lists recorded runs and shows the stored output of the selected one. fillList loads the runs
 * into the tree and gives each row a key of start stamp and section; showOutput splits the
 * selected row's key to find the output file. A timer calls refresh, which compares the remembered
 * file states with the present ones, so unchanged files are not read again. Selecting another row
 * runs showOutput at once, and a palette change recolours the failed rows.
 */
#include "frmRunHistory.h"

#include "FileState.h"
#include "ReadableText.h"
#include "RunOutput.h"
#include "ScreenFit.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A run's place in the list: its start line's stamp and section (RunRole of the first column).
constexpr int RunRole = Qt::UserRole;

// A stamp that does not parse as an ISO date is shown as it was recorded, so a damaged line still
// appears in the list.
QString shownTime(const QString& iso)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    return t.isValid() ? QLocale().toString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss")) : iso;
}

QString eventText(const RunLine& line)
{
    return line.arguments.isEmpty() ? line.program : line.program + QLatin1Char(' ') + line.arguments;
}

// The two parts combine freely: a result may read "Started by hand" or "Not started (code 2)".
QString resultText(const RunLine& line)
{
    const QString result = StartResultOf(line);
    const QString byHand = StartedByHand(line) ? QStringLiteral(" by hand") : QString();
    if (result == StartedResult) {
        return QStringLiteral("Started") + byHand;
    }
    return QStringLiteral("Not started (code ") + result + QLatin1Char(')') + byHand;
}

// Cuts off the recorded prefix: "exit 3" becomes "3" and "signal 9" becomes "Killed by signal 9".
// Other text, an empty one included, is passed on unchanged.
QString exitText(const RunEntry& entry)
{
    if (entry.exitStatus.startsWith(QLatin1String("exit "))) {
        return entry.exitStatus.mid(5);
    }
    if (entry.exitStatus.startsWith(QLatin1String("signal "))) {
        return QStringLiteral("Killed by signal ") + entry.exitStatus.mid(7);
    }
    return entry.exitStatus;
}

// showOutput cuts the key at its first tab, so the start stamp must not contain one.
QString runKey(const RunLine& line)
{
    return line.start + QLatin1Char('\t') + line.section;
}

} // namespace

frmRunHistory::frmRunHistory(QWidget* parent, const QString& historyFile, const QString& outputFolder)
    : QDialog(parent), historyFile_(historyFile.isEmpty() ? RunHistoryFile() : historyFile),
      outputFolder_(outputFolder.isEmpty() ? RunOutputFolder() : outputFolder)
{
    setWindowTitle(QStringLiteral("Run History"));
    RunList = new QTreeWidget(this);
    RunList->setRootIsDecorated(false);
    RunList->setUniformRowHeights(true);
    RunList->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Result"), QStringLiteral("Exit Status")});
    // The program and its arguments take the room the other columns leave.
    RunList->header()->setStretchLastSection(false);
    for (int column : {0, 2, 3}) {
        RunList->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    RunList->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    // Plain text only: nothing a program prints is taken for markup.
    OutputPane = new QPlainTextEdit(this);
    OutputPane->setReadOnly(true);
    OutputPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    OutputPane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    OutputPane->setPlaceholderText(QStringLiteral("Select a run to see what it printed."));
    OutputPane->setAccessibleName(QStringLiteral("Output of the selected run"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(RunList);
    splitter->addWidget(OutputPane);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addWidget(buttons);

    fillList();
    showOutput();
    connect(RunList, &QTreeWidget::currentItemChanged, this, &frmRunHistory::showOutput);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(RefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &frmRunHistory::refresh);
    refreshTimer_->start();

    resize(820, 560);
    keepOnScreen(this, true);
}

void frmRunHistory::fillList()
{
    // The state is taken before the history is read. A line written between the two steps makes
    // the next comparison differ and is then picked up; in the other order it could be missed.
    historyState_ = FileState(historyFile_);
    // The key is copied now because clear() deletes the items. After that, current may only be
    // tested for null, as a sign that a row was selected before.
    const QTreeWidgetItem* current = RunList->currentItem();
    const QString selected = current ? current->data(0, RunRole).toString() : QString();
    runs_ = LatestRuns(ShownRuns, historyFile_);

    // With the list's signals blocked, the new selection does not run showOutput, so whoever calls
    // fillList has to call showOutput afterwards.
    const QSignalBlocker quiet(RunList);
    RunList->clear();
    // These pointers refer to the items just deleted and must go with them, before colourFailures
    // walks the list.
    failures_.clear();
    const QIcon failedIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    QTreeWidgetItem* reselect = nullptr;
    for (const RunEntry& run : std::as_const(runs_)) {
        auto* item = new QTreeWidgetItem(
            RunList, {shownTime(run.started.start), eventText(run.started), resultText(run.started), exitText(run)});
        item->setData(0, RunRole, runKey(run.started));
        item->setToolTip(1, eventText(run.started));
        if (run.failed()) {
            item->setIcon(0, failedIcon);
            failures_.append(item);
        }
        if (!selected.isEmpty() && runKey(run.started) == selected) {
            reselect = item;
        }
    }
    if (runs_.isEmpty()) {
        // This row carries no key, so selecting it leaves the output pane empty.
        new QTreeWidgetItem(RunList, {QString(), QStringLiteral("No run has been recorded yet.")});
    }
    // The newest run is shown at first; later the selection stays with its run.
    if (!reselect && !current && !runs_.isEmpty()) {
        reselect = RunList->topLevelItem(0);
    }
    if (reselect) {
        RunList->setCurrentItem(reselect);
    }
    colourFailures();
}

void frmRunHistory::refresh()
{
    if (FileState(historyFile_) != historyState_) {
        fillList();
    }
    // Called even when the history is unchanged, because the output of a run still going grows
    // without a new history line.
    showOutput();
}

void frmRunHistory::showOutput()
{
    const QTreeWidgetItem* current = RunList->currentItem();
    const QString key = current ? current->data(0, RunRole).toString() : QString();
    const qsizetype tab = key.indexOf(QLatin1Char('\t'));
    // A key without a tab, as when nothing is selected, gives an empty file name, which stands for
    // "no run" below.
    const QString file = tab < 0 ? QString() : RunOutputFile(key.left(tab), key.mid(tab + 1), outputFolder_);
    const QString state = FileState(file);
    if (file == outputShown_ && state == outputState_) {
        return;
    }
    // Kept at the end when it was there: a run still going is followed.
    QScrollBar* bar = OutputPane->verticalScrollBar();
    const bool sameRun = file == outputShown_;
    // A newly selected run starts at its end. The same run stays at the end only if the bar was
    // there, and otherwise goes back to its old position. Both values are read before setPlainText
    // replaces the text and moves the bar.
    const bool atEnd = !sameRun || bar->value() >= bar->maximum();
    const int kept = bar->value();
    outputShown_ = file;
    outputState_ = state;
    if (file.isEmpty()) {
        OutputPane->clear();
        return;
    }
    if (state.isEmpty()) {
        OutputPane->setPlainText(QStringLiteral("(No output was kept for this run.)"));
        return;
    }
    OutputPane->setPlainText(VisibleOutputText(ReadRunOutput(file)));
    followEnd_ = atEnd;
    bar->setValue(atEnd ? bar->maximum() : kept);
}

void frmRunHistory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Laid out only now: a run shown from its end is scrolled there once the pane has its size.
    QTimer::singleShot(0, this, [this] {
        if (followEnd_) {
            OutputPane->verticalScrollBar()->setValue(OutputPane->verticalScrollBar()->maximum());
        }
    });
}

void frmRunHistory::colourFailures()
{
    const QPalette& palette = RunList->palette();
    const QColor red =
        readableOn(QColor::fromHsl(0, 190, 110), {palette.color(QPalette::Active, QPalette::Base),
                                                  palette.color(QPalette::Active, QPalette::AlternateBase),
                                                  palette.color(QPalette::Inactive, QPalette::Base)});
    for (QTreeWidgetItem* item : std::as_const(failures_)) {
        for (int column = 0; column < RunList->columnCount(); ++column) {
            item->setForeground(column, red);
        }
    }
}

void frmRunHistory::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        colourFailures(); // a theme changed while the window is open
    }
}
