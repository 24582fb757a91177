#pragma once

// The main window's status bar: a text panel that takes the room left, the CAPS and NUM panels lit while
// their key is on, INS or OVR for the typing mode, and a clock of its own that also refreshes the lock keys.
// While the page's snapshot cannot be written a notice beside the text panel says so.

#include <QStatusBar>

class QLabel;

class EditorStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit EditorStatusBar(QWidget* parent);

    // "OVR" while typing replaces characters, "INS" otherwise.
    void showTypingMode(bool overwrite);
    // Reads the lock keys again (a lock key was just released); dimmed when the desktop cannot tell.
    void refreshLockKeys();
    // Shows that the snapshot of the page cannot be written, and why; an empty reason takes the notice away.
    void showSnapshotProblem(const QString& reason);
    QLabel* snapshotNotice() const { return snapshotNotice_; }

private:
    void refreshClock();

    QLabel* panelText_ = nullptr;
    QLabel* panelCaps_ = nullptr;
    QLabel* panelNum_ = nullptr;
    QLabel* panelIns_ = nullptr;
    QLabel* panelTime_ = nullptr;
    QLabel* snapshotNotice_ = nullptr;
};
