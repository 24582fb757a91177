#include "LivePreview.h"

LivePreview::LivePreview(QObject* parent) : QObject(parent), watch_(kPauseMs)
{
    // The server's thread names the files; the watch takes them up on this one.
    connect(&server_, &PreviewServer::filesServed, &watch_, &ServedFilesWatch::watch);
    connect(&watch_, &ServedFilesWatch::changed, &server_, &PreviewServer::reloadBrowsers);
    // What the server kept of a file is trusted while the watch looks after it, and dropped at its first
    // change.
    SiteFileCache& cache = server_.site().cache();
    connect(&watch_, &ServedFilesWatch::watching, this, [&cache](const QStringList& files) { cache.trust(files); });
    connect(&watch_, &ServedFilesWatch::fileTouched, this, [&cache](const QString& file) { cache.forget(file); });
    connect(&watch_, &ServedFilesWatch::folderTouched, this,
            [&cache](const QString& folder) { cache.forgetFolder(folder); });
}

LivePreview::~LivePreview()
{
    // The port closes before the pages that lead to it go.
    server_.stop();
}

bool LivePreview::start(QString* error)
{
    return server_.start(error);
}

void LivePreview::show(SharedPreviewPage page)
{
    server_.site().setPage(std::move(page));
    server_.reloadBrowsers();
}

QUrl LivePreview::pageAddress() const
{
    const SharedPreviewPage shown = page();
    if (!server_.isRunning() || !shown) {
        return QUrl();
    }
    return server_.addressOf(shown->sitePath());
}

QString LivePreview::forwardingPage(QString* error)
{
    const QUrl address = pageAddress();
    if (address.isEmpty()) {
        *error = QStringLiteral("The preview server does not run.");
        return QString();
    }
    return forwardingPages_.write(address, error);
}
