// HTML to plain text over 1 MB of hostile answers (unclosed comment openers, unclosed "<", bare
// "&") against 1 MB of ordinary HTML. Budget: each at most 3 times the ordinary HTML. Run it with
// the regular-expression JIT on and again with QT_ENABLE_REGEXP_JIT=0.
#include "ratio_reporter.h"
#include "WidgetDataWeb/answers/answer_conventions.h"

#include <benchmark/benchmark.h>

namespace {

// Counts UTF-16 units, not bytes: a text of this length holds 2 MiB, which is why plainText
// multiplies by the size of QChar.
constexpr qsizetype megabyte = 1 << 20;

QString filled(const QString& unit) {
    // The division rounds down, so one more copy guarantees enough text to cut. The 7-character
    // comment unit gives 149796 + 1 copies, 1048579 characters, cut to 1048576.
    QString text = unit.repeated(megabyte / unit.size() + 1);
    text.truncate(megabyte);
    return text;
}

const QString& ordinaryHtml() {
    static const QString text = filled(QStringLiteral(
        "<div class=\"story\"><p>Prices in Z\u00FCrich rose 2.5 % &ndash; the <b>highest</b> since 2008 "
        "&amp; more.<br/>Caf\u00E9s , shops and <a href=\"https://example.com/a?b=1&amp;c=2\">bakeries</a> "
        "said so .</p>\n  <!-- figure --><ul><li>One &#x2026;</li><li>Two&nbsp;&gt; three</li></ul></div>\n"));
    return text;
}

// The text arrives already built, so filling it is outside the timed loop and the figures cover
// the conversion alone.
void plainText(benchmark::State& state, const QString& text) {
    for (auto _ : state) {
        QString result = web::AnswerConventions::plainText(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void ordinary(benchmark::State& state) { plainText(state, ordinaryHtml()); }
// The unit ends in "->", and no run of copies ever forms "-->", so each opener lacks a closer.
// Searching to the end of the text from every opener would make the time quadratic.
void unclosedComments(benchmark::State& state) { plainText(state, filled(QStringLiteral("<!--a->"))); }
void unclosedTags(benchmark::State& state) { plainText(state, filled(QStringLiteral("<"))); }
void bareAmpersands(benchmark::State& state) { plainText(state, filled(QStringLiteral("&"))); }

BENCHMARK(ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK(unclosedComments)->Unit(benchmark::kMillisecond);
BENCHMARK(unclosedTags)->Unit(benchmark::kMillisecond);
BENCHMARK(bareAmpersands)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The benchmark names given here and below must match the function names registered with
    // BENCHMARK above.
    RatioReporter reporter("unclosedComments", "ordinary", "unclosed \"<!--a->\" / ordinary HTML", 3);
    reporter.addRatio("unclosedTags", "ordinary", "unclosed \"<\" / ordinary HTML", 3);
    reporter.addRatio("bareAmpersands", "ordinary", "bare \"&\" / ordinary HTML", 3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
