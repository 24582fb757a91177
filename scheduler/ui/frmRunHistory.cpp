#include "frmRunHistory.h"

#include "Profile.h"
#include "ReadableText.h"
#include "RunHistory.h"
#include "Schedule.h"
#include "ScreenFit.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString shownTime(const QString& iso)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    return t.isValid() ? QLocale().toString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss")) : iso;
}

// The event's description as the list shows it; the program and its arguments once the event is gone.
QString eventText(const RunLine& line)
{
    const QString description =
        GetPrivateProfileString(ScheduleKeys::EventList, line.section, QString(), Globals::ScheduleFile);
    return description.isEmpty() ? line.program + QLatin1Char(' ') + line.arguments : description;
}

QString resultText(const RunLine& line)
{
    if (line.result == QLatin1String("started")) {
        return QStringLiteral("Started");
    }
    return QStringLiteral("Not started (code ") + line.result + QLatin1Char(')');
}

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

} // namespace

frmRunHistory::frmRunHistory(QWidget* parent, const QString& historyFile) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Run History"));
    RunList = new QTreeWidget(this);
    RunList->setRootIsDecorated(false);
    RunList->setUniformRowHeights(true);
    RunList->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Result"), QStringLiteral("Exit Status")});
    const QIcon failedIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QList<RunEntry> runs = LatestRuns(ShownRuns, historyFile.isEmpty() ? RunHistoryFile() : historyFile);
    for (const RunEntry& run : runs) {
        auto* item = new QTreeWidgetItem(
            RunList, {shownTime(run.started.start), eventText(run.started), resultText(run.started), exitText(run)});
        item->setToolTip(1, run.started.program + QLatin1Char(' ') + run.started.arguments);
        if (run.failed()) {
            item->setIcon(0, failedIcon);
            failures_.append(item);
        }
    }
    if (runs.isEmpty()) {
        new QTreeWidgetItem(RunList, {QString(), QStringLiteral("No run has been recorded yet.")});
    }
    // The description takes the room the other columns leave.
    RunList->header()->setStretchLastSection(false);
    for (int column : {0, 2, 3}) {
        RunList->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    RunList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    colourFailures();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RunList);
    layout->addWidget(buttons);
    resize(820, 420);
    keepOnScreen(this, true);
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
