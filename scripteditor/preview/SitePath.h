#pragma once

// How an address of the preview server names a file of the site, and the one rule that keeps every file
// it serves inside the site: a path is decoded once, its dot segments are resolved, and the real path
// (links followed) of what it names must lie under the site root's real path.
//
// A site path is the decoded path below the root, always starting with "/": "/", "/page.shtml",
// "/inc/", "/inc/header.html".

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The site path of a request's path (what follows the secret segment, without the query), percent-decoded
// once. Nothing when it names nothing this server serves: a NUL byte, a backslash, bytes that are not
// UTF-8, or ".." segments that climb above the root. "%252e" decodes to "%2e" and stays that.
// A path that does not start with "/" is taken relative to `folder` (a site path ending in "/"), as an
// include's "virtual" address is.
std::optional<QString> decodeSitePath(QByteArrayView encoded, QStringView folder = u"/");

// The folder part of a site path, ending in "/": "/inc/header.html" gives "/inc/".
QString siteFolderOf(const QString& sitePath);

// Resolves "." and ".." segments and drops empty ones in a path that starts with "/", keeping a trailing
// "/"; nothing when ".." would climb above "/".
std::optional<QString> resolveDotSegments(QStringView path);

// A site path percent-encoded for an address ("/my page.html" gives "/my%20page.html").
QString encodeSitePath(const QString& sitePath);

// The folder a site is served from.
class SiteRoot
{
public:
    // The folder's real path is taken now; an empty or missing folder gives a root that holds nothing.
    explicit SiteRoot(const QString& folder = QString());

    bool isValid() const { return !folder_.isEmpty(); }
    // The real path of the folder, links followed.
    QString folder() const { return folder_; }

    // Whether a real path is the root or lies below it.
    bool contains(const QString& realPath) const;

    // The real path of what the site path names, when it exists and lies under the root; nothing otherwise.
    std::optional<QString> realPathOf(const QString& sitePath) const;

    // The site path of a real path under the root ("/inc/header.html"); nothing for one outside it.
    std::optional<QString> sitePathOf(const QString& realPath) const;

private:
    QString folder_;
};

// Whether a real path is the real folder or lies below it (both with links followed already).
bool pathLiesUnder(const QString& realPath, const QString& realFolder);

// The real path of a file, links followed, also for one that does not exist yet (its folder's real path
// and its name); empty when its folder does not exist either.
QString realPathOfFile(const QString& path);
