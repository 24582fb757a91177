#pragma once

// The site's files as the preview server last read them, kept between answers, so that a page of 200
// includes costs no more than a look into this cache for each.
//
// A copy is used while the file's facts (size, times, inode) are those of the file it was read from,
// which costs a stat. Once the served-files watch has taken the file and its folder up, the copy is
// trusted: it is used without a stat, and the watch drops it when the file or anything in its folder
// changes (a file renamed over it, a link put in its place). Only small files are kept, up to a total;
// beyond it the oldest copies go. Any thread may use it.

#include "FileFacts.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

class SiteFileCache
{
public:
    // Files above `largestFile` bytes are never kept; the copies kept hold at most `budget` bytes.
    explicit SiteFileCache(qint64 largestFile = 1024 * 1024, qint64 budget = 64 * 1024 * 1024);

    // The file's content: the kept copy when `current` (the file's facts, just taken) still describes
    // it, else read from disk (and kept). Nothing when it is not a plain file or cannot be read.
    std::optional<QByteArray> read(const QString& realPath, const FileFacts& current);

    // A trusted copy: a plain file, unchanged since the watch took it up. Nothing otherwise.
    std::optional<QByteArray> trustedCopy(const QString& realPath) const;
    bool isTrusted(const QString& realPath) const;

    // The watch has taken these files and their folders up: their copies are trusted when the files are
    // still as they were read.
    void trust(const QStringList& realPaths);
    // The watch saw the file change, or something change in the folder.
    void forget(const QString& realPath);
    void forgetFolder(const QString& realFolder);

    qint64 keptBytes() const;

private:
    struct Copy
    {
        QByteArray bytes;
        FileFacts facts;
        std::list<QString>::iterator age;
        bool trusted = false;
    };
    void keep(const QString& realPath, const QByteArray& bytes, const FileFacts& facts);
    void drop(QHash<QString, Copy>::iterator copy);

    const qint64 largestFile_;
    const qint64 budget_;
    mutable std::mutex lock_;
    QHash<QString, Copy> copies_;
    std::list<QString> oldestFirst_;
    qint64 kept_ = 0;
};
