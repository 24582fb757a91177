/*
 * Serves file contents from a hash of copies, with a list that records the order they were stored
 * in. read() compares facts and fills the hash on a miss; trust() then marks a copy so that
 * trustedCopy() hands it out without a check, until a forget call drops it. The hash, the list and
 * the byte count describe the same copies and change together under one mutex.
 */
#include "SiteFileCache.h"

#include <algorithm>

SiteFileCache::SiteFileCache(qint64 largestFile, qint64 budget) : largestFile_(largestFile), budget_(budget) {}

std::optional<QByteArray> SiteFileCache::read(const QString& realPath, const FileFacts& current)
{
    if (current.kind != FileFacts::Kind::File) {
        return std::nullopt;
    }
    {
        std::lock_guard guard(lock_);
        const auto found = copies_.constFind(realPath);
        if (found != copies_.cend() && found->facts.sameFileAs(current)) {
            return found->bytes;
        }
    }
    // The lock is free during the disk read, so other threads can go on using the cache. Two
    // threads may read the same file; the later keep() replaces the earlier copy.
    FileFacts read;
    std::optional<QByteArray> bytes = readPlainFile(realPath, &read);
    // A file larger than the whole budget would push out the other copies and still not fit, hence
    // the smaller of the two limits.
    if (bytes && bytes->size() <= std::min(largestFile_, budget_)) {
        keep(realPath, *bytes, read);
    }
    return bytes;
}

void SiteFileCache::keep(const QString& realPath, const QByteArray& bytes, const FileFacts& facts)
{
    std::lock_guard guard(lock_);
    if (const auto old = copies_.find(realPath); old != copies_.end()) {
        drop(old);
    }
    while (kept_ + bytes.size() > budget_ && !oldestFirst_.empty()) {
        drop(copies_.find(oldestFirst_.front()));
    }
    oldestFirst_.push_back(realPath);
    copies_.insert(realPath, Copy{bytes, facts, std::prev(oldestFirst_.end())});
    kept_ += bytes.size();
}

// The caller holds the lock. The list entry goes first, because the iterator to it lives in the
// hash entry.
void SiteFileCache::drop(QHash<QString, Copy>::iterator copy)
{
    kept_ -= copy->bytes.size();
    oldestFirst_.erase(copy->age);
    copies_.erase(copy);
}

std::optional<QByteArray> SiteFileCache::trustedCopy(const QString& realPath) const
{
    std::lock_guard guard(lock_);
    const auto found = copies_.constFind(realPath);
    return found != copies_.cend() && found->trusted ? std::optional(found->bytes) : std::nullopt;
}

bool SiteFileCache::isTrusted(const QString& realPath) const
{
    std::lock_guard guard(lock_);
    const auto found = copies_.constFind(realPath);
    return found != copies_.cend() && found->trusted;
}

void SiteFileCache::trust(const QStringList& realPaths)
{
    for (const QString& realPath : realPaths) {
        // Taken after the watch was in place: any change from now on is seen.
        const std::optional<FileFacts> now = factsOfName(realPath);
        std::lock_guard guard(lock_);
        const auto found = copies_.find(realPath);
        if (found == copies_.end()) {
            continue;
        }
        if (now && now->sameFileAs(found->facts)) {
            found->trusted = true;
        } else {
            // The file changed after it was read or can't be examined, so the next read() has to
            // fetch it anew.
            drop(found);
        }
    }
}

void SiteFileCache::forget(const QString& realPath)
{
    std::lock_guard guard(lock_);
    if (const auto found = copies_.find(realPath); found != copies_.end()) {
        drop(found);
    }
}

void SiteFileCache::forgetFolder(const QString& realFolder)
{
    const QString prefix = realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/');
    std::lock_guard guard(lock_);
    for (auto copy = copies_.begin(); copy != copies_.end();) {
        // With "/site/inc", "/site/inc/a.html" goes, while "/site/inc/sub/b.html" and
        // "/site/incs/c.html" stay.
        if (copy.key().startsWith(prefix) && !copy.key().mid(prefix.size()).contains(QLatin1Char('/'))) {
            // The steps of drop() are repeated here because the loop needs the iterator that
            // erase() returns.
            kept_ -= copy->bytes.size();
            oldestFirst_.erase(copy->age);
            copy = copies_.erase(copy);
        } else {
            ++copy;
        }
    }
}

qint64 SiteFileCache::keptBytes() const
{
    std::lock_guard guard(lock_);
    return kept_;
}
