#pragma once

// Writes the snapshots of a RecoveryStore on a thread of its own, so that writing a large page never makes
// typing wait. The text handed over is a TextPieces copy: it shares the page's storage until written. Only
// the newest request waits: one that comes while another still waits replaces it. Everything else the
// store does runs on the caller's thread through exclusive(), which first stops what the thread was doing.

#include "PageRecovery.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class SnapshotWriter : public QObject
{
    Q_OBJECT

public:
    // Writes into store, which must outlive this.
    explicit SnapshotWriter(RecoveryStore& store, QObject* parent = nullptr);
    // Stops the thread; a write in progress is given up and the snapshot before it stays.
    ~SnapshotWriter() override;

    // Asks for the page's snapshot; answered by finished().
    void write(const QString& documentPath, const TextPieces& text);
    // Runs job with the store to itself, on the calling thread: the waiting request is dropped, a write in
    // progress is given up first. For what must not be undone by an older write finishing later.
    void exclusive(const std::function<void(RecoveryStore&)>& job);
    // Runs job with the store on the calling thread once a write in progress is done; nothing is dropped.
    void inspect(const std::function<void(const RecoveryStore&)>& job);

signals:
    // After each request the thread carried out (not those dropped or given up): whether the snapshot is
    // written, and if not why. Sent from the writing thread.
    void finished(bool written, const QString& reason);

private:
    struct Request
    {
        QString documentPath;
        TextPieces text;
    };
    void run();

    RecoveryStore& store_;
    std::mutex storeMutex_; // held while the store is used
    std::mutex queueMutex_; // guards request_ and stop_
    std::condition_variable wake_;
    std::optional<Request> request_;
    bool stop_ = false;
    // Raised by exclusive() and the destructor: a request taken before it is out of date.
    std::atomic<unsigned> generation_ = 0;
    std::thread thread_;
};
