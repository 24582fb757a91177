#pragma once

// One editor's live preview: the server (started on first use, stopped with this object), the watch on
// the files it served and the pages that send the browser to it. The editor hands it the page after each
// pause in typing; every browser showing a page then reloads it, and so it does when a file the page used
// changes on disk.

#include "ForwardingPages.h"
#include "PreviewPage.h"
#include "PreviewServer.h"
#include "ServedFilesWatch.h"

#include <QObject>
#include <QUrl>

class LivePreview : public QObject
{
    Q_OBJECT
public:
    // How long typing or changes on disk must pause before browsers reload.
    static constexpr int kPauseMs = 100;

    explicit LivePreview(QObject* parent = nullptr);
    ~LivePreview() override;

    // Starts the server if it does not run yet; false with the reason in *error when it cannot.
    bool start(QString* error);
    bool isRunning() const { return server_.isRunning(); }

    // Serves this page from now on and reloads the browsers showing the preview.
    void show(SharedPreviewPage page);
    SharedPreviewPage page() const { return server_.site().page(); }

    // The preview address of the page being shown; empty while the server does not run.
    QUrl pageAddress() const;
    // A private page that forwards the browser to pageAddress(); "" with the reason in *error.
    QString forwardingPage(QString* error);

    PreviewServer& server() { return server_; }
    const ServedFilesWatch& watch() const { return watch_; }

private:
    PreviewServer server_;
    ServedFilesWatch watch_;
    ForwardingPages forwardingPages_;
};
