// Feeds arbitrary bytes, read as a JSON answer, to an exchange-rate endpoint with rewrites, two
// joins through a compiled-in currency list, row picking and ordering. Every call must end and
// keep the value's promises: a list for a list shape, at most `limit` rows.
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/model/service_parts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting makes libFuzzer report the input as a crash and keep it.
[[noreturn]] void fail(const char* promise) {
    std::fprintf(stderr, "%s\n", promise);
    std::abort();
}

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

web::Endpoint rateEndpoint() {
    web::Endpoint endpoint;
    endpoint.id = QStringLiteral("rates");
    endpoint.answer.many = QStringLiteral("rates");
    endpoint.answer.one = QStringLiteral("rate");
    endpoint.answer.limit = 40;
    endpoint.answer.orderedBy = QMap<QString, QString>{{QStringLiteral("quote"), QStringLiteral("quotes")}};
    // The first rewrite names the members quote and rate, which the number, copy and label
    // rewrites after it refer to.
    endpoint.answer.rewrites = {web::AnswerRewrite::rowsFromMap(QStringLiteral("rates"), QStringLiteral("quote"),
                                                                QStringLiteral("rate")),
                                web::AnswerRewrite::number({QStringLiteral("rate")}),
                                web::AnswerRewrite::copy({{QStringLiteral("code"), QStringLiteral("quote")}}),
                                web::AnswerRewrite::templated(QStringLiteral("label"), QStringLiteral("{base}/{quote}")),
                                web::AnswerRewrite::drop({QStringLiteral("extra")}),
                                web::AnswerRewrite::position(QStringLiteral("rank"))};
    // The third join looks up quoteName, which the first one fills in, so it has to come after it.
    // Its table holds lists instead of objects, hence the index paths: EUR gives the name "Euro",
    // and that finds ["Euro","e"].
    endpoint.answer.joins = {
        {QStringLiteral("quote"), QStringLiteral("currencies"), QStringLiteral("iso_code"),
         {{QStringLiteral("quoteName"), QStringLiteral("name")}, {QStringLiteral("quoteSymbol"), QStringLiteral("symbol")}},
         QStringLiteral("quoteFlag")},
        {QStringLiteral("base"), QStringLiteral("currencies"), QStringLiteral("iso_code"),
         {{QStringLiteral("baseName"), QStringLiteral("name")}}, QStringLiteral("baseFlag")},
        {QStringLiteral("quoteName"), QStringLiteral("names"), QStringLiteral("[0]"), {{QStringLiteral("n"), QStringLiteral("[1]")}},
         std::nullopt}};
    web::Parameter pick;
    pick.key = QStringLiteral("bases");
    pick.location = web::ParameterLocation::rows;
    // Compares with each row's base; the wanted bases come from the value stored under the
    // parameter's key.
    pick.match = QStringLiteral("base");
    endpoint.parameters = {pick};
    return endpoint;
}

web::ServiceHooks hooks() {
    web::ServiceHooks made;
    // The currency rows are uneven: one lacks a symbol, one has a number as its code, one a null,
    // and the last is no object at all. Joins therefore meet missing and mistyped members whatever
    // the input is.
    made.bundled = [](const QString& endpoint) -> std::optional<JSONValue> {
        if (endpoint == QLatin1String("currencies"))
            return json(R"([{"iso_code":"USD","name":"US dollar","symbol":"$"},{"iso_code":"EUR","name":"Euro"},
                            {"iso_code":"straße","name":"Street"},{"iso_code":3.5},{"iso_code":null},7])");
        if (endpoint == QLatin1String("names")) return json(R"([["Euro","e"],["US dollar","d"]])");
        return std::nullopt;
    };
    // Only texts of exactly three UTF-16 units get a flag, so "eur" gives "EUR" and "euro" gives
    // nothing.
    made.flag = [](const QString& text) -> std::optional<QString> {
        if (text.size() != 3) return std::nullopt;
        return text.toUpper();
    };
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<JSONValue> answer = JSONValue::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Input that is no JSON is not a failure; there is simply nothing to check.
    if (!answer) return 0;
    // Built once, since the fuzzer calls this function many times in one process. The objects are
    // const, so no input can affect the next.
    static const web::Endpoint endpoint = rateEndpoint();
    static const web::ServiceHooks serviceHooks = hooks();
    // Wrong case, stray blanks, a number and a null are mixed in. The raw string leaves \t to the
    // JSON parser, which reads it as a tab.
    static const QMap<QString, JSONValue> values{{QStringLiteral("quotes"), json(R"(["usd","EUR",1,null])")},
                                                 {QStringLiteral("bases"), json(R"(["eur"," usd\t","3.5"])")}};

    const JSONValue value = endpoint.answerValue(*answer, serviceHooks, values);
    const std::optional<JSONValue::Array> rows = value.arrayValue();
    // Must come before the size checks, which dereference rows; fail does not return.
    if (!rows) fail("a list shape gives a list");
    // Has to match the limit set in rateEndpoint.
    if (rows->size() > 40) fail("the limit holds");
    // With no values given there are no bases to pick by, so this count is the upper bound for the
    // picked rows.
    const JSONValue all = endpoint.answerValue(*answer, serviceHooks, {});
    if (all.arrayValue()->size() < rows->size()) fail("picking never adds rows");
    const web::AnswerShape filled = endpoint.answer.filledIn(*rows);
    // This forty bounds the fields and is separate from the row limit, which happens to be equal.
    if (filled.fields.size() > 40) fail("at most forty fields are inferred");

    // A single shape takes the answer itself as its rows: the same steps, then the first row.
    static const web::Endpoint single = [] {
        web::Endpoint made = rateEndpoint();
        made.answer.single = true;
        return made;
    }();
    // Repeats the steps by hand, from the inside out: extract, finish, pick, order. Keep this
    // order in line with answerValue, because another one could put a different row first.
    const QList<JSONValue> singleRows = single.answer.orderRows(
        single.pickRows(single.answer.finishRows(single.answer.extractRows(*answer, serviceHooks)), values), values);
    const JSONValue first = single.answerValue(*answer, serviceHooks, values);
    // Without rows the single answer must be null; otherwise it must equal the first ordered row.
    if (singleRows.isEmpty() ? !first.isNull() : first != singleRows.first()) fail("a single shape gives its first row");
    return 0;
}
