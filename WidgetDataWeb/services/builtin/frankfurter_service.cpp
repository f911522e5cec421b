// The exchange-rate service value: five endpoints, their parameters, shapes, joins and styles.
#include "WidgetDataWeb/services/builtin/frankfurter.h"

#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/model/currency_flags.h"
#include "WidgetDataWeb/model/parameter_lookup.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/service_building.h"
#include "WidgetDataWeb/services/service.h"

namespace web::frankfurter {

namespace {

using builtin::field;
using builtin::presets;
using Kind = AnswerFieldKind;

const QString currencyText = QStringLiteral("A currency's three-letter code (ISO 4217): USD, EUR, JPY.");
// The day every sample in this file is stamped with or ends on, fixed so that previews don't
// change from one day to the next.
const QString sampleDay = QStringLiteral("2026-10-16");

// Tells a currency parameter where its choices come from: the rows of the "currencies" endpoint,
// with "iso_code" as the value sent. The ID has to match the one given in `endpoints()`, and the
// member names those in `currencySchema()`. Built once and copied into each parameter.
const ParameterLookup& currencyLookup() {
    static const ParameterLookup lookup = [] {
        ParameterLookup made;
        made.endpointID = QStringLiteral("currencies");
        made.value = QStringLiteral("iso_code");
        made.title = {QStringLiteral("name")};
        made.subtitle = {QStringLiteral("iso_code")};
        made.mark = QStringLiteral("symbol");
        made.noun = QStringLiteral("currency");
        made.many = QStringLiteral("currencies");
        made.suggested = {"USD", "EUR", "GBP", "JPY", "CHF", "CAD", "AUD", "CNY", "INR", "MXN", "BRL", "KRW"};
        made.live = true;
        return made;
    }();
    return lookup;
}

// A required, lower-cased currency code with the currency lookup.
Parameter currency(QString key, QString name, ParameterLocation location, JSONValue fallback,
                   QString documentation = currencyText) {
    // The `true` makes the code required, and the empty braces leave out presets, since the
    // choices come from the lookup set below.
    Parameter made = builtin::parameter(std::move(key), std::move(name), location, ParameterType::string(), true,
                                        std::move(fallback), {}, std::move(documentation));
    made.lookup = currencyLookup();
    made.lowercased = true;
    return made;
}

// Starts from `currency()` to keep its lookup, lower-casing and required flag, then turns the
// single code into a list. The key is fixed because the "rates" endpoint orders its rows by
// "quotes" and the history heading names it.
Parameter quotes(JSONValue fallback, qint64 most, QString documentation) {
    Parameter made = currency(QStringLiteral("quotes"), QStringLiteral("To"), ParameterLocation::query,
                              std::move(fallback), std::move(documentation));
    // Replaces the plain string type that `currency()` set; without this the parameter would take
    // one code only.
    made.type = ParameterType::array(ParameterType::string(), ArrayStyle::comma);
    made.maximumCount = most;
    return made;
}

// The default is one "$" name standing for a whole list, whereas the history endpoint passes an
// array holding a single "$" name.
const Parameter& quotesToday() {
    static const Parameter made =
        quotes("$popularCurrencies", 30, QStringLiteral("The currencies to show the rate of, in this order."));
    return made;
}

// Optional and without a default. The first preset carries an empty value, which stands for the
// blend, so only "ecb" names a provider. Shared by the four rate endpoints; "currencies" doesn't
// take it.
const Parameter& providers() {
    static const Parameter made = builtin::parameter(
        "providers", "Rates from", ParameterLocation::query, ParameterType::string(), false, std::nullopt,
        presets({{JSONValue(), "Frankfurter"}, {"ecb", "European Central Bank"}}),
        "Frankfurter's blend of central banks (the default), or the European Central Bank's own reference rates.");
    return made;
}

// Turns error answers into readable text: the message is looked for under "message" and "error",
// then matched against the patterns. "invalid currency: XYZ" becomes "Frankfurter doesn't know
// “XYZ”", with `$1` as the captured code; the space after the colon may be missing.
const ResponseMapping& mapping() {
    static const ResponseMapping made{
        std::nullopt,
        {QStringLiteral("message"), QStringLiteral("error")},
        {{QStringLiteral("invalid currency: ?(.+)"), QStringLiteral("Frankfurter doesn't know “$1”")},
         {QStringLiteral("not found"), QStringLiteral("Frankfurter has no rates for that")}},
        std::nullopt};
    return made;
}

const QList<ResponseField>& rateSchema() {
    static const QList<ResponseField> schema{
        {"date", ResponseField::Kind::string, "The day of the rate (yyyy-MM-dd).", {}},
        {"base", ResponseField::Kind::string, "The currency it's from.", {}},
        {"quote", ResponseField::Kind::string, "The currency it's to.", {}},
        {"rate", ResponseField::Kind::number, "How much one of base is in quote.", {}},
    };
    return schema;
}

const QList<ResponseField>& currencySchema() {
    static const QList<ResponseField> schema{
        {"iso_code", ResponseField::Kind::string, "Three-letter code.", {}},
        {"iso_numeric", ResponseField::Kind::string, {}, {}},
        {"name", ResponseField::Kind::string, {}, {}},
        {"symbol", ResponseField::Kind::string, {}, {}},
        {"start_date", ResponseField::Kind::string, "First day with rates.", {}},
        {"end_date", ResponseField::Kind::string, "Latest day with rates.", {}},
    };
    return schema;
}

// The ten fields a rate row can show. Only "quote", "rate", "base" and "date" are in the answer
// itself; the names, symbols and flags are filled in by `rateJoins()` and have to use the same
// keys as there.
const QList<AnswerField>& rateFields() {
    static const QList<AnswerField> fields = [] {
        AnswerField rate = field("rate", "Rate", Kind::rate);
        // The unit differs from row to row, so it is read from the row. For USD to EUR the rate is
        // in EUR, the quote; turned round, it is in USD, the base. The symbols follow the same
        // rule.
        rate.unitFrom = QStringLiteral("quote");
        rate.flippedUnitFrom = QStringLiteral("base");
        rate.symbolFrom = QStringLiteral("quoteSymbol");
        rate.flippedSymbolFrom = QStringLiteral("baseSymbol");
        return QList<AnswerField>{
            field("quoteFlag", "Flag", Kind::flag),
            field("quote", "Currency", Kind::currency),
            field("quoteName", "Currency name", Kind::text),
            field("quoteSymbol", "Symbol", Kind::text),
            rate,
            field("base", "From", Kind::currency),
            field("baseName", "From name", Kind::text),
            field("baseSymbol", "From symbol", Kind::text),
            field("baseFlag", "From flag", Kind::flag),
            field("date", "Date", Kind::date),
        };
    }();
    return fields;
}

// Looks up both sides of a row in the "currencies" answer by "iso_code". For a USD to EUR row, the
// first join finds EUR and copies its "name" to "quoteName" and its "symbol" to "quoteSymbol"; the
// second does the same for USD. The last member is the key that receives the flag, which
// `currencySchema()` doesn't list.
const QList<AnswerJoin>& rateJoins() {
    static const QList<AnswerJoin> joins{
        {"quote", "currencies", "iso_code", {{"quoteName", "name"}, {"quoteSymbol", "symbol"}},
         QStringLiteral("quoteFlag")},
        {"base", "currencies", "iso_code", {{"baseName", "name"}, {"baseSymbol", "symbol"}},
         QStringLiteral("baseFlag")},
    };
    return joins;
}

// What the four rate endpoints have in common: "rate" as the number, the same fields and the same
// joins. `title`, `date` and `series` are field keys, not display text; `many` and `one` are the
// nouns for the rows.
AnswerShape rateShape(bool single, QString many, QString one, QString title, std::optional<QString> date,
                      std::optional<QString> series) {
    AnswerShape shape;
    shape.single = single;
    shape.many = std::move(many);
    shape.one = std::move(one);
    shape.title = std::move(title);
    shape.number = QStringLiteral("rate");
    shape.date = std::move(date);
    shape.series = std::move(series);
    shape.fields = rateFields();
    shape.joins = rateJoins();
    return shape;
}

// Wraps `builtin::getEndpoint` and replaces the standard response mapping with the one above. Each
// result starts with the rate schema, so an endpoint with other rows has to set its own.
// Parameters, answer and sample are left to the caller.
Endpoint endpoint(QString id, QString name, QString summary, QString symbol, QString path) {
    Endpoint made = builtin::getEndpoint(std::move(id), std::move(name), std::move(summary), std::move(symbol),
                                         std::move(path));
    made.responseMapping = mapping();
    made.responseSchema = rateSchema();
    return made;
}

// Builds a list sample with one row for each pair, in the order given, in the array form that the
// list endpoints answer with.
JSONValue rows(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    JSONValue::Array made;
    for (const auto& [from, to] : pairs) made.append(sampleRow(from, to, sampleDay));
    return JSONValue(std::move(made));
}

// The IDs given here are referred to as plain text elsewhere: "currencies" by the lookup and the
// joins, the other four by `styles()`. Renaming one means changing those places as well.
QList<Endpoint> endpoints() {
    Endpoint rates = endpoint("rates", "Exchange rates", "From one currency to several", "list.bullet", "/rates");
    rates.parameters = {currency("base", "From", ParameterLocation::query, "$phoneCurrency"), quotesToday(),
                        providers()};
    rates.answer = rateShape(false, "rates", "rate", "quote", QStringLiteral("date"), QStringLiteral("quote"));
    // Ties the row field "quote" to the parameter "quotes", so rows follow the order of the chosen
    // currencies: with GBP before EUR, the GBP row comes first.
    rates.answer.orderedBy = QMap<QString, QString>{{"quote", "quotes"}};
    rates.sample = rows({{"USD", "EUR"}, {"USD", "GBP"}, {"USD", "JPY"}, {"USD", "CHF"}, {"USD", "CAD"}});

    Endpoint pairs = endpoint("pairs", "Currency pairs", "Up to 10 pairs, each with its own From",
                              "arrow.left.arrow.right", "/rate/{from}/{to}");
    // Kept outside the fan-out, so one choice of provider covers all the pairs.
    pairs.parameters = {providers()};
    // The path answers one pair, so a list of pairs takes a request for each, with that pair's
    // "from" and "to" filled into the path. The limit of 10 is also stated in the summary above,
    // so the two change together.
    pairs.fanOut = FanOut{"pairs", "pair",
                          {currency("from", "From", ParameterLocation::path, "USD"),
                           currency("to", "To", ParameterLocation::path, "EUR")},
                          10,
                          JSONValue("$popularPairs")};
    pairs.answer = rateShape(false, "pairs", "pair", "quote", std::nullopt, std::nullopt);
    pairs.sample = rows({{"USD", "EUR"}, {"EUR", "GBP"}, {"GBP", "JPY"}});

    // Uses the same path as "pairs", but with "from" and "to" as ordinary parameters, so there is
    // one request and one row.
    Endpoint rate = endpoint("rate", "One rate", "From one currency to another", "equal.circle", "/rate/{from}/{to}");
    rate.parameters = {currency("from", "From", ParameterLocation::path, "$phoneCurrency"),
                       currency("to", "To", ParameterLocation::path, "$firstPopularCurrency"), providers()};
    // `single` is true because the answer is one object, not an array; the sample is therefore a
    // bare row and doesn't go through `rows()`.
    rate.answer = rateShape(true, "rates", "rate", "quote", std::nullopt, std::nullopt);
    rate.sample = sampleRow("USD", "EUR", sampleDay);

    Endpoint history =
        endpoint("history", "Rate history", "How a rate moved, day by day", "chart.xyaxis.line", "/rates");
    // Shares the path "/rates" with the first endpoint; adding a first day is what makes it a
    // history. Here "from" is that day, not a currency as in "rate", and the currency converted
    // from is "base". The default "30 days ago" is relative text and equals one of the presets.
    // "group" has no default, which means one rate a day.
    history.parameters = {
        currency("base", "From", ParameterLocation::query, "$phoneCurrency"),
        quotes(JSONValue::array({"$firstPopularCurrency"}), 6,
               QStringLiteral("The currencies to follow; several make several lines.")),
        builtin::parameter("from", "Period", ParameterLocation::query, ParameterType::date(), true, "30 days ago",
                           presets({{"7 days ago", "7 days"},
                                    {"30 days ago", "30 days"},
                                    {"3 months ago", "3 months"},
                                    {"1 year ago", "1 year"},
                                    {"5 years ago", "5 years"}}),
                           "The first day, worked out on every fetch."),
        builtin::parameter("group", "Step", ParameterLocation::query,
                           ParameterType::enumeration({QStringLiteral("week"), QStringLiteral("month")}), false,
                           std::nullopt, presets({{JSONValue(), "By day"}, {"week", "By week"}, {"month", "By month"}}),
                           "One rate a day (the default), a week or a month."),
        providers(),
    };
    // Titled by date, since the currency repeats on each day. The series splits the rows by
    // currency: two currencies over 30 days give 60 rows and two lines.
    history.answer = rateShape(false, "days", "day", "date", QStringLiteral("date"), QStringLiteral("quote"));
    history.sample = sampleSeries("USD", {QStringLiteral("EUR")}, 30, sampleDay, 1);

    Endpoint list = endpoint("currencies", "Currencies", "Every currency, with its name and symbol", "globe",
                             "/currencies");
    // Replaces the rate schema set by `endpoint()`. The answer below is also filled in by hand,
    // since these rows have no rate for `rateShape()` to point at.
    list.responseSchema = currencySchema();
    list.answer.many = QStringLiteral("currencies");
    list.answer.one = QStringLiteral("currency");
    list.answer.title = QStringLiteral("iso_code");
    list.answer.fields = {
        field("flag", "Flag", Kind::flag),
        field("iso_code", "Currency", Kind::currency),
        field("name", "Name", Kind::text),
        field("symbol", "Symbol", Kind::text),
        field("start_date", "Rates since", Kind::date),
        field("end_date", "Latest rates", Kind::date),
        field("iso_numeric", "Number code", Kind::text),
    };
    // Joins the list to itself and copies no members; its only purpose is to fill "flag" from each
    // row's own code.
    list.answer.joins = {AnswerJoin{"iso_code", "currencies", "iso_code", {}, QStringLiteral("flag")}};
    list.sample = currencies();
    return {rates, pairs, rate, history, list};
}

// Each style's last argument is an endpoint ID from `endpoints()`. "currencies" has no style, as
// it serves the lookup and the joins.
QList<StartingStyle> styles() {
    StartingStyle rates = builtin::style("rates", "Exchange rates", "Your currency in four others",
                                         StartingStyle::Kind::list, "rates");
    // Matches "four others" in the summary, so the two change together.
    rates.rows = 4;
    rates.rowStyle = QStringLiteral("line");
    StartingStyle pairs =
        builtin::style("pairs", "Currency pairs", "Any pairs, side by side", StartingStyle::Kind::list, "pairs");
    pairs.rows = 3;
    pairs.rowStyle = QStringLiteral("line");
    StartingStyle one = builtin::style("oneRate", "One rate", "One big number", StartingStyle::Kind::value, "rate");
    one.number = QStringLiteral("rate");
    // The names in braces are parameter keys of the style's endpoint: "from" and "to" for "rate",
    // "base" and "quotes" for the history below.
    one.heading = QStringLiteral("1 {from} in {to}");
    one.symbol = true;
    one.decimals = 4;
    one.updated = true;
    StartingStyle history = builtin::style("history", "Rate history", "The last 30 days, as a line",
                                           StartingStyle::Kind::chart, "history");
    history.number = QStringLiteral("rate");
    // "30 days" is fixed text that agrees with the default of the history's "from" parameter; a
    // new default there needs a new heading here.
    history.heading = QStringLiteral("{base} → {quotes} · 30 days");
    history.change = true;
    return {rates, pairs, one, history};
}

}  // namespace

// Endpoints and styles don't depend on `addresses`, so they are built on the first call and copied
// into each service. Only the documentation and base URLs differ between calls.
Service service(const BuiltInAddresses& addresses) {
    static const QList<Endpoint> shared = endpoints();
    static const QList<StartingStyle> sharedStyles = styles();
    Service made;
    made.id = QStringLiteral("frankfurter");
    made.name = QStringLiteral("Frankfurter");
    made.title = QStringLiteral("Exchange rates");
    made.summary = QStringLiteral("Today's rates for 160+ currencies, pairs, and their history back to 1999.");
    made.tint = QStringLiteral("#30D158");
    made.symbol = QStringLiteral("dollarsign.arrow.circlepath");
    made.documentationURL = addresses.frankfurterDocumentation;
    made.baseURL = addresses.frankfurterAPI;
    made.auth = ServiceAuth::none();
    made.credit = QStringLiteral("Rates: Frankfurter");
    made.terms = QStringLiteral(
        "Free for commercial use, no key, no quotas. Mid-market rates (Frankfurter's blend of central banks), daily; "
        "not for trading.");
    made.endpoints = shared;
    made.words.styles = QStringLiteral("Exchange rates by Frankfurter · real rates");
    made.words.real = QStringLiteral("with today's real rates");
    made.words.examples = QStringLiteral("Exchange rates, currency pairs, a rate's history");
    made.words.chart = QStringLiteral("A rate's history day by day, or today's rates side by side.");
    made.words.noPie =
        QStringLiteral("A pie needs parts of a whole, which rates aren't, so these draw as lines or bars.");
    made.styles = sharedStyles;
    // The hooks are plain functions with no captured state, so copies of the service can share
    // them.
    made.hooks.sample = sample;
    made.hooks.bundled = bundled;
    made.hooks.flag = CurrencyFlags::flag;
    return made;
}

// Calls the overload above once; the reference stays valid for the rest of the program.
const Service& service() {
    static const Service shared = service(BuiltInAddresses::build());
    return shared;
}

}  // namespace web::frankfurter
