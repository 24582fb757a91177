#pragma once

// Showing a page in the desktop's web browser. A local page handed to the desktop's opener goes to
// whatever program is associated with its file type, often a text editor, and the opener reports success
// as soon as it has started; so the browser is looked for directly, in this order:
//  1. the desktop's handler for web addresses (x-scheme-handler/https, then http, as xdg-mime tells it);
//  2. the system's x-www-browser;
//  3. the commands of $BROWSER (separated by ':', "%s" standing for the address).

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

struct BrowserCommand
{
    QString program;
    QStringList arguments;
    friend bool operator==(const BrowserCommand&, const BrowserCommand&) = default;
};

// The commands that would show `url`, in the order they are tried; empty when there is no browser.
QList<BrowserCommand> webBrowserCommands(const QUrl& url, const QProcessEnvironment& environment);

// Starts the first of those commands that can be started; false when none could.
bool openInWebBrowser(const QUrl& url,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The arguments of a desktop entry's Exec line with its field codes filled in for `url`; the address is
// added at the end when the line names no place for it.
QStringList desktopExecArguments(const QString& exec, const QUrl& url);
