// The Live Preview, measured in one run:
//  - from a key typed into the main window's editing area to the new text in Chromium's DOM (the
//    preview reloads after a 100 ms pause in typing, so that pause is part of every figure), for a 100 KB
//    page; and to the new page in full at a client that fetches it as the browser does, for a 100 KB and
//    the 20 MB page, beside what Chromium alone needs to load that page; 20 keys each, the median and the
//    slowest reported;
//  - serving a .shtml page made of 200 includes against serving the same bytes from one flat file, the two
//    requests taken turn about over the same connection-per-request path, the ratio reported;
//  - what a pause costs the editor's own thread on the 20 MB page (handing the text to the server), against
//    one copy of the whole text.

#include "BenchEditorSeams.h"
#include "EditorDialogs.h"
#include "EditorTools.h"
#include "Form2.h"
#include "HeadlessBrowser.h"
#include "LivePreview.h"
#include "LivePreviewCommand.h"
#include "RawHttp.h"
#include "StartupSettings.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A page of about `size` bytes of ordinary paragraphs with links, that ends in an open paragraph, where
// the keys go.
QByteArray pageOf(qsizetype size)
{
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>Long page</title></head><body>\n";
    page.reserve(size + 100);
    for (int i = 0; page.size() < size; ++i) {
        page += "<p>Paragraph " + QByteArray::number(i) +
                " of a long page, with a <a href=\"page.htm\">link</a> in it.</p>\n";
    }
    return page + "<p id=\"typed\">";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The real main window (offscreen) with a page open, the caret at its end, and its Live Preview running.
struct PreviewedEditor
{
    QTemporaryDir dir;
    BenchDialogs dialogs;
    MemoryStore store;
    std::unique_ptr<Form2> form;
    int typed = 0;

    explicit PreviewedEditor(qsizetype pageSize, bool previewing = true)
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dialogs.file = dir.filePath("page.html");
        QFile file(dialogs.file);
        file.open(QIODevice::WriteOnly);
        file.write(pageOf(pageSize));
        file.close();
        setEditorDialogs(&dialogs);
        setStartupStore(&store);
        form = std::make_unique<Form2>();
        form->mnuopen_Click();
        QTextCursor end = form->editingArea()->textCursor();
        end.movePosition(QTextCursor::End);
        form->editingArea()->setTextCursor(end);
        if (previewing) {
            form->action("mnulivepreview")->trigger();
        }
    }
    ~PreviewedEditor()
    {
        form.reset();
        setEditorDialogs(nullptr);
        setStartupStore(nullptr);
    }

    LivePreview& preview() const { return form->tools()->livePreviewCommand()->preview(); }

    // One key, as the keyboard gives it to the editing area.
    void typeKey()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(form->editingArea(), &press);
        QApplication::sendEvent(form->editingArea(), &release);
        ++typed;
    }

    // The page's text as the browser would get it now ends in the keys typed.
    QByteArray typedEnd() const { return "<p id=\"typed\">" + QByteArray(typed, 'x'); }
};

void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void reportTimes(benchmark::State& state, const std::vector<double>& times)
{
    if (!times.empty()) {
        state.counters["median_ms"] = median(times);
        state.counters["slowest_ms"] = *std::max_element(times.begin(), times.end());
    }
}

// A key typed to the new text in Chromium's DOM.
void keyToBrowser(benchmark::State& state, qsizetype pageSize)
{
    PreviewedEditor editor(pageSize);
    HeadlessBrowser browser;
    QString error;
    if (!browser.start(&error) || !browser.navigate(editor.dialogs.shown) ||
        !browser.waitUntil("document.readyState === 'complete' && !!document.getElementById('typed')", 120000)) {
        state.SkipWithError(qPrintable("no browser: " + error));
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        editor.typeKey();
        const bool shown = browser.waitUntil(
            QString("document.getElementById('typed') && document.getElementById('typed').textContent.length === %1")
                .arg(editor.typed),
            60000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!shown) {
            state.SkipWithError("the typed text never reached the browser");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // Settled before the next key: loaded, and no reload left over.
        browser.waitUntil("document.readyState === 'complete'", 60000);
        runEvents(200);
    }
    reportTimes(state, times);
}
BENCHMARK_CAPTURE(keyToBrowser, Page100KB, 100 * 1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A key typed to the new page in full at a client that does what the browser's network side does: it hears
// the reload on the event stream and fetches the page. What the browser then needs to lay the page out is
// its own (see chromiumLoad).
void keyToPageBytes(benchmark::State& state, qsizetype pageSize)
{
    PreviewedEditor editor(pageSize);
    const quint16 port = editor.preview().server().port();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray page = editor.preview().pageAddress().path(QUrl::FullyEncoded).toLatin1();
    const QByteArray events = "/" + editor.preview().server().site().secret() + "/.scriptel-live/events";
    std::vector<double> times;
    for (auto _ : state) {
        QTcpSocket stream;
        stream.connectToHost(QHostAddress::LocalHost, port);
        stream.waitForConnected(5000);
        stream.write("GET " + events + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        QByteArray heard;
        while (!heard.contains("retry:") && stream.waitForReadyRead(5000)) {
            heard += stream.readAll();
        }
        QElapsedTimer clock;
        clock.start();
        editor.typeKey();
        heard.clear();
        while (!heard.contains("event: reload")) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            stream.waitForReadyRead(1);
            heard += stream.readAll();
        }
        const RawReply reply = rawExchange(port, rawGet(page, host), 60000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!reply.body.endsWith(editor.typedEnd())) {
            state.SkipWithError("the page did not hold the typed text");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        runEvents(150);
    }
    reportTimes(state, times);
}
BENCHMARK_CAPTURE(keyToPageBytes, Page100KB, 100 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(keyToPageBytes, Page20MB, 20 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// What Chromium alone needs to load the page from a file until its DOM holds the end of it: the floor under
// any key-to-DOM figure for that page.
void chromiumLoad(benchmark::State& state, qsizetype pageSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pageOf(pageSize));
    file.close();
    HeadlessBrowser browser;
    QString error;
    if (!browser.start(&error)) {
        state.SkipWithError(qPrintable("no browser: " + error));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        browser.navigate(QUrl::fromLocalFile(path));
        const bool loaded = browser.waitUntil("!!document.getElementById('typed')", 600000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!loaded) {
            state.SkipWithError("the page did not load");
            break;
        }
        browser.navigate(QUrl("about:blank"));
    }
}
BENCHMARK_CAPTURE(chromiumLoad, Page100KB, 100 * 1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(chromiumLoad, Page20MB, 20 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// A site with a .shtml page of 200 includes and a flat page of the very bytes it gives.
struct IncludeSite
{
    QTemporaryDir dir;
    LivePreview preview;
    QByteArray host;
    QByteArray secret;

    IncludeSite()
    {
        QDir(dir.path()).mkpath("inc");
        QByteArray page = "<!DOCTYPE html>\n<html><body>\n";
        for (int i = 0; i < 200; ++i) {
            const QByteArray name = "part" + QByteArray::number(i) + ".html";
            QFile part(dir.filePath("inc/" + QString::fromLatin1(name)));
            part.open(QIODevice::WriteOnly);
            part.write("<div class=\"part\"><h2>Part " + QByteArray::number(i) +
                       "</h2><p>Some words of the part, as a header or a menu would have them.</p></div>\n");
            page += "<!--#include virtual=\"/inc/" + name + "\" -->\n";
        }
        page += "</body></html>\n";
        write("page.shtml", page);
        write("edited.html", "");
        QString error;
        preview.start(&error);
        preview.show(std::make_shared<const PreviewPage>(dir.filePath("edited.html"), "Untitled.htm", "<p>edited</p>",
                                                         DocumentFormat()));
        host = "127.0.0.1:" + QByteArray::number(preview.server().port());
        secret = preview.server().site().secret();
        // The flat page holds what the includes make, without the reload script the server adds to both.
        const QByteArray processed = get("/page.shtml").body;
        settle();
        const QByteArray script = "<script async src=\"/" + secret + "/.scriptel-live/reload.js\"></script>";
        write("flat.html", QByteArray(processed).replace(script, ""));
    }
    // As in the editor, the watch takes up what was served (on this thread's event loop) before the next
    // answers.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    RawReply get(const QByteArray& path)
    {
        return rawExchange(preview.server().port(), rawGet("/" + secret + path, host));
    }
};

void BM_Serve_IncludesAgainstFlat(benchmark::State& state)
{
    IncludeSite site;
    if (site.get("/page.shtml").body != site.get("/flat.html").body) {
        state.SkipWithError("the two pages differ");
        return;
    }
    site.settle();
    double includes = 0;
    double flat = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(site.get("/page.shtml").body.size());
        includes += clock.nsecsElapsed();
        clock.restart();
        benchmark::DoNotOptimize(site.get("/flat.html").body.size());
        flat += clock.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["shtml_us"] = includes / n / 1000;
    state.counters["flat_us"] = flat / n / 1000;
    state.counters["ratio"] = includes / flat;
    state.counters["bytes"] = double(site.get("/flat.html").body.size());
}
BENCHMARK(BM_Serve_IncludesAgainstFlat)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The editor's share of a pause on the 20 MB page: the longest the editor's thread is busy at a time from a
// key to the page handed over (the kept text brought up to date, one copy, shared with the server from
// then on), which is the longest the next key could wait; against one copy of the whole text.
// The longest the editor's thread is busy at a time while it handles a key on the 20 MB page and, with the
// preview, until the page is handed over after the pause; without the preview over the same time. The
// longest slice is the longest the next key could wait.
void pauseLongestBusy(benchmark::State& state, bool previewing)
{
    PreviewedEditor editor(20 * 1024 * 1024, previewing);
    for (auto _ : state) {
        const SharedPreviewPage before = previewing ? editor.preview().page() : nullptr;
        qint64 longest = 0;
        QElapsedTimer wait;
        wait.start();
        QElapsedTimer slice;
        slice.start();
        editor.typeKey();
        for (;;) {
            longest = std::max(longest, slice.nsecsElapsed());
            const bool handedOver = previewing && editor.preview().page() != before;
            if (handedOver || wait.elapsed() > (previewing ? 5000 : 200)) {
                break;
            }
            slice.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        state.SetIterationTime(double(longest) / 1e9);
        runEvents(100);
    }
}
BENCHMARK_CAPTURE(pauseLongestBusy, Preview20MB, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(pauseLongestBusy, NoPreview20MB, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_Pause_CopyOfTheWhole20MBText(benchmark::State& state)
{
    QPlainTextEdit area;
    area.setPlainText(QString::fromUtf8(pageOf(20 * 1024 * 1024)));
    for (auto _ : state) {
        QString text = area.document()->toRawText();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_Pause_CopyOfTheWhole20MBText)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
