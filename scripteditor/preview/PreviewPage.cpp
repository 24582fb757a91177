/*
 * Settles where a page stands on the preview site when it is constructed, but leaves encoding its
 * text until the bytes or the charset are first asked for. Both accessors go through the same
 * once-flag, so they describe one and the same encoding run.
 */
#include "PreviewPage.h"

#include "EditorDocument.h"

#include <QFileInfo>

PreviewPage::PreviewPage(const QString& documentPath, const QString& untitledName, const TextPieces& text,
                         const DocumentFormat& format, const QString& previewRoot)
    : text_(text), format_(format)
{
    if (!documentPath.isEmpty()) {
        realPath_ = realPathOfFile(documentPath);
    }
    if (realPath_.isEmpty()) {
        // Untitled, or its folder is gone: the page alone.
        sitePath_ = QLatin1Char('/') + untitledName;
        // site_ keeps its default value on this path.
        return;
    }
    SiteRoot chosen(previewRoot);
    if (!chosen.contains(realPath_)) {
        // A preview root that does not hold the page is replaced by the page's own folder.
        chosen = SiteRoot(QFileInfo(realPath_).absolutePath());
    }
    site_ = chosen;
    sitePath_ = site_.sitePathOf(realPath_).value_or(QLatin1Char('/') + QFileInfo(realPath_).fileName());
}

const QByteArray& PreviewPage::bytes() const
{
    std::call_once(encoded_, [this] { encode(); });
    return bytes_;
}

QByteArray PreviewPage::charset() const
{
    std::call_once(encoded_, [this] { encode(); });
    // Uses the format that came back with the bytes, not the requested one, so the charset matches
    // what was encoded.
    switch (savedFormat_.encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return "utf-8";
    case TextEncoding::Utf16LE:
        return "utf-16le";
    case TextEncoding::Utf16BE:
        return "utf-16be";
    case TextEncoding::Windows1252:
        return "windows-1252";
    }
    return "utf-8";
}

void PreviewPage::encode() const
{
    SavedBytes saved = bytesForSaving(text_.toString(), format_);
    bytes_ = std::move(saved.bytes);
    savedFormat_ = saved.format;
}
