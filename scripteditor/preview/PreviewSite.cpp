/*
 * Turns one preview request into one finished answer without touching the network. answer() checks
 * the host, the secret and the method, decodes the path and hands it to serve(), which settles
 * what the path names: a live reload address, the edited page, a folder's index or a file on disk.
 * serveFile() then gets the bytes and passes them through includes and the live reload script, in
 * that order, before the headers go on. The page pointer and the port may change from another
 * thread during a request, so each is taken once where it is used.
 */
#include "PreviewSite.h"

#include "LiveReload.h"
#include "ServerSideIncludes.h"
#include "SiteFiles.h"
#include "SitePath.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <ctime>

namespace {

void addCommonHeaders(PreviewResponse& response)
{
    response.headers.emplaceBack("X-Content-Type-Options", "nosniff");
    // A reload has to fetch the page and everything it uses again, so the browser may keep none of
    // it.
    response.headers.emplaceBack("Cache-Control", "no-store");
}

// Compares without stopping at the first difference, so that the time taken tells nothing about the
// secret.
bool sameSecret(QByteArrayView given, QByteArrayView secret)
{
    // The lengths must agree before the loop, which indexes both views by the secret's size.
    // answer() always passes a slice of that size.
    if (given.size() != secret.size()) {
        return false;
    }
    // Gathers every differing bit: 'a' against 'b' gives 0x61 ^ 0x62 = 0x03, and no later match
    // can clear it again.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < secret.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    }
    return difference == 0;
}

QByteArray contentTypeOf(const QString& name, const QByteArray& bytes)
{
    // The shared MIME database knows no ".shtml"; web servers serve it as HTML.
    if (usesServerSideIncludes(name)) {
        return "text/html";
    }
    static const QMimeDatabase mimeTypes;
    return mimeTypes.mimeTypeForFileNameAndData(name, bytes).name().toLatin1();
}

bool isHtml(const QByteArray& contentType)
{
    return contentType == "text/html";
}

} // namespace

// A status other than 403 and 405 is sent as given, but with the "Not Found" text.
PreviewResponse previewErrorResponse(int status)
{
    QByteArray title;
    QByteArray text;
    switch (status) {
    case 403:
        title = "Forbidden";
        text = "This server answers only addresses of 127.0.0.1 and localhost.";
        break;
    case 405:
        title = "Method Not Allowed";
        text = "This server only shows pages.";
        break;
    default:
        title = "Not Found";
        text = "The address names no file of this site.";
        break;
    }
    PreviewResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!DOCTYPE html>\n<title>" + title + "</title>\n<h1>" + title + "</h1>\n<p>" + text + "</p>\n";
    if (status == 405) {
        // HTTP requires a 405 answer to list the methods that do work.
        response.headers.emplaceBack("Allow", "GET, HEAD");
    }
    addCommonHeaders(response);
    return response;
}

PreviewSite::PreviewSite(QByteArray secret) : secret_(std::move(secret)) {}

void PreviewSite::setPage(SharedPreviewPage page)
{
    // The lock covers just the swap of the pointer. An answer still being made holds its own
    // reference, so the old page lives until that answer is done.
    std::lock_guard lock(pageLock_);
    page_ = std::move(page);
}

SharedPreviewPage PreviewSite::page() const
{
    std::lock_guard lock(pageLock_);
    return page_;
}

QString PreviewSite::addressPath(const QString& sitePath) const
{
    // No slash is added between secret and path: a site path brings its own, as in "/page.shtml".
    return QLatin1Char('/') + QString::fromLatin1(secret_) + encodeSitePath(sitePath);
}

bool PreviewSite::hostAllowed(const QByteArray& host) const
{
    // Read once, so that the test for zero and the suffix use the same port even if setPort() runs
    // meanwhile.
    const quint16 port = port_;
    if (port == 0) {
        return false;
    }
    const QByteArray suffix = ':' + QByteArray::number(port);
    return host.compare("127.0.0.1" + suffix, Qt::CaseInsensitive) == 0 ||
           host.compare("localhost" + suffix, Qt::CaseInsensitive) == 0;
}

PreviewResponse PreviewSite::answer(const PreviewRequest& request) const
{
    if (!hostAllowed(request.host)) {
        return previewErrorResponse(403);
    }
    // Only the first "?" divides the target; later ones belong to the query, which stays
    // percent-encoded.
    const qsizetype queryAt = request.target.indexOf('?');
    const QByteArrayView path = QByteArrayView(request.target).first(queryAt < 0 ? request.target.size() : queryAt);
    const QByteArray query = queryAt < 0 ? QByteArray() : request.target.mid(queryAt + 1);
    // "/" secret "/" and the site path.
    const qsizetype prefix = secret_.size() + 2;
    // With a secret of 32 digits the prefix is 34, so path[33] must be the second slash and the
    // site path starts at index 34. The size test comes first because the indexing and slicing
    // after it rely on it.
    if (path.size() < prefix || path[0] != '/' || path[prefix - 1] != '/' ||
        !sameSecret(path.sliced(1, secret_.size()), secret_)) {
        return previewErrorResponse(404);
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return previewErrorResponse(405);
    }
    const std::optional<QString> sitePath = decodeSitePath(path.sliced(prefix));
    if (!sitePath) {
        return previewErrorResponse(404);
    }
    return serve(*sitePath, query);
}

PreviewResponse PreviewSite::serve(const QString& sitePath, const QByteArray& query) const
{
    // The two live reload addresses come before any look at the page, so they answer even when no
    // page is set, and a site file of the same name is never reached.
    if (sitePath == kLiveReloadScriptPath) {
        PreviewResponse response;
        response.contentType = "text/javascript; charset=utf-8";
        response.body = liveReloadScript();
        addCommonHeaders(response);
        return response;
    }
    if (sitePath == kLiveReloadEventsPath) {
        PreviewResponse response;
        response.eventStream = true;
        response.contentType = "text/event-stream; charset=utf-8";
        addCommonHeaders(response);
        return response;
    }
    // This reference keeps one page for the whole request, whatever setPage() does in the
    // meantime.
    const SharedPreviewPage page = this->page();
    if (!page) {
        return previewErrorResponse(404);
    }
    if (page->isUntitled()) {
        // A page without a file has no site: it is served alone.
        if (sitePath != page->sitePath()) {
            return previewErrorResponse(404);
        }
        SiteFiles files(page);
        return serveFile(files, sitePath, QString(), query);
    }
    SiteFiles files(page, &cache_);
    std::optional<QString> real = files.realPathOf(sitePath);
    if (!real) {
        return previewErrorResponse(404);
    }
    QString servedPath = sitePath;
    // The page's own path is accepted without asking whether it is a folder.
    if (*real != page->realPath() && files.isFolder(*real)) {
        if (!sitePath.endsWith(QLatin1Char('/'))) {
            // Relative addresses in the folder's index need the folder's own address to end in "/".
            PreviewResponse response;
            response.status = 301;
            // A request for "/docs" with the query "a=1" is sent on to "/<secret>/docs/?a=1".
            QByteArray location = addressPath(sitePath + QLatin1Char('/')).toLatin1();
            if (!query.isEmpty()) {
                location += '?' + query;
            }
            response.headers.emplaceBack("Location", location);
            addCommonHeaders(response);
            return response;
        }
        real.reset();
        // The order decides: index.html wins over index.shtml. A folder that bears one of these
        // names is passed over, and `real` is cleared so that its path cannot slip through after
        // the loop.
        for (const QString& index : {QStringLiteral("index.html"), QStringLiteral("index.shtml")}) {
            real = files.realPathOf(sitePath + index);
            if (real && (*real == page->realPath() || !files.isFolder(*real))) {
                servedPath = sitePath + index;
                break;
            }
            real.reset();
        }
        if (!real) {
            return previewErrorResponse(404);
        }
    }
    // The index's name goes along, not the folder's address, because serveFile() chooses the
    // content type and the includes by file name.
    return serveFile(files, servedPath, *real, query);
}

PreviewResponse PreviewSite::serveFile(SiteFiles& files, const QString& sitePath, const QString& realPath,
                                       const QByteArray& query) const
{
    const PreviewPage& page = files.page();
    // An empty real path stands for the untitled page, which has no file.
    const bool isPage = realPath.isEmpty() || realPath == page.realPath();
    // The page's bytes are shared by QByteArray until changed, so the edits below leave the copy
    // kept in the page as it was.
    std::optional<QByteArray> bytes = isPage ? page.bytes() : files.read(realPath);
    if (!bytes) {
        return previewErrorResponse(404);
    }
    const QString name = QFileInfo(sitePath).fileName();
    PreviewResponse response;
    response.contentType = contentTypeOf(name, *bytes);
    if (!page.isUntitled() && usesServerSideIncludes(name)) {
        // The time is taken once, so every date shown in one answer agrees. The site path given
        // here is also what relative includes start from.
        const SsiRequest request{sitePath, isPage ? page.realPath() : realPath, query, std::time(nullptr)};
        *bytes = processServerSideIncludes(*bytes, request, files);
    }
    // The page is read from the editor, not from disk: it is not watched.
    for (const QString& used : files.used()) {
        // This runs after the includes, because they read through the same `files` and their files
        // must be reported too.
        if (page.isUntitled() || used != page.realPath()) {
            response.filesUsed.append(used);
        }
    }
    if (isHtml(response.contentType)) {
        *bytes = withLiveReloadScript(*bytes, addressPath(kLiveReloadScriptPath));
    }
    // The editor knows the page's encoding; a file from disk is left to the browser, as it would be.
    if (isPage) {
        // The charset is added last: isHtml() compares the whole type and would no longer match
        // "text/html; charset=utf-8".
        response.contentType += "; charset=" + page.charset();
    }
    response.body = std::move(*bytes);
    addCommonHeaders(response);
    return response;
}
