#pragma once

// What the preview server asks of the file system, in as few calls as it can: one stat of a name (links
// not followed), and the reading of a plain file together with the facts of the very file read.

#include <QByteArray>
#include <QString>

#include <optional>

struct FileFacts
{
    enum class Kind { File, Folder, Link, Other };
    Kind kind = Kind::Other;
    qint64 size = 0;
    qint64 modifiedNs = 0; // last change of the content, nanoseconds since 1970
    qint64 changedNs = 0;  // last change of the content or the file's own facts
    quint64 inode = 0;
    quint64 device = 0;

    // Whether both describe the same unchanged file.
    bool sameFileAs(const FileFacts& other) const
    {
        return kind == other.kind && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && inode == other.inode && device == other.device;
    }
};

// The facts of the name itself: a link is told as a link. Nothing when there is no such name.
std::optional<FileFacts> factsOfName(const QString& path);
// The facts of what the name leads to, links followed.
std::optional<FileFacts> factsOfFile(const QString& path);

// The content of a plain file and the facts of the file that was read; nothing for anything else (a
// folder, a pipe, a device: none of them blocks the reader; a link at the path's end is not followed) or
// when it cannot be read.
std::optional<QByteArray> readPlainFile(const QString& path, FileFacts* facts);
