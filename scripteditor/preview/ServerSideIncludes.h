#pragma once

// Server-side includes, as web servers process them in .shtml pages and in the files those include:
//
//   <!--#include virtual="/inc/header.html" -->  from the site root, or relative to the including file's
//                                               address; decoded once, never outside the site
//   <!--#include file="parts/footer.html" -->   relative to the including file's folder, never above it
//   <!--#echo var="DATE_LOCAL" -->              DATE_LOCAL, DATE_GMT, DOCUMENT_NAME, DOCUMENT_URI,
//                                               LAST_MODIFIED, QUERY_STRING_UNESCAPED and the page's
//                                               own variables; encoding="entity" (the default), "url"
//                                               or "none"
//   <!--#set var="name" value="text, ${VAR}" -->
//   <!--#config timefmt="%d %B %Y" errmsg="..." sizefmt="bytes|abbrev" -->
//   <!--#flastmod file="..." -->, <!--#fsize virtual="..." -->
//
// Includes nest to 16 levels. A directive that fails (a missing file, a loop, a deeper nesting, an
// unknown directive, #exec, which is never run) writes the error message, "[an error occurred while
// processing this directive]" unless #config errmsg changed it, and the rest of the page goes on. An
// included file starts with the including file's settings and variables; what it changes stays its own.

#include <QByteArray>
#include <QString>

#include <ctime>

class SiteFiles;

inline constexpr int kMaxIncludeDepth = 16;

struct SsiRequest
{
    QString sitePath;       // the requested page's site path: "/news/index.shtml"
    QString realPath;       // its file
    QByteArray queryString; // the request's query, as sent (without the "?")
    std::time_t now = 0;    // the moment DATE_LOCAL and DATE_GMT show
};

// The page's bytes with every directive replaced by its output. Files are read through `files`, which
// remembers them.
QByteArray processServerSideIncludes(const QByteArray& page, const SsiRequest& request, SiteFiles& files);

// Whether a file's name asks for server-side includes (".shtml", in any case).
bool usesServerSideIncludes(const QString& fileName);
