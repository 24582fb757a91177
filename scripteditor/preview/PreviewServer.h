#pragma once

// The preview's HTTP server, on libmicrohttpd: it listens on 127.0.0.1 only, on a port the system picks,
// and answers from one thread of its own that never blocks on a client (a client that sends its request
// slowly, or never finishes it, holds nothing up and is dropped after a quiet spell). What it answers is
// PreviewSite's; this class carries requests and answers and keeps the live reload streams open.
//
// The editor's thread only hands over pages and asks for reloads; neither waits for the server.

#include "PreviewSite.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class PreviewServer : public QObject
{
    Q_OBJECT
public:
    // Makes a new secret (128 random bits) for this run; the server does not listen yet.
    explicit PreviewServer(QObject* parent = nullptr);
    // Stops the server: its port is closed when this returns.
    ~PreviewServer() override;

    // Starts listening; false with the reason in *error when it cannot.
    bool start(QString* error);
    // Closes the port and every connection; the streams end. Nothing happens when it is not running.
    void stop();
    bool isRunning() const;
    // The port it listens on; 0 when not running.
    quint16 port() const;

    PreviewSite& site() { return *site_; }
    const PreviewSite& site() const { return *site_; }

    // The full address of a site path: "http://127.0.0.1:<port>/<secret>/page.shtml".
    QUrl addressOf(const QString& sitePath) const;

    // Tells every page open in a browser to reload.
    void reloadBrowsers();
    // How many pages listen for reloads now (the streams a closed page left are only noticed at the next
    // reload).
    int listeningPages() const;

signals:
    // Files an answer was made from that the watch should take up (again), by their real paths: those no
    // earlier answer used, and those that changed since. Sent from the server's thread; a receiver in
    // another thread gets it queued.
    void filesServed(const QStringList& realPaths);

private:
    struct Daemon;
    std::unique_ptr<PreviewSite> site_;
    std::unique_ptr<Daemon> daemon_;
};
