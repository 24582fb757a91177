/*
 * Turns encoded addresses into site paths, and site paths into real ones and back.
 * decodeSitePath() works on text alone: it decodes, then resolveDotSegments() yields a path that
 * starts with "/" and holds no "." or ".." segment. SiteRoot takes such a path to disk, where
 * links are followed before the result is compared with the root folder, so a link leading out of
 * it gives nothing.
 */
#include "SitePath.h"

#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QUrl>

std::optional<QString> decodeSitePath(QByteArrayView encoded, QStringView folder)
{
    // Decoded exactly once: whatever "%" the decoded bytes hold is part of a name.
    const QByteArray bytes =
        encoded.contains('%') ? QByteArray::fromPercentEncoding(encoded.toByteArray()) : encoded.toByteArray();
    // Tested after decoding, so "%00" and "%5C" are refused as well as the plain characters.
    if (bytes.contains('\0') || bytes.contains('\\')) {
        return std::nullopt;
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(bytes);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    if (path.startsWith(QLatin1Char('/'))) {
        return resolveDotSegments(path);
    }
    // The folder may already end in "/": "/news/" and "a.html" give "/news//a.html", whose empty
    // segment is then dropped.
    return resolveDotSegments(folder.toString() + QLatin1Char('/') + path);
}

QString siteFolderOf(const QString& sitePath)
{
    return sitePath.left(sitePath.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<QString> resolveDotSegments(QStringView path)
{
    // Most paths have nothing to resolve.
    if (path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//")) &&
        !path.contains(QLatin1String("/.")) && path != QLatin1String("/.")) {
        return path.toString();
    }
    QList<QStringView> kept;
    const QList<QStringView> segments = path.split(QLatin1Char('/'));
    for (const QStringView segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".")) {
            continue;
        }
        if (segment == QLatin1String("..")) {
            // In "/a/../../b" the first ".." removes "a"; the second finds nothing left to remove,
            // and the path is refused.
            if (kept.isEmpty()) {
                return std::nullopt;
            }
            kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    QString resolved;
    for (const QStringView segment : kept) {
        resolved += QLatin1Char('/');
        resolved += segment;
    }
    // A folder stays a folder: "/inc/", "/inc/." and "/inc/x/.." all end in "/".
    const QStringView last = segments.isEmpty() ? QStringView() : segments.last();
    if (resolved.isEmpty() || last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..")) {
        resolved += QLatin1Char('/');
    }
    return resolved;
}

QString encodeSitePath(const QString& sitePath)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(sitePath, "/"));
}

SiteRoot::SiteRoot(const QString& folder)
{
    // For a folder that does not exist folder_ stays empty, and contains() is then false for every
    // path.
    if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        if (info.isDir()) {
            folder_ = info.canonicalFilePath();
        }
    }
}

// Compares text only, so both paths must be canonical already. Past the equality test, a path that
// starts with the folder is longer than it, which keeps at() in range.
bool pathLiesUnder(const QString& realPath, const QString& realFolder)
{
    if (realFolder.isEmpty() || realPath.isEmpty()) {
        return false;
    }
    if (realPath == realFolder) {
        return true;
    }
    // "/site-two" does not lie under "/site".
    return realPath.startsWith(realFolder) &&
           (realFolder.endsWith(QLatin1Char('/')) || realPath.at(realFolder.size()) == QLatin1Char('/'));
}

bool SiteRoot::contains(const QString& realPath) const
{
    return pathLiesUnder(realPath, folder_);
}

std::optional<QString> SiteRoot::realPathOf(const QString& sitePath) const
{
    if (folder_.isEmpty() || !sitePath.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    // canonicalFilePath() gives an empty string for a file that does not exist, and contains()
    // refuses that too.
    const QString real = QFileInfo(folder_ + sitePath).canonicalFilePath();
    if (!contains(real)) {
        return std::nullopt;
    }
    return real;
}

std::optional<QString> SiteRoot::sitePathOf(const QString& realPath) const
{
    if (!contains(realPath)) {
        return std::nullopt;
    }
    // With the root "/" the cut takes the slash along: "/a.html" leaves "a.html", which gets its
    // slash back below.
    const QString below = realPath.mid(folder_.size());
    if (below.isEmpty()) {
        return QStringLiteral("/");
    }
    return below.startsWith(QLatin1Char('/')) ? below : QLatin1Char('/') + below;
}

QString realPathOfFile(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty()) {
        return real;
    }
    // The file itself can't be resolved, for instance because it is not saved yet, so its folder
    // is resolved and the name added as it stands. When the folder is missing too, the result is
    // empty.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        return QString();
    }
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + info.fileName();
}
