#pragma once

// One running copy per schedule file. Two copies on one file would start every event twice, so the first
// copy holds a lock named after the file's canonical path and listens on a local socket beside it, in the
// user's runtime folder (PrivateFolder.h: the user's own, mode 0700, never a shared folder). A later copy
// finds the lock taken, asks the running copy to bring its window to the front, waits for its answer and
// ends. Each side trusts the other only when the system says it runs as the same user (SO_PEERCRED): the
// running copy does not answer another user, and a later copy takes no other user's answer for a running
// copy. The lock is the system's: it goes with the process that holds it, however that process ends
// (kill -9 included), so a stale lock never blocks a start. Copies on different schedule files do not meet.

#include "FileLock.h"

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,           // this copy schedules; later copies are sent to it
        AnotherRunning,  // a running copy took the request to come to the front
        Unreachable,     // a copy holds the file but did not answer in time (or was not the user's own)
        NoPrivateFolder, // no folder of the user's own for the lock: this copy must not schedule (problem())
    };

    explicit SingleInstance(const QString& scheduleFile, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Claims the schedule file. A later copy waits up to timeoutMs for the running copy (which may itself
    // still be starting) to answer.
    Claim claim(int timeoutMs = 5000);
    // Why no private place for the lock could be had (Claim::NoPrivateFolder), for the user.
    QString problem() const { return problem_; }

    // Where the lock and the socket for a schedule file lie; empty when the user has no runtime folder.
    static QString lockPathFor(const QString& scheduleFile);
    static QString socketPathFor(const QString& scheduleFile);

signals:
    // A later copy asked this one to show its window.
    void activationRequested();

private:
    void answerLaterCopies();
    Claim askRunningCopy(int timeoutMs);

    QString lockPath_;
    QString socketPath_;
    QString problem_;
    FileLock lock_;
    QLocalServer* server_ = nullptr;
};
