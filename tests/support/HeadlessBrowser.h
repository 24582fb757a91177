#pragma once

// Debian's headless Chromium, driven over its DevTools protocol for the tests and benchmarks that need a
// real browser. The browser runs with a new empty profile, without network services of its own, and talks
// over a pair of pipes (--remote-debugging-pipe), so nothing else on the machine can reach it. Waiting for
// an answer runs the Qt event loop, so a server or editor in the same process goes on meanwhile.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <sys/types.h>

class HeadlessBrowser
{
public:
    // chromium-headless-shell, else chromium, from PATH; "" when neither is installed.
    static QString program();

    HeadlessBrowser() = default;
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Starts the browser with one blank page; false with the reason in *error.
    bool start(QString* error, int width = 1000, int height = 700);

    // One DevTools command to the page (or to the browser when `toBrowser`); its result, or nothing when
    // the browser answered with an error or not in time.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {}, bool toBrowser = false,
                                    int timeoutMs = 20000);

    // Opens the address in the page.
    bool navigate(const QUrl& url);
    // The value of a JavaScript expression in the page; undefined when it threw or could not run.
    QJsonValue evaluate(const QString& expression);
    // Evaluates the expression every few milliseconds until it is true; false when the time ran out.
    bool waitUntil(const QString& expression, int timeoutMs);
    // The page as a PNG picture.
    QByteArray screenshot();

private:
    bool send(const QJsonObject& message);
    std::optional<QJsonObject> receive(int timeoutMs);

    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    QByteArray pending_;
    int lastId_ = 0;
    QString session_;
    QTemporaryDir profile_;
};
