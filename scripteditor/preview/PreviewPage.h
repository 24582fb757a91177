#pragma once

// The page being edited as the preview serves it: the editor's text at one moment, saved or not, with
// where it stands in its site. The editor makes a new one after each pause in typing and hands it to
// the server thread whole; it never changes afterwards, so both threads may read it without a lock.
// The text's pieces are shared with the editor, not copied, and turned into bytes (on the server's thread)
// only when a browser asks.

#include "DocumentCodec.h"
#include "SitePath.h"
#include "TextPieces.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

class PreviewPage
{
public:
    // `documentPath` is the page's file, or empty while the page is untitled. The site root is
    // `previewRoot` when that folder holds the page (links followed), otherwise the page's own folder;
    // an untitled page has no site and is served alone, under its untitled name.
    PreviewPage(const QString& documentPath, const QString& untitledName, const TextPieces& text,
                const DocumentFormat& format, const QString& previewRoot = QString());
    PreviewPage(const QString& documentPath, const QString& untitledName, const QString& text,
                const DocumentFormat& format, const QString& previewRoot = QString())
        : PreviewPage(documentPath, untitledName, TextPieces(text), format, previewRoot)
    {
    }

    bool isUntitled() const { return realPath_.isEmpty(); }
    // The page's file with links followed; empty while untitled.
    QString realPath() const { return realPath_; }
    // Where the page stands in its site: "/page.shtml", "/sub/page.html", "/Untitled.htm".
    QString sitePath() const { return sitePath_; }
    const SiteRoot& site() const { return site_; }
    const TextPieces& text() const { return text_; }

    // The page's bytes as Save would write them, made on first use by whichever thread asks first.
    const QByteArray& bytes() const;
    // The name of the encoding those bytes are in, for the Content-Type header ("utf-8").
    QByteArray charset() const;

private:
    void encode() const;

    QString realPath_;
    QString sitePath_;
    SiteRoot site_;
    TextPieces text_;
    DocumentFormat format_;

    mutable std::once_flag encoded_;
    mutable QByteArray bytes_;
    mutable DocumentFormat savedFormat_;
};

using SharedPreviewPage = std::shared_ptr<const PreviewPage>;
