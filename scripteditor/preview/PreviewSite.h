#pragma once

// What the preview server answers, apart from the network: one request in (method, Host header and
// request target exactly as sent), one answer out. The rules, in the order they are checked:
//
//  1. a Host other than 127.0.0.1:<port> or localhost:<port> gets 403, so that a web page that rebinds
//     its own name to this machine cannot read the answers;
//  2. a target that does not start with "/<secret>/" gets 404;
//  3. a method other than GET and HEAD gets 405;
//  4. the rest of the path is decoded once and its dot segments resolved; what it names must lie under
//     the site root once links are followed, else 404.
//
// The page being edited comes from the editor's text; every other file from disk; a folder serves its
// index.html or index.shtml; .shtml files get their server-side includes; HTML answers get the live
// reload script. Every answer carries "X-Content-Type-Options: nosniff" and "Cache-Control: no-store",
// and none carries a CORS header.

#include "PreviewPage.h"
#include "SiteFileCache.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <utility>

class SiteFiles;

struct PreviewRequest
{
    QByteArray method;
    QByteArray host;   // the Host header; empty when there was none
    QByteArray target; // the request target, undecoded
};

struct PreviewResponse
{
    int status = 200;
    bool eventStream = false; // the live reload stream: the server keeps the answer open
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QStringList filesUsed; // the real paths of the files the answer was made from
};

class PreviewSite
{
public:
    // `secret` is the first segment of every address.
    explicit PreviewSite(QByteArray secret);

    QByteArray secret() const { return secret_; }
    // The port the server listens on; until it is set every request fails the Host check.
    void setPort(quint16 port) { port_ = port; }
    quint16 port() const { return port_; }

    // The page being edited, as the editor last handed it over; may be called from any thread.
    void setPage(SharedPreviewPage page);
    SharedPreviewPage page() const;

    // The address path of a site path: "/<secret>/inc/my%20header.html".
    QString addressPath(const QString& sitePath) const;

    // What answers kept of the site's files.
    SiteFileCache& cache() const { return cache_; }

    // The answer to one request; may run on any thread.
    PreviewResponse answer(const PreviewRequest& request) const;

private:
    bool hostAllowed(const QByteArray& host) const;
    PreviewResponse serve(const QString& sitePath, const QByteArray& query) const;
    PreviewResponse serveFile(SiteFiles& files, const QString& sitePath, const QString& realPath,
                              const QByteArray& query) const;

    const QByteArray secret_;
    std::atomic<quint16> port_ = 0;
    mutable std::mutex pageLock_;
    SharedPreviewPage page_;
    mutable SiteFileCache cache_;
};

// A short HTML page for an answer that is not a file.
PreviewResponse previewErrorResponse(int status);
