#include "EditorDocument.h"

namespace {

// The editing area uses these characters for its own paragraph and frame marks: a page holding one would
// come back changed from a save, so it is not opened. "" when the text has none.
QString unkeptCharacter(const QString& text)
{
    const struct
    {
        char16_t code;
        const char* name;
    } marks[] = {{0x2029, "U+2029 (paragraph separator)"}, {0xFDD0, "U+FDD0"}, {0xFDD1, "U+FDD1"}};
    for (const auto& mark : marks) {
        if (text.contains(QChar(mark.code))) {
            return QString::fromLatin1(mark.name);
        }
    }
    return QString();
}

} // namespace

EditorDocument::EditorDocument() : path_(untitledName()) {}

QString EditorDocument::untitledName()
{
    return QStringLiteral("Untitled.htm");
}

void EditorDocument::reset()
{
    *this = EditorDocument();
}

void EditorDocument::recover(const QString& path)
{
    reset();
    if (!path.isEmpty()) {
        path_ = path;
        untitled_ = false;
    }
    modified_ = true;
    recovered_ = true;
}

EditorDocument::Opened EditorDocument::open(const QString& path)
{
    Opened opened = read(path);
    if (opened.ok) {
        take(path, opened);
    }
    return opened;
}

void EditorDocument::take(const QString& path, const Opened& opened)
{
    reset();
    path_ = path;
    untitled_ = false;
    format_ = opened.format;
}

EditorDocument::Opened EditorDocument::read(const QString& path)
{
    Opened opened;
    DecodedDocument document;
    QString reason;
    bool read = readDocumentFile(path, &document, &reason);
    if (read) {
        const QString unkept = unkeptCharacter(document.text);
        if (!unkept.isEmpty()) {
            reason = QStringLiteral("It holds the character %1, which the editing area cannot keep; saving "
                                    "would change the page.")
                         .arg(unkept);
            read = false;
        }
    }
    if (!read) {
        opened.message =
            QStringLiteral("The file \"%1\" could not be opened.\n%2\nThe document was not changed.").arg(path, reason);
        return opened;
    }
    opened.ok = true;
    opened.text = std::move(document.text);
    opened.format = document.format;
    return opened;
}

SavedBytes bytesForSaving(const QString& text, const DocumentFormat& format)
{
    SavedBytes saved;
    saved.format = format;
    if (!canEncode(text, format.encoding)) {
        saved.widenedBecause = QStringLiteral("holds characters that Windows-1252 cannot store");
    }
    if (saved.widenedBecause.isEmpty()) {
        saved.bytes = encodeDocument(text, format);
    }
    // Windows-1252 is told apart from the other encodings only by what its bytes are not; an edit can
    // make them look like UTF-8 or UTF-16 (a page that starts with "ÿþ"), and the page would reopen as
    // other text.
    if (saved.widenedBecause.isEmpty() && format.encoding == TextEncoding::Windows1252 &&
        decodeDocument(saved.bytes).text != text) {
        saved.widenedBecause = QStringLiteral("would read back as other text from Windows-1252");
    }
    if (!saved.widenedBecause.isEmpty()) {
        saved.format.encoding = TextEncoding::Utf8;
        saved.bytes = encodeDocument(text, saved.format);
    }
    return saved;
}

EditorDocument::Saved EditorDocument::saveAs(const QString& path, const QString& text,
                                             const BeforeInPlace& beforeInPlace)
{
    const SavedBytes written = bytesForSaving(text, format_);
    Saved saved;
    QString reason;
    bool partlyWritten = false;
    if (!writeDocumentFile(path, written.bytes, &reason, beforeInPlace, &partlyWritten)) {
        saved.message = QStringLiteral("The document could not be saved as \"%1\".\n%2\n").arg(path, reason);
        if (!partlyWritten) {
            saved.message += QStringLiteral("The file on disk was not changed.");
        } else {
            saved.message += QStringLiteral("The file on disk may now be only partly written.");
            // A page is only written over itself once the caller kept a copy of the new text.
            if (beforeInPlace) {
                saved.message += QStringLiteral(" The text is kept in Recover Pages until it is saved.");
            }
        }
        return saved;
    }
    if (!written.widenedBecause.isEmpty()) {
        saved.message =
            QStringLiteral("The document %1, so \"%2\" was saved as UTF-8.").arg(written.widenedBecause, path);
    }
    path_ = path;
    untitled_ = false;
    modified_ = false;
    recovered_ = false;
    format_ = written.format;
    saved.ok = true;
    return saved;
}
