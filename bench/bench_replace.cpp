// Replace All on a 20 MB page with 100,000 matches, side by side with what bare Qt does to get the same page
// into the editing area: QString::replace on the page's text and one setPlainText of the result (which,
// unlike Replace All, cannot be undone).
//
// expression:0: "cat" to "dog", ignoring case, against QString::replace of the same, ignoring case.
// expression:1: "c(a|o)t" to "d\1g", against QString::replace with the same QRegularExpression.
// Compared by: scripts/compare-benchmarks.sh bench_replace BM_ReplaceAll/expression:0/iterations:1
//     BM_QStringReplaceAndSetPlainText/expression:0/iterations:1 (on one line)
// Every iteration starts from the page as opened (set while the clock is stopped).

#include "BenchHost.h"
#include "ReplaceCommands.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

constexpr int kMatches = 100'000;

// About 20 MB of ordinary page lines; exactly kMatches of them, spread evenly, hold "cat" where the others
// hold "dog".
QString makePage()
{
    const QString lines[] = {
        QStringLiteral("<TR><TD CLASS=\"item\">Order %1</TD><TD>The %2 was shipped to the warehouse on time</TD></TR>"),
        QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">document.write(\"Visitor %2 number \" + count%1)</SCRIPT>"),
        QStringLiteral("<P>Markers and keys of the %2 are kept in the unique table of row %1, see the index.</P>"),
    };
    auto line = [&](int n, const char* word) { return lines[n % 3].arg(n).arg(QLatin1String(word)) + u'\n'; };
    constexpr qsizetype kSize = 20 * 1024 * 1024;
    int count = 0;
    for (qsizetype size = 0; size < kSize; ++count) {
        size += line(count, "dog").size();
    }
    QString page;
    page.reserve(kSize + 200);
    for (int n = 0; n < count; ++n) {
        const bool match = qint64(n + 1) * kMatches / count > qint64(n) * kMatches / count;
        page += line(n, match ? "cat" : "dog");
    }
    return page;
}

struct Fixture
{
    Fixture() : page(makePage()) {}
    const QString page;
    BenchHost host;
    ReplaceCommands commands{host};
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

ReplaceRequest requestFor(bool expression)
{
    ReplaceRequest request;
    request.what = expression ? QStringLiteral("c(a|o)t") : QStringLiteral("cat");
    request.with = expression ? QStringLiteral("d\\1g") : QStringLiteral("dog");
    request.options.regularExpression = expression;
    return request;
}

void BM_ReplaceAll(benchmark::State& state)
{
    Fixture& f = fixture();
    const ReplaceRequest request = requestFor(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        f.host.area->setPlainText(f.page);
        state.ResumeTiming();
        const QString said = f.commands.replaceAll(request);
        if (said != QStringLiteral("%1 replaced").arg(kMatches)) {
            state.SkipWithError(qPrintable(QStringLiteral("Replace All said: ") + said));
        }
    }
}

void BM_QStringReplaceAndSetPlainText(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool expression = state.range(0) != 0;
    const QRegularExpression pattern(QStringLiteral("c(a|o)t"), QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::MultilineOption |
                                                                    QRegularExpression::UseUnicodePropertiesOption);
    for (auto _ : state) {
        state.PauseTiming();
        f.host.area->setPlainText(f.page);
        QString text = f.page;
        text.detach();
        state.ResumeTiming();
        if (expression) {
            text.replace(pattern, QStringLiteral("d\\1g"));
        } else {
            text.replace(QStringLiteral("cat"), QStringLiteral("dog"), Qt::CaseInsensitive);
        }
        f.host.area->setPlainText(text);
    }
}

void applyKinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("expression")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

BENCHMARK(BM_ReplaceAll)->Apply(applyKinds);
BENCHMARK(BM_QStringReplaceAndSetPlainText)->Apply(applyKinds);
