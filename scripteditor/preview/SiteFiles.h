#pragma once

// The files one answer of the preview server reads: from disk, except the page being edited, which is
// read from the editor's text. Each file read is remembered, so that the server can watch it.

#include "PreviewPage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ctime>
#include <optional>

class SiteFiles
{
public:
    explicit SiteFiles(SharedPreviewPage page);

    const PreviewPage& page() const { return *page_; }
    const SiteRoot& root() const { return page_->site(); }

    // The real path of what a site path names, under the root; the page itself also while it is not on
    // disk. Nothing when it names nothing there, and always nothing for an untitled page, which has no
    // site.
    std::optional<QString> realPathOf(const QString& sitePath) const;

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

    SharedPreviewPage page_;
    QStringList used_;
};
