/*
 * Writes and reads the bytes of a page snapshot. snapshotHeader() makes the three lines that the
 * page's UTF-8 follows. parseSnapshot() checks those lines in order, then decodes the rest, and
 * leaves through refused() at the first thing that does not fit, so ok is true only when every
 * step passed.
 */
#include "SnapshotFormat.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

constexpr QByteArrayView kMagic = "SCRIPTEL-PAGE-SNAPSHOT 1";

ParsedSnapshot refused(const QString& problem)
{
    ParsedSnapshot parsed;
    parsed.problem = problem;
    return parsed;
}

// Valid UTF-8 only: a damaged snapshot is kept as it is rather than opened with its damage replaced.
bool decodeUtf8(QByteArrayView bytes, QString* text)
{
    // Stateless makes a character cut off at the very end count as an error, instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArray snapshotHeader(const QString& documentPath, const QDateTime& savedAt)
{
    QByteArray header = kMagic.toByteArray() + '\n';
    // Percent-encoding turns a line break in a name into %0A, so the path stays on one line.
    header += QUrl::toPercentEncoding(documentPath) + '\n';
    header += savedAt.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    return header;
}

ParsedSnapshot parseSnapshot(QByteArrayView bytes)
{
    // The three header lines, each without its line end.
    QByteArrayView lines[3];
    qsizetype at = 0;
    bool crlf = false;
    for (int i = 0; i < 3; ++i) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            return refused(bytes.isEmpty() ? QStringLiteral("The file is empty.")
                                           : QStringLiteral("The file ends inside its header."));
        }
        QByteArrayView line = bytes.sliced(at, end - at);
        if (i == 0) {
            // The first line decides for the whole file whether line ends are CRLF; the other two
            // must agree.
            crlf = line.endsWith('\r');
        }
        if (crlf) {
            if (!line.endsWith('\r')) {
                return refused(QStringLiteral("The header's line ends are mixed."));
            }
            line.chop(1);
        }
        lines[i] = line;
        at = end + 1;
        if (i == 0 && line != kMagic) {
            return refused(QStringLiteral("The file does not start like a snapshot of this version."));
        }
    }

    ParsedSnapshot parsed;
    const QByteArray pathBytes = QByteArray::fromPercentEncoding(lines[1].toByteArray());
    if (!decodeUtf8(pathBytes, &parsed.documentPath) || parsed.documentPath.contains(QChar(0))) {
        return refused(QStringLiteral("The page's name in the header is damaged."));
    }
    // A time that cannot be read leaves savedAt invalid and refuses nothing.
    parsed.savedAt = QDateTime::fromString(QString::fromLatin1(lines[2]), Qt::ISODateWithMs);
    if (!decodeUtf8(bytes.sliced(at), &parsed.text)) {
        return refused(QStringLiteral("The page's text is not valid UTF-8."));
    }
    if (crlf) {
        // Done only when the header itself had CRLF, so a page's own CRLF under a plain header
        // stays.
        parsed.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    parsed.ok = true;
    return parsed;
}
