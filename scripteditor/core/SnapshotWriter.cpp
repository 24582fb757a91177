/*
 * Hands page snapshots to one background thread. write() leaves a request under queueMutex_, run()
 * takes it and saves under storeMutex_, and the two locks are never held together. Raising
 * generation_ makes a request already taken out of date.
 */
#include "SnapshotWriter.h"

#include "PrivateFilesUnix.h"

// The thread starts here, so thread_ must stay the last member: run() uses the others at once.
SnapshotWriter::SnapshotWriter(RecoveryStore& store, QObject* parent)
    : QObject(parent), store_(store), thread_([this] { run(); })
{
}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard queue(queueMutex_);
        stop_ = true;
        ++generation_;
    }
    wake_.notify_one();
    thread_.join();
}

void SnapshotWriter::write(const QString& documentPath, const TextPieces& text)
{
    {
        std::lock_guard queue(queueMutex_);
        request_ = Request{documentPath, text};
    }
    wake_.notify_one();
}

// The generation is raised before waiting for the store, so that a save in progress can stop
// early. The job must not call exclusive() or inspect(), as storeMutex_ is not recursive.
void SnapshotWriter::exclusive(const std::function<void(RecoveryStore&)>& job)
{
    {
        std::lock_guard queue(queueMutex_);
        request_.reset();
        ++generation_;
    }
    std::lock_guard store(storeMutex_);
    job(store_);
}

void SnapshotWriter::inspect(const std::function<void(const RecoveryStore&)>& job)
{
    std::lock_guard store(storeMutex_);
    job(store_);
}

void SnapshotWriter::run()
{
    lowerThreadPriority();
    for (;;) {
        Request request;
        unsigned generation = 0;
        {
            std::unique_lock queue(queueMutex_);
            wake_.wait(queue, [this] { return stop_ || request_.has_value(); });
            if (stop_) {
                return;
            }
            request = std::move(*request_);
            request_.reset();
            generation = generation_;
        }
        const auto outdated = [this, generation] { return generation_ != generation; };
        bool written = false;
        QString reason;
        {
            std::lock_guard store(storeMutex_);
            // exclusive() may have run between taking the request and getting this lock.
            if (outdated()) {
                continue;
            }
            written = store_.save(request.documentPath, request.text, &reason, false, outdated);
        }
        // The copy of the text goes here, on this thread, not on the one that asked.
        request = Request();
        if (!outdated()) {
            emit finished(written, reason);
        }
    }
}
