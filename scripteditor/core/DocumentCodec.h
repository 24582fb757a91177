#pragma once

// Reading and writing pages as users have them. A page is decoded into text whose line breaks are all
// '\n', together with the format it came in (encoding, byte-order mark, line-end style); encoding the
// unchanged text with that format gives back the very same bytes. New documents are UTF-8 with LF.

#include <QByteArray>
#include <QString>

#include <functional>

enum class TextEncoding {
    Utf8,        // no byte-order mark
    Utf8Bom,     // EF BB BF first
    Utf16LE,     // FF FE first
    Utf16BE,     // FE FF first
    Windows1252, // anything that is not valid UTF-8: every byte maps to one character and back
};

enum class LineEnd { Lf, CrLf, Cr };

struct DocumentFormat
{
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::Lf;
    friend bool operator==(const DocumentFormat&, const DocumentFormat&) = default;
};

struct DecodedDocument
{
    QString text; // line breaks as '\n'
    DocumentFormat format;
};

// Never fails: bytes that are not valid UTF-8 (or UTF-16 after its mark) are read as Windows-1252, where the
// five bytes that code page leaves undefined stand for the control characters of the same number. A file
// that mixes line-end styles is read in its most frequent style; its other line ends become that style.
DecodedDocument decodeDocument(const QByteArray& bytes);

// The bytes of text ('\n' line breaks) in the given format. Characters that Windows-1252 cannot hold make
// the result unusable; check canEncode() first.
QByteArray encodeDocument(const QString& text, const DocumentFormat& format);
bool canEncode(const QString& text, TextEncoding encoding);

// Called before a page is written over itself (its folder lets no new file in, so the atomic write cannot
// be used there): it keeps a copy of the whole new text where it survives a crash, and answers false, with
// the reason, when it could not; the page is then not written.
using BeforeInPlace = std::function<bool(QString* reason)>;

// Whole-file reading and atomic writing. On failure they return false and put a sentence with the
// reason in *error. A failed write leaves the file on disk as it was, except for a write in place that
// the disk broke off part-way: then *partlyWritten (when given) is set.
bool readDocumentFile(const QString& path, DecodedDocument* document, QString* error);
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* error,
                       const BeforeInPlace& beforeInPlace = {}, bool* partlyWritten = nullptr);
