// Scriptel's main window against bare Qt doing the same work, measured side by side in one run:
//  - opening a 20 MB page against QPlainTextEdit::setPlainText of the same text;
//  - inserting a snippet into that page against inserting it into an empty document;
//  - start-up to the first shown window against a program that shows one QPlainTextEdit;
//  - the colours of HTML and JavaScript: opening, typing and snippet insertion with them against the same
//    without them, in the 20 MB page (too large to colour) and in a 600 KB page (coloured);
//  - a key typed into the 20 MB page while its snapshots are being written, against the same key with
//    recovery off; and, for reference, what copying the page's whole text for a snapshot would cost.

#include "BenchEditorSeams.h"
#include "DocumentCodec.h"
#include "EditorDialogs.h"
#include "Form2.h"
#include "PageHighlighter.h"
#include "RecoveryWatch.h"
#include "StartEditor.h"
#include "StartupSettings.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>

#include <memory>

namespace {

// A 20 MB page of ordinary HTML and script lines.
const QByteArray& bigPage()
{
    static const QByteArray page = [] {
        const QByteArray lines[] = {
            "<TR><TD CLASS=\"cell\">Row text with a <A HREF=\"page.htm\">link</A> in it</TD></TR>\n",
            "<SCRIPT LANGUAGE=\"JavaScript\">document.write(\"caf\xC3\xA9 \" + window.name);</SCRIPT>\n",
            "  if (document.forms.length > 0) { window.status = \"ready\"; }\n",
            "\n",
        };
        QByteArray bytes;
        bytes.reserve(20 * 1024 * 1024 + 200);
        for (int i = 0; bytes.size() < 20 * 1024 * 1024; ++i) {
            bytes.append(lines[i % 4]);
        }
        return bytes;
    }();
    return page;
}

// A page under the size above which the editor stops colouring, cut at a line end.
const QByteArray& mediumPage()
{
    static const QByteArray page = bigPage().left(bigPage().lastIndexOf('\n', 600 * 1024) + 1);
    return page;
}

struct PageFile
{
    QTemporaryDir dir;
    QString path;
    QString mediumPath;
    PageFile()
    {
        path = dir.filePath("big.htm");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bigPage());
        mediumPath = dir.filePath("medium.htm");
        QFile medium(mediumPath);
        medium.open(QIODevice::WriteOnly);
        medium.write(mediumPage());
    }
};

PageFile& pageFile()
{
    static PageFile file;
    return file;
}

enum class Page {
    Empty,
    Medium,
    Big,
};

// Opening a page, with or without colours; the colours' first pass runs in the event loop right after the
// page is in, so it is counted too.
void openPage(benchmark::State& state, Page page, bool coloured)
{
    BenchDialogs dialogs;
    setEditorDialogs(&dialogs);
    dialogs.file = page == Page::Big ? pageFile().path : pageFile().mediumPath;
    Form2 form;
    if (coloured) {
        new PageHighlighter(form.editingArea());
    }
    for (auto _ : state) {
        form.mnuopen_Click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.editingArea()->document()->characterCount());
    }
    setEditorDialogs(nullptr);
}

void BM_OpenPage_Form2(benchmark::State& state)
{
    openPage(state, Page::Big, false);
}
BENCHMARK(BM_OpenPage_Form2)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(openPage, Big20MB_Coloured, Page::Big, true)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(openPage, Medium_Plain, Page::Medium, false)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(openPage, Medium_Coloured, Page::Medium, true)->Unit(benchmark::kMillisecond)->Iterations(5);

// The share of opening that is reading and decoding the file.
void BM_OpenPage_ReadAndDecode(benchmark::State& state)
{
    for (auto _ : state) {
        DecodedDocument document;
        QString error;
        readDocumentFile(pageFile().path, &document, &error);
        benchmark::DoNotOptimize(document.text.size());
    }
}
BENCHMARK(BM_OpenPage_ReadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading a 300 MB page with CRLF line ends against the same page with LF: the line ends are turned into
// the editor's own in the same pass, so the two should cost about the same. Peak memory is the process's
// high-water mark during the read, above what it held before.
struct LargePage
{
    QTemporaryDir dir;
    QString lf;
    QString crlf;
    LargePage()
    {
        lf = dir.filePath("lf.htm");
        crlf = dir.filePath("crlf.htm");
        QFile lfFile(lf);
        QFile crlfFile(crlf);
        lfFile.open(QIODevice::WriteOnly);
        crlfFile.open(QIODevice::WriteOnly);
        QByteArray crlfPage = bigPage();
        crlfPage.replace("\n", "\r\n");
        for (qint64 written = 0; written < 300LL * 1024 * 1024; written += bigPage().size()) {
            lfFile.write(bigPage());
            crlfFile.write(crlfPage);
        }
    }
};

LargePage& largePage()
{
    static LargePage page;
    return page;
}

// Kilobytes of the process's resident high-water mark; writing 5 to clear_refs starts it again.
qint64 residentPeakKb(bool reset)
{
    if (reset) {
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
        }
    }
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

void readLargePage(benchmark::State& state, const QString& path)
{
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 before = residentPeakKb(true);
        DecodedDocument document;
        QString error;
        readDocumentFile(path, &document, &error);
        benchmark::DoNotOptimize(document.text.size());
        peak = std::max(peak, residentPeakKb(false) - before);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

void BM_Read300MB_Lf(benchmark::State& state)
{
    readLargePage(state, largePage().lf);
}
BENCHMARK(BM_Read300MB_Lf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Read300MB_CrLf(benchmark::State& state)
{
    readLargePage(state, largePage().crlf);
}
BENCHMARK(BM_Read300MB_CrLf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenPage_BareSetPlainText(benchmark::State& state)
{
    const QString text = QString::fromUtf8(bigPage());
    QPlainTextEdit edit;
    for (auto _ : state) {
        edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->characterCount());
    }
}
BENCHMARK(BM_OpenPage_BareSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(5);

// Puts the caret inside the script line of the next group of four lines, so that no line grows from one
// iteration to the next; starts again from the top near the end.
void caretToNextScriptLine(QPlainTextEdit* area, int* line)
{
    QTextCursor cursor(area->document()->findBlockByNumber(*line));
    *line += 4;
    if (*line >= area->document()->blockCount() - 4) {
        *line = 1;
    }
    cursor.movePosition(QTextCursor::NextWord);
    area->setTextCursor(cursor);
}

// One key typed into the editing area, as the window system delivers it.
void typeKey(QPlainTextEdit* area, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, text);
    QApplication::sendEvent(area, &press);
    QApplication::sendEvent(area, &release);
}

// One insertion per iteration, each into a document in the same state: the empty document is emptied
// again, and in the large page every insertion goes to a different line near the middle, so no line grows
// from one iteration to the next.
// The insertion is a snippet command or one typed key, with or without colours. The typed key goes to a
// line inside a script block, where it changes the colours of its line.
enum class Edit {
    Snippet,
    Key,
};

void editPage(benchmark::State& state, Page page, bool coloured, Edit edit)
{
    BenchDialogs dialogs;
    setEditorDialogs(&dialogs);
    dialogs.file = page == Page::Big ? pageFile().path : pageFile().mediumPath;
    Form2 form;
    QPlainTextEdit* area = form.editingArea();
    if (coloured) {
        new PageHighlighter(area);
    }
    if (page != Page::Empty) {
        form.mnuopen_Click();
        QCoreApplication::processEvents();
    }
    QAction* alert = form.action("mnualert");
    int line = (area->document()->blockCount() / 8) * 4 + 1; // the line inside <SCRIPT> of its group of four
    for (auto _ : state) {
        state.PauseTiming();
        if (page != Page::Empty) {
            caretToNextScriptLine(area, &line);
        } else {
            area->clear();
        }
        state.ResumeTiming();
        if (edit == Edit::Snippet) {
            alert->trigger();
        } else {
            typeKey(area, QStringLiteral("\""));
        }
    }
    setEditorDialogs(nullptr);
}

void BM_InsertSnippet_Into20MB(benchmark::State& state)
{
    editPage(state, Page::Big, false, Edit::Snippet);
}
BENCHMARK(BM_InsertSnippet_Into20MB)->Unit(benchmark::kMicrosecond)->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Snippet_Big20MB_Coloured, Page::Big, true, Edit::Snippet)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Snippet_Medium_Plain, Page::Medium, false, Edit::Snippet)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Snippet_Medium_Coloured, Page::Medium, true, Edit::Snippet)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_InsertSnippet_IntoEmpty(benchmark::State& state)
{
    editPage(state, Page::Empty, false, Edit::Snippet);
}
BENCHMARK(BM_InsertSnippet_IntoEmpty)->Unit(benchmark::kMicrosecond)->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Key_Big20MB_Plain, Page::Big, false, Edit::Key)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Key_Big20MB_Coloured, Page::Big, true, Edit::Key)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Key_Medium_Plain, Page::Medium, false, Edit::Key)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK_CAPTURE(editPage, Key_Medium_Coloured, Page::Medium, true, Edit::Key)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

// One key per iteration into the 20 MB page, each on another line inside a script block. With snapshots on,
// the next snapshot is asked for as soon as the last one is written, so that the writing thread is never
// idle while the keys come (in real typing there is one every few seconds): each key pays for keeping the
// text the snapshots are taken from, each snapshot for the text it shares with the thread, and the keys
// for what the thread takes from the processors meanwhile. The page stays unchanged with snapshots off.
enum class Snapshots {
    Off,
    Kept,     // the text they are taken from is kept up to date, but none is asked for
    Written,  // written one after the other
    EveryKey, // one asked for after every key: each key pays what asking for one costs the typing thread
};

void typeIntoLargePage(benchmark::State& state, Snapshots snapshots)
{
    BenchDialogs dialogs;
    setEditorDialogs(&dialogs);
    dialogs.file = pageFile().path;
    QTemporaryDir stateHome;
    Form2 form;
    QPlainTextEdit* area = form.editingArea();
    form.mnuopen_Click();
    QCoreApplication::processEvents();
    RecoveryWatch* watch =
        snapshots == Snapshots::Off ? nullptr : new RecoveryWatch(form, stateHome.filePath("scriptel"));
    int written = 0;
    bool writing = false;
    if (watch) {
        QObject::connect(watch, &RecoveryWatch::written, watch, [&](bool ok, const QString&) {
            written += ok;
            writing = false;
        });
    }
    int line = (area->document()->blockCount() / 8) * 4 + 1;
    for (auto _ : state) {
        state.PauseTiming();
        caretToNextScriptLine(area, &line);
        state.ResumeTiming();
        typeKey(area, QStringLiteral("q"));
        if ((snapshots == Snapshots::Written && !writing) || snapshots == Snapshots::EveryKey) {
            writing = true;
            watch->snapshotNow();
        }
        QCoreApplication::processEvents();
    }
    state.counters["snapshots_written"] = written;
    setEditorDialogs(nullptr);
}

BENCHMARK_CAPTURE(typeIntoLargePage, Key20MB_RecoveryOff, Snapshots::Off)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);
BENCHMARK_CAPTURE(typeIntoLargePage, Key20MB_TextKept, Snapshots::Kept)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);
BENCHMARK_CAPTURE(typeIntoLargePage, Key20MB_SnapshotsWritten, Snapshots::Written)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);
BENCHMARK_CAPTURE(typeIntoLargePage, Key20MB_SnapshotAskedEveryKey, Snapshots::EveryKey)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);

// For reference: a snapshot that took the page's text whole would cost the typing thread this much.
void BM_Snapshot20MB_CopyWholeText(benchmark::State& state)
{
    BenchDialogs dialogs;
    setEditorDialogs(&dialogs);
    dialogs.file = pageFile().path;
    Form2 form;
    form.mnuopen_Click();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        benchmark::DoNotOptimize(form.documentText().size());
    }
    setEditorDialogs(nullptr);
}
BENCHMARK(BM_Snapshot20MB_CopyWholeText)->Unit(benchmark::kMicrosecond)->Iterations(10);

// For reference: what Qt's own insertion costs in the same two documents, without the window around it.
void bareInsert(benchmark::State& state, bool bigDocument)
{
    QPlainTextEdit area;
    if (bigDocument) {
        area.setPlainText(QString::fromUtf8(bigPage()));
    }
    int line = area.document()->blockCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (bigDocument) {
            area.setTextCursor(QTextCursor(area.document()->findBlockByNumber(line++)));
        } else {
            area.clear();
        }
        state.ResumeTiming();
        area.textCursor().insertText(QStringLiteral("window.alert(msg)"));
    }
}

void BM_BareInsert_Into20MB(benchmark::State& state)
{
    bareInsert(state, true);
}
BENCHMARK(BM_BareInsert_Into20MB)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_BareInsert_IntoEmpty(benchmark::State& state)
{
    bareInsert(state, false);
}
BENCHMARK(BM_BareInsert_IntoEmpty)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Start-up as the user sees it: a new process, from its start to its first window on screen.
QString selfPath;

void startChild(benchmark::State& state, const char* which)
{
    for (auto _ : state) {
        QProcess child;
        child.start(selfPath, {QStringLiteral("--startup-child=%1").arg(QLatin1String(which))});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not start");
            break;
        }
    }
}

void BM_StartUp_ProcessScriptel(benchmark::State& state)
{
    startChild(state, "scriptel");
}
BENCHMARK(BM_StartUp_ProcessScriptel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_StartUp_ProcessBarePlainTextEdit(benchmark::State& state)
{
    startChild(state, "bare");
}
BENCHMARK(BM_StartUp_ProcessBarePlainTextEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same inside one running program: only the cost of building the windows.
void BM_StartUp_InProcessStartEditor(benchmark::State& state)
{
    MemoryStore store;
    for (auto _ : state) {
        EditorWindows windows = StartEditor(store);
        QApplication::processEvents();
        benchmark::DoNotOptimize(windows.main->isVisible());
    }
}
BENCHMARK(BM_StartUp_InProcessStartEditor)->Unit(benchmark::kMillisecond);

void BM_StartUp_InProcessBarePlainTextEdit(benchmark::State& state)
{
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(632, 415);
        edit.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.isVisible());
    }
}
BENCHMARK(BM_StartUp_InProcessBarePlainTextEdit)->Unit(benchmark::kMillisecond);

// The child's work: start as the program does, show the first window, let it be painted, end.
int runStartupChild(const QString& which)
{
    if (which == QLatin1String("scriptel")) {
        MemoryStore store;
        EditorWindows windows = StartEditor(store);
        QApplication::processEvents();
        return windows.main->isVisible() ? 0 : 1;
    }
    QPlainTextEdit edit;
    edit.resize(632, 415);
    edit.show();
    QApplication::processEvents();
    return edit.isVisible() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString child = QStringLiteral("--startup-child=");
    if (argc > 1 && QString::fromLocal8Bit(argv[1]).startsWith(child)) {
        return runStartupChild(QString::fromLocal8Bit(argv[1]).mid(child.size()));
    }
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
