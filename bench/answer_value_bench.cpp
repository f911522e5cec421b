// An endpoint's answer value for a 20,000-row exchange-rate answer with two joins over a
// compiled-in list of 165 currencies, against reading the same answer's bytes. Budget: the
// answer value at most 4 times the reading.
#include "ratio_reporter.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/model/service_parts.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 20000;
constexpr int currencyCount = 165;

// The first two letters write the index in base 26, so codes stay distinct below 676, well above
// the 165 used. Index 30 gives B, E and, from 210 % 26 = 2, C: "BEC".
QString code(int index) {
    return QString(QChar(u'A' + index / 26 % 26)) + QChar(u'A' + index % 26) + QChar(u'A' + (index * 7) % 26);
}

const JSONValue& currencies() {
    static const JSONValue list = [] {
        JSONValue::Array rows;
        for (int index = 0; index < currencyCount; ++index)
            rows.append(JSONValue::object({{"iso_code", code(index)},
                                           {"name", QStringLiteral("Currency %1").arg(index)},
                                           {"symbol", QString(QChar(0x00A4))}}));
        return JSONValue(rows);
    }();
    return list;
}

const QByteArray& answerBytes() {
    static const QByteArray bytes = [] {
        QByteArray text = R"({"date":"2024-05-01","rates":[)";
        // Bases cycle through the first 7 codes and quotes through all 165, so both joins meet the
        // same codes again and again. Quotes are lower-cased while iso_code in the list is upper
        // case, so the two differ in case.
        for (int index = 0; index < rowCount; ++index) {
            if (index > 0) text += ',';
            text += R"({"base":")" + code(index % 7).toLatin1() + R"(","quote":")" +
                    code(index % currencyCount).toLower().toLatin1() + R"(","rate":)" +
                    QByteArray::number(1.0 + index * 0.000123, 'f', 6) + R"(,"day":"2024-05-01"})";
        }
        return text + "]}";
    }();
    return bytes;
}

// The rows name must match the "rates" member written by answerBytes. Both joins refer to the same
// list and the same iso_code member, and differ in the row member they start from and the names
// they give the results.
web::Endpoint rateEndpoint() {
    web::Endpoint endpoint;
    endpoint.answer.many = QStringLiteral("rates");
    endpoint.answer.one = QStringLiteral("rate");
    endpoint.answer.rows = QStringLiteral("rates");
    endpoint.answer.joins = {
        {QStringLiteral("quote"), QStringLiteral("currencies"), QStringLiteral("iso_code"),
         {{QStringLiteral("quoteName"), QStringLiteral("name")}, {QStringLiteral("quoteSymbol"), QStringLiteral("symbol")}},
         QStringLiteral("quoteFlag")},
        {QStringLiteral("base"), QStringLiteral("currencies"), QStringLiteral("iso_code"),
         {{QStringLiteral("baseName"), QStringLiteral("name")}, {QStringLiteral("baseSymbol"), QStringLiteral("symbol")}},
         QStringLiteral("baseFlag")}};
    return endpoint;
}

void readAnswer(benchmark::State& state) {
    for (auto _ : state) {
        Result<JSONValue> value = JSONValue::fromData(answerBytes());
        benchmark::DoNotOptimize(value);
    }
}

void answerValue(benchmark::State& state) {
    const web::Endpoint endpoint = rateEndpoint();
    web::ServiceHooks hooks;
    // Ignores the name asked for and answers with the same list, so both joins get their
    // currencies from memory.
    hooks.bundled = [](const QString&) { return std::optional<JSONValue>(currencies()); };
    // Just upper-cases the text, which keeps the flag step cheap beside the joins being measured.
    hooks.flag = [](const QString& text) { return std::optional<QString>(text.toUpper()); };
    // Parsed once before the loop, so reading the bytes does not count towards this benchmark;
    // readAnswer measures that part.
    const JSONValue answer = *JSONValue::fromData(answerBytes());
    // Checks the result before timing: an answer that dropped rows would look fast. After
    // SkipWithError the timed loop does not run.
    if (endpoint.answerValue(answer, hooks, {}).arrayValue()->size() != rowCount) state.SkipWithError("rows lost");
    for (auto _ : state) {
        JSONValue value = endpoint.answerValue(answer, hooks, {});
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK(readAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(answerValue)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Divides the time of answerValue by that of readAnswer, so the limit of 4 is relative to the
    // same machine and the same answer bytes.
    RatioReporter reporter("answerValue", "readAnswer", "answer value / reading the bytes", 4);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
