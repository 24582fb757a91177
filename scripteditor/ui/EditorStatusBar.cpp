/*
 * Shows the program's name, the lock keys, the typing mode and the time, with a notice when
 * snapshots fail. A timer started in the constructor calls refreshClock each second, which reads
 * the lock keys again as well, so a key pressed in another window shows up soon after. The typing
 * mode and the snapshot state are instead pushed in by callers. The labels and the timer are
 * children of the bar and are deleted with it.
 */
#include "EditorStatusBar.h"

#include "LockKeys.h"
#include "Twips.h"

#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

namespace {

// A stretching panel ignores `widthTwips` and takes the free room; the others use it as their
// least width and sit at the right end.
QLabel* addPanel(QStatusBar* bar, const QString& text, int widthTwips, Qt::Alignment alignment, bool stretch)
{
    auto* label = new QLabel(text, bar);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (stretch) {
        bar->addWidget(label, 1);
    } else {
        label->setMinimumWidth(twipsToPixels(widthTwips));
        bar->addPermanentWidget(label);
    }
    return label;
}

} // namespace

EditorStatusBar::EditorStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(true);

    panelText_ = addPanel(this, QStringLiteral("Scriptel 1.0"), 7056, Qt::AlignLeft, true);
    panelCaps_ = addPanel(this, QStringLiteral("CAPS"), 1058, Qt::AlignHCenter, false);
    panelNum_ = addPanel(this, QStringLiteral("NUM"), 1058, Qt::AlignHCenter, false);
    panelIns_ = addPanel(this, QStringLiteral("INS"), 1058, Qt::AlignHCenter, false);
    panelTime_ = addPanel(this, QString(), 1411, Qt::AlignHCenter, false);
    // The first panel takes what the others leave; holding it at its design width would keep the window
    // wider than a small or scaled screen.
    panelText_->setMinimumWidth(0);
    // Ignored drops the caption's own width from the layout, which a minimum of 0 alone would not
    // do.
    panelText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    snapshotNotice_ = new QLabel(QStringLiteral("Snapshot failed"), this);
    snapshotNotice_->setObjectName(QStringLiteral("SnapshotNotice"));
    snapshotNotice_->setFrameShape(QFrame::Panel);
    snapshotNotice_->setFrameShadow(QFrame::Sunken);
    QFont bold = snapshotNotice_->font();
    bold.setBold(true);
    snapshotNotice_->setFont(bold);
    // Index 1 puts the notice just after the text panel.
    insertWidget(1, snapshotNotice_);
    snapshotNotice_->hide();
    // Without this first call the time would stay blank until the timer's first tick.
    refreshClock();

    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &EditorStatusBar::refreshClock);
    clock->start();
}

void EditorStatusBar::showTypingMode(bool overwrite)
{
    panelIns_->setText(overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void EditorStatusBar::refreshLockKeys()
{
    const std::optional<LockKeys> keys = readLockKeys();
    const QString unknown = keys ? QString() : QStringLiteral("The state of this key cannot be read on this desktop.");
    // A greyed panel means the key is off or unreadable; only the tooltip tells which. Testing
    // `keys` first avoids reading an empty optional.
    panelCaps_->setEnabled(keys && keys->caps);
    panelNum_->setEnabled(keys && keys->num);
    panelCaps_->setToolTip(unknown);
    panelNum_->setToolTip(unknown);
}

void EditorStatusBar::showSnapshotProblem(const QString& reason)
{
    snapshotNotice_->setToolTip(
        QStringLiteral("Changes not saved yet are not safe from a crash: their snapshot cannot be written (%1). "
                       "Scriptel tries again every few seconds.")
            .arg(reason));
    // An empty reason hides the notice, so callers clear it through this same method.
    snapshotNotice_->setVisible(!reason.isEmpty());
}

void EditorStatusBar::refreshClock()
{
    refreshLockKeys();
    panelTime_->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}
