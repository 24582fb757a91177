#pragma once

// The pages that send the browser on to the preview's address. The address carries the secret, and a
// browser's command line can be read by every user of the machine; so the browser is started on one of
// these pages instead: a file that only its owner can read, in a folder that only its owner can enter.
//
// The folder is $XDG_RUNTIME_DIR/scriptel when the runtime folder is the user's own (a real folder owned
// by the user that nobody else may enter), otherwise scriptel-preview in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache); never a shared folder such as /tmp. It is made with mode 0700 and each
// page with mode 0600, whatever the umask; a folder that is a link, is someone else's or lets others in
// is not used.

#include <QString>
#include <QStringList>
#include <QUrl>

class ForwardingPages
{
public:
    ForwardingPages() = default;
    // Removes the pages this object wrote.
    ~ForwardingPages();
    ForwardingPages(const ForwardingPages&) = delete;
    ForwardingPages& operator=(const ForwardingPages&) = delete;

    // Writes a new page that forwards to `address` and answers its path; on failure "" with the reason
    // in *error. Pages left behind by copies of the program that no longer run are removed on the way.
    QString write(const QUrl& address, QString* error);

    // The private folder the pages go in, made if need be; "" with the reason when there is none.
    static QString folder(QString* error);

    // The page's HTML.
    static QByteArray pageFor(const QUrl& address);

private:
    QStringList written_;
};
