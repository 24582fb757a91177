/*
 * Supplies the browser script that reloads a previewed page and splices a script element for it
 * into the page's bytes. The splice works out the encoding from the byte-order mark, searches only
 * the first part of the page for the doctype, and copies everything around the insertion
 * unchanged. The position is found in characters and then converted back to a byte offset, which
 * is where the encodings differ.
 */
#include "LiveReload.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// How far into a page the doctype is looked for.
constexpr qsizetype kHeadLength = 64 * 1024;

// Where the script element goes in the page's first characters: after the doctype, or 0.
qsizetype insertionPoint(QStringView head)
{
    // Each turn skips blanks and then one comment or processing instruction, until a doctype or
    // anything else settles the answer. For "<!doctype html><p>" the ">" is at 14 and the result
    // is 15.
    qsizetype i = 0;
    const qsizetype n = head.size();
    for (;;) {
        while (i < n && head[i].isSpace()) {
            ++i;
        }
        const QStringView rest = head.sliced(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            // The search starts after the four opening characters, so their own dashes cannot
            // serve as the closing ones.
            const qsizetype end = head.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0) {
                return 0;
            }
            i = end + 3;
        } else if (rest.startsWith(QLatin1String("<?"))) {
            const qsizetype end = head.indexOf(QLatin1Char('>'), i + 2);
            if (end < 0) {
                return 0;
            }
            i = end + 1;
        } else if (rest.startsWith(QLatin1String("<!doctype"), Qt::CaseInsensitive)) {
            const qsizetype end = head.indexOf(QLatin1Char('>'), i);
            return end < 0 ? 0 : end + 1;
        } else {
            // Also reached when the text runs out, as an empty rest matches none of the prefixes.
            return 0;
        }
    }
}

} // namespace

QByteArray liveReloadScript()
{
    // The position is kept per path and query in sessionStorage and removed as soon as it is read,
    // so it is applied once. Storage errors are caught, so the reload still happens without it.
    // The stream's address is resolved against the script's own, which replaces "reload.js" with
    // "events".
    return QByteArrayLiteral(
        R"js(// Scriptel Live Preview: reloads the page when it changes, and keeps its scroll position.
(function () {
    "use strict";
    var key = "scriptel-live-preview:" + location.pathname + location.search;
    try {
        var kept = JSON.parse(sessionStorage.getItem(key));
        sessionStorage.removeItem(key);
        if (kept) {
            var restore = function () { window.scrollTo(kept[0], kept[1]); };
            if (document.readyState === "complete") {
                restore();
            } else {
                window.addEventListener("load", restore);
            }
        }
    } catch (e) {
    }
    var events = new EventSource(new URL("events", document.currentScript.src));
    events.addEventListener("reload", function () {
        try {
            sessionStorage.setItem(key, JSON.stringify([window.scrollX, window.scrollY]));
        } catch (e) {
        }
        events.close();
        location.reload();
    });
})();
)js");
}

QByteArray withLiveReloadScript(const QByteArray& page, const QString& scriptAddress)
{
    // Loaded without holding the page up: the page shows as soon as it is parsed, and its load event waits
    // for the script, which puts the scroll position back then.
    const QString element = QStringLiteral("<script async src=\"%1\"></script>").arg(scriptAddress.toHtmlEscaped());
    qsizetype markLength = 0;
    // Stays unset for pages handled byte by byte, with or without a UTF-8 mark.
    std::optional<QStringConverter::Encoding> wide;
    if (page.startsWith("\xEF\xBB\xBF")) {
        markLength = 3;
    } else if (page.startsWith("\xFF\xFE")) {
        markLength = 2;
        wide = QStringConverter::Utf16LE;
    } else if (page.startsWith("\xFE\xFF")) {
        markLength = 2;
        wide = QStringConverter::Utf16BE;
    }
    const QByteArrayView head =
        QByteArrayView(page).sliced(markLength).first(std::min(kHeadLength, page.size() - markLength));
    QByteArray out;
    // Two bytes for each character of the element is what UTF-16 needs.
    out.reserve(page.size() + 2 * element.size());
    if (wide) {
        QStringDecoder decode(*wide, QStringConverter::Flag::Stateless);
        // Each UTF-16 unit is two bytes: a doctype ending at 15 after the 2-byte mark gives 2 + 2
        // * 15 = 32.
        const qsizetype at = markLength + 2 * insertionPoint(QString(decode(head)));
        QStringEncoder encode(*wide, QStringConverter::Flag::Stateless);
        out.append(page.first(at)).append(QByteArray(encode(element))).append(QByteArrayView(page).sliced(at));
    } else {
        // Every byte as one character: the positions found are byte positions.
        const qsizetype at = markLength + insertionPoint(QString::fromLatin1(head));
        out.append(page.first(at)).append(element.toUtf8()).append(QByteArrayView(page).sliced(at));
    }
    return out;
}
