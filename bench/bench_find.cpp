// Find Next on a 20 MB page whose only match is at its very end, side by side with QTextDocument::find
// over the same document, for a plain, a whole-word and a case-sensitive search.
//
// FindNext_warm: Find Next pressed again on an unchanged document.
// FindNext_afterEdit: a character was typed and deleted at the start of the page since the last search.
// FirstFind: the first search of a session, which takes the page's plain text whole.

#include "BenchHost.h"
#include "EditorTools.h"
#include "TextSearch.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

const QString kNeedle = QStringLiteral("uniqueMarker");

// About 20 MB of ordinary page text with the one match in its last line.
QString makePage()
{
    const QString lines[] = {
        QStringLiteral("<TR><TD CLASS=\"item\">Order %1</TD><TD>Shipped to the warehouse on time</TD></TR>"),
        QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">document.write(\"Visitor number \" + count%1)</SCRIPT>"),
        QStringLiteral("<P>Markers and keys are kept in the unique table of row %1, see the index.</P>"),
    };
    QString page;
    page.reserve(20 * 1024 * 1024 + 200);
    int n = 0;
    while (page.size() < 20 * 1024 * 1024) {
        page += lines[n % 3].arg(n);
        page += u'\n';
        ++n;
    }
    page += QStringLiteral("<P>") + kNeedle + QStringLiteral("</P>");
    return page;
}

struct Fixture
{
    Fixture()
    {
        host.area->setPlainText(makePage());
        needleAt = host.area->document()->characterCount() - 1 - 4 - kNeedle.size();
    }
    BenchHost host;
    EditorTools tools{host};
    int needleAt = 0;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

QTextDocument::FindFlags documentFlags(int options)
{
    QTextDocument::FindFlags flags;
    if (options & TextSearch::WholeWord) {
        flags |= QTextDocument::FindWholeWords;
    }
    if (options & TextSearch::MatchCase) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    return flags;
}

void putCaretAtStart(QPlainTextEdit* area)
{
    QTextCursor cursor(area->document());
    area->setTextCursor(cursor);
}

void BM_QTextDocumentFind(benchmark::State& state)
{
    Fixture& f = fixture();
    const int options = int(state.range(0));
    for (auto _ : state) {
        const QTextCursor found = f.host.area->document()->find(kNeedle, 0, documentFlags(options));
        if (found.selectionStart() != f.needleAt) {
            state.SkipWithError("QTextDocument::find missed the match");
        }
    }
}

void runFindNext(benchmark::State& state, bool afterEdit)
{
    Fixture& f = fixture();
    const int options = int(state.range(0));
    QPlainTextEdit* area = f.host.area;
    putCaretAtStart(area);
    f.tools.startFind(kNeedle, false, options, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        if (afterEdit) {
            QTextCursor edit(area->document());
            edit.insertText(QStringLiteral(" "));
            edit.deletePreviousChar();
        }
        putCaretAtStart(area);
        state.ResumeTiming();
        f.tools.findNext();
        if (area->textCursor().selectionStart() != f.needleAt) {
            state.SkipWithError("Find Next missed the match");
        }
    }
}

void BM_FindNext_warm(benchmark::State& state)
{
    runFindNext(state, false);
}

void BM_FindNext_afterEdit(benchmark::State& state)
{
    runFindNext(state, true);
}

// The first search of a session, when the plain text is not yet at hand and is copied whole.
void BM_FirstFind(benchmark::State& state)
{
    Fixture& f = fixture();
    const int options = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto tools = std::make_unique<EditorTools>(f.host);
        putCaretAtStart(f.host.area);
        state.ResumeTiming();
        tools->startFind(kNeedle, false, options, nullptr);
        state.PauseTiming();
        if (f.host.area->textCursor().selectionStart() != f.needleAt) {
            state.SkipWithError("Find missed the match");
        }
        tools.reset();
        state.ResumeTiming();
    }
}

void applyOptions(benchmark::internal::Benchmark* b)
{
    b->ArgName("options")->Arg(TextSearch::NoOption)->Arg(TextSearch::WholeWord)->Arg(TextSearch::MatchCase);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_QTextDocumentFind)->Apply(applyOptions);
BENCHMARK(BM_FindNext_warm)->Apply(applyOptions);
BENCHMARK(BM_FindNext_afterEdit)->Apply(applyOptions);
BENCHMARK(BM_FirstFind)->Apply(applyOptions);
