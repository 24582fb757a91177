#pragma once

// What makes a previewed page reload by itself: a small script that the server adds to each HTML page it
// serves (never to the page as saved). The script listens on the server's event stream and, on a
// "reload" event, reloads the page and then scrolls back to where it was. It stands in a script element
// of its own at the top of the page, before anything the page holds, so that nothing the user types (an
// unclosed comment or script element) can swallow it and no error in the page's own scripts can stop it.

#include <QByteArray>
#include <QString>

// The server's own addresses, below the secret segment. A site folder of that name is hidden behind them.
inline const QString kLiveReloadFolder = QStringLiteral("/.scriptel-live/");
inline const QString kLiveReloadScriptPath = QStringLiteral("/.scriptel-live/reload.js");
inline const QString kLiveReloadEventsPath = QStringLiteral("/.scriptel-live/events");

// The script's source; it finds the event stream beside its own address.
QByteArray liveReloadScript();

// The page with `<script async src="scriptAddress"></script>` added after its doctype (skipping a byte-order
// mark, blanks, comments and processing instructions before it), or at its very start when it has none,
// so that a page in standards mode stays in it. UTF-16 pages (by their byte-order mark) get the element in
// UTF-16.
QByteArray withLiveReloadScript(const QByteArray& page, const QString& scriptAddress);
