#include "DocumentCodec.h"

#include "DocumentFileUnix.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their Latin-1 meaning (the C1
// control of the same number), so every byte has a character and reading and writing lose nothing.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && u <= 0x9F) {
            c = QChar(kCp1252High[u - 0x80]);
        }
    }
    return text;
}

// The byte for one character, or -1 when Windows-1252 cannot hold it.
int cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return u;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u) {
            return 0x80 + i;
        }
    }
    return -1;
}

QByteArray encodeCp1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const int b = cp1252Byte(c.unicode());
        *out++ = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

// How many of the last bytes begin a UTF-8 sequence that goes on past them (0 to 3).
qsizetype unfinishedUtf8Tail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<uchar>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for its lead byte
        }
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

bool decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes, QString* text)
{
    // The mark, if any, has been taken off already; a second one is part of the text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The decoder keeps a sequence cut off at the end for more bytes that never come, and reports no error;
// the text would lose those bytes, so such a file is not UTF-8.
bool decodeUtf8(QByteArrayView bytes, QString* text)
{
    return decodeStrict(QStringConverter::Utf8, bytes, text) && unfinishedUtf8Tail(bytes) == 0;
}

// Counts the three kinds of line end, picks the most frequent (LF on a tie or when there are none) and
// turns every line end into '\n'. One pass over the text, in place: QString::replace of "\r\n" grows
// faster than the text on large pages.
LineEnd normaliseLineEnds(QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('\r'));
    if (first < 0) {
        return LineEnd::Lf;
    }
    qsizetype lf = text.left(first).count(QLatin1Char('\n'));
    qsizetype crlf = 0, cr = 0;
    const qsizetype n = text.size();
    QChar* data = text.data();
    qsizetype out = first;
    for (qsizetype i = first; i < n; ++i) {
        const QChar c = data[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n && data[i + 1] == QLatin1Char('\n')) {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
            data[out++] = QLatin1Char('\n');
        } else {
            if (c == QLatin1Char('\n')) {
                ++lf;
            }
            data[out++] = c;
        }
    }
    text.truncate(out);
    if (crlf >= lf && crlf >= cr) {
        return LineEnd::CrLf;
    }
    return cr > lf ? LineEnd::Cr : LineEnd::Lf;
}

// The text with its '\n' line breaks written in the given style, in one pass.
QString withLineEnds(const QString& text, LineEnd lineEnd)
{
    if (lineEnd == LineEnd::Lf) {
        return text;
    }
    if (lineEnd == LineEnd::Cr) {
        QString out = text;
        out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        return out;
    }
    QString out(text.size() + text.count(QLatin1Char('\n')), Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            *to++ = QLatin1Char('\r');
        }
        *to++ = c;
    }
    return out;
}

// Large files are read in pieces of this size.
constexpr qint64 kReadPiece = 256 * 1024;
// A piece that ends inside a UTF-8 sequence keeps its last bytes (at most three) for the next piece.
constexpr qint64 kCarriedMax = 3;

// Reads up to count bytes, fewer only at the end of the file; -1 on an error.
qint64 readFully(QFile& file, char* data, qint64 count)
{
    qint64 total = 0;
    while (total < count) {
        const qint64 got = file.read(data + total, count - total);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

// The text of a large page is written once, front to back, into fresh memory; with the ordinary small
// memory pages most of that time goes to the system handing out the pages one by one. Asking for large
// pages over such a buffer makes that cost vanish; it changes nothing else, and where large pages are
// not to be had the request is simply ignored.
void preferLargePages([[maybe_unused]] void* data, [[maybe_unused]] qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    if (bytes < 4 * qsizetype(kLargePage)) {
        return;
    }
    const auto start = (reinterpret_cast<quintptr>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<quintptr>(data) + quintptr(bytes)) & ~(kLargePage - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}

enum class PiecesRead { Done, NotUtf8, Failed };

// Decodes the file as UTF-8 (with or without its mark) from its first piece, already read into buffer
// (atEnd when that was all), to its end. Every piece is cut where a character ends, and pieces of valid
// UTF-8 join into valid UTF-8, so the file is accepted exactly when decodeUtf8() would accept it whole.
PiecesRead readUtf8Pieces(QFile& file, qint64 size, QByteArray& buffer, bool atEnd, DecodedDocument* document)
{
    const bool marked = buffer.startsWith("\xEF\xBB\xBF");
    // The mark is left out of the text; a second one is part of it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text(size, Qt::Uninitialized); // UTF-8 never gives more UTF-16 units than it has bytes
    preferLargePages(text.data(), text.size() * qsizetype(sizeof(QChar)));
    qsizetype used = 0;
    bool mayHaveCr = false;
    qsizetype start = marked ? 3 : 0;
    qsizetype filled = buffer.size();
    buffer.resize(kReadPiece + kCarriedMax);
    for (;;) {
        QByteArrayView piece(buffer.constData() + start, filled - start);
        const qsizetype carried = unfinishedUtf8Tail(piece);
        if (atEnd && carried != 0) {
            return PiecesRead::NotUtf8; // cut off at the end, as decodeUtf8() refuses it
        }
        piece.chop(carried);
        mayHaveCr = mayHaveCr || std::memchr(piece.data(), '\r', piece.size()) != nullptr;
        if (used + piece.size() > text.size()) {
            text.resize(used + piece.size() + kReadPiece); // the file has grown while being read
        }
        used = decoder.appendToBuffer(text.data() + used, piece) - text.constData();
        if (decoder.hasError()) {
            return PiecesRead::NotUtf8;
        }
        if (atEnd) {
            break;
        }
        std::memmove(buffer.data(), piece.data() + piece.size(), carried);
        const qint64 got = readFully(file, buffer.data() + carried, kReadPiece);
        if (got < 0) {
            return PiecesRead::Failed;
        }
        atEnd = got < kReadPiece;
        start = 0;
        filled = carried + got;
    }
    text.truncate(used);
    document->format.encoding = marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    document->format.lineEnd = mayHaveCr ? normaliseLineEnds(text) : LineEnd::Lf;
    document->text = std::move(text);
    return PiecesRead::Done;
}
} // namespace

DecodedDocument decodeDocument(const QByteArray& bytes)
{
    DecodedDocument doc;
    bool decoded = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        decoded = decodeUtf8(QByteArrayView(bytes).sliced(3), &doc.text);
        doc.format.encoding = TextEncoding::Utf8Bom;
    } else if (bytes.startsWith("\xFF\xFE") && bytes.size() % 2 == 0) {
        decoded = decodeStrict(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2), &doc.text);
        doc.format.encoding = TextEncoding::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF") && bytes.size() % 2 == 0) {
        decoded = decodeStrict(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2), &doc.text);
        doc.format.encoding = TextEncoding::Utf16BE;
    }
    if (!decoded) {
        decoded = decodeUtf8(bytes, &doc.text);
        doc.format.encoding = TextEncoding::Utf8;
    }
    if (!decoded) {
        doc.text = decodeCp1252(bytes);
        doc.format.encoding = TextEncoding::Windows1252;
    }
    doc.format.lineEnd = normaliseLineEnds(doc.text);
    return doc;
}

bool canEncode(const QString& text, TextEncoding encoding)
{
    if (encoding != TextEncoding::Windows1252) {
        // The Unicode forms hold everything but broken surrogate pairs, which nothing typed produces.
        return true;
    }
    for (const QChar c : text) {
        if (cp1252Byte(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

QByteArray encodeDocument(const QString& text, const DocumentFormat& format)
{
    const QString withEnds = withLineEnds(text, format.lineEnd);
    switch (format.encoding) {
    case TextEncoding::Utf8:
        return withEnds.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + withEnds.toUtf8();
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(withEnds));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(withEnds));
    }
    case TextEncoding::Windows1252:
        return encodeCp1252(withEnds);
    }
    return withEnds.toUtf8();
}

bool readDocumentFile(const QString& path, DecodedDocument* document, QString* error)
{
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (info.exists() && !info.isFile()) {
        // A device or pipe could be read for ever.
        *error = QStringLiteral("It is not an ordinary file.");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    // Most pages are UTF-8: they are decoded piece by piece as they are read, each piece while it is
    // still in the cache, straight into a text of the file's size. Anything else is read whole and
    // decoded as decodeDocument() does.
    QByteArray head;
    const qint64 size = file.size();
    if (!file.isSequential() && size > 0) {
        QByteArray buffer(kReadPiece + kCarriedMax, Qt::Uninitialized);
        const qint64 got = readFully(file, buffer.data(), kReadPiece);
        if (got < 0) {
            *error = file.errorString();
            return false;
        }
        buffer.truncate(got);
        const bool utf16 = buffer.startsWith("\xFF\xFE") || buffer.startsWith("\xFE\xFF");
        if (!utf16) {
            switch (readUtf8Pieces(file, size, buffer, got < kReadPiece, document)) {
            case PiecesRead::Done:
                return true;
            case PiecesRead::Failed:
                *error = file.errorString();
                return false;
            case PiecesRead::NotUtf8:
                if (!file.seek(0)) {
                    *error = file.errorString();
                    return false;
                }
                buffer.clear();
                break;
            }
        }
        head = buffer;
    }
    // The rest of the file, or the whole of one that tells no size.
    QByteArray bytes = head + file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *document = decodeDocument(bytes);
    return true;
}

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* error, const BeforeInPlace& beforeInPlace,
                       bool* partlyWritten)
{
    if (partlyWritten) {
        *partlyWritten = false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder may refuse the new file that the atomic save needs while the file itself may be
        // written (a shared web root): then it is written where it is, once a copy of the new text is safe.
        const QFileInfo info(path);
        if (info.isFile() && info.isWritable()) {
            QString reason;
            if (beforeInPlace && !beforeInPlace(&reason)) {
                *error = QStringLiteral("Its folder lets no new file in, so the page would be written over itself, "
                                        "and no copy of it could be kept first: %1")
                             .arg(reason);
                return false;
            }
            bool changed = false;
            const bool written = writeFileInPlace(path, bytes, error, &changed);
            if (partlyWritten) {
                *partlyWritten = !written && changed;
            }
            return written;
        }
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The buffer's last bytes reach the disk only now; commit() would rename over the page even when that
    // failed (a full disk, a size limit), leaving it empty.
    if (!file.flush()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
