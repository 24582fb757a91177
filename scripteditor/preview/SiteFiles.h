#pragma once

// The files one answer of the preview server reads: from disk, except the page being edited, which is
// read from the editor's text. Each file read is remembered, so that the server can watch it.
//
// Where a site path leads is found as cheaply as the rule allows: a folder's real path (links followed)
// once per answer, then the name in it with one stat that does not follow links; a name that is a link is
// followed to its end and must still lie under the root.

#include "FileFacts.h"
#include "PreviewPage.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <ctime>
#include <optional>

class SiteFileCache;

class SiteFiles
{
public:
    // `cache` may be null: every file is then read from disk.
    explicit SiteFiles(SharedPreviewPage page, SiteFileCache* cache = nullptr);

    const PreviewPage& page() const { return *page_; }
    const SiteRoot& root() const { return page_->site(); }

    // The real path of what a site path names, under the root; the page itself also while it is not on
    // disk. Nothing when it names nothing there, and always nothing for an untitled page, which has no
    // site.
    std::optional<QString> realPathOf(const QString& sitePath);

    // Whether a real path found by realPathOf() is a folder.
    bool isFolder(const QString& realPath);

    // The content of a file by its real path; nothing when it cannot be read or is not a plain file.
    std::optional<QByteArray> read(const QString& realPath);

    struct Facts
    {
        qint64 size = 0;
        std::time_t modified = 0;
    };
    // A file's size (the page's as it would be saved) and when it last changed on disk.
    std::optional<Facts> facts(const QString& realPath);

    // The real paths read or looked at so far, each once, in order.
    const QStringList& used() const { return used_; }

private:
    void use(const QString& realPath);
    std::optional<FileFacts> factsOf(const QString& realPath);

    SharedPreviewPage page_;
    SiteFileCache* cache_;
    QHash<QString, std::optional<QString>> folders_; // site folder: its real path, for this answer
    QHash<QString, FileFacts> seen_;                 // real path: its facts, for this answer
    std::pair<QString, QByteArray> lastTrusted_;     // the trusted copy realPathOf() found last
    QStringList used_;
    QSet<QString> usedSet_;
};
