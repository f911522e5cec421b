/*
 * Checks the Frankfurter exchange-rate service: the compiled-in currency list and sample rates,
 * the series built from them, and the stored definitions of endpoints, fields, joins and styles.
 * Sample answers depend on the current calendar, which is state shared by the whole process, so
 * the tests that ask for them by endpoint use a fixture that sets the calendar and clears it
 * afterwards. The definition tests share one service built from made-up addresses. Expected rates
 * are exact, because the samples are rounded to five significant digits.
 */
#include "WidgetDataWeb/services/builtin/frankfurter.h"

#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/widget_calendar.h"
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <tuple>

namespace frankfurter_test {

namespace {

namespace frankfurter = web::frankfurter;

// The text must be valid JSON, because the parse result is dereferenced unchecked.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

Instant at(const char* iso) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

// Reads a key that has to be there: neither this helper nor the next one checks for a missing
// value, so they are meant for rows whose shape is already known.
QString text(const JSONValue& record, const char* key) { return *record.objectValue()->value(key).scalarText(); }
double rate(const JSONValue& record) { return *record.objectValue()->value("rate").doubleValue(); }

// No answer and an answer that isn't a list both become an empty list, so a count check fails
// cleanly. Tests that go on to index the rows assert the size first.
JSONValue::Array records(const std::optional<JSONValue>& answer) {
    return answer ? answer->arrayValue().value_or(JSONValue::Array{}) : JSONValue::Array{};
}

// Pins the current calendar to UTC for each test, since the samples take today's date from it.
class FrankfurterSamples : public ::testing::Test {
protected:
    void SetUp() override {
        WidgetCalendar::setCurrentForTesting(
            WidgetCalendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2));
    }
    // Clears the override even when a test has replaced it with its own calendar, so no zone leaks
    // into the tests that run later.
    void TearDown() override { WidgetCalendar::setCurrentForTesting(std::nullopt); }
    // Noon on the day that closes most rows of the currency list, so the sample dates and the list
    // agree.
    const Instant now = at("2026-10-16T12:00:00Z");
};

TEST(Frankfurter, CurrencyListHoldsTheTellingRows) {
    const QList<QStringList>& rows = frankfurter::currencyRows();
    ASSERT_EQ(rows.size(), 165);
    EXPECT_EQ(rows.first()[0], "AED");
    EXPECT_EQ(rows.last()[0], "ZWG");
    QStringList codes;
    QStringList withoutNumber;
    QStringList late;
    for (const QStringList& row : rows) {
        // Six cells per row: code, number, name, symbol, first day and last day. The size is
        // asserted because the last cell is read right after.
        ASSERT_EQ(row.size(), 6);
        codes.append(row[0]);
        if (row[1].isEmpty()) withoutNumber.append(row[0]);
        // Just two last days are allowed: 36 rows end on the 15th, so the other 129 of the 165 end
        // on the 16th.
        if (row[5] == "2026-10-15") late.append(row[0]);
        else EXPECT_EQ(row[5], "2026-10-16");
        // A code without a sample rate would read as 0 and fail here, so adding a currency means
        // adding its rate as well.
        EXPECT_TRUE(frankfurter::sampleRates().value(row[0]) > 0) << row[0].toStdString();
    }
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    // The rates have to cover the same codes as the list, no more and no fewer, in the same sorted
    // order.
    EXPECT_EQ(frankfurter::sampleRates().keys(), codes);
    EXPECT_EQ(withoutNumber, (QStringList{"CMD", "CNH", "GGP", "IMP", "JEP"}));
    EXPECT_EQ(late.size(), 36);
    // Finds a row by its code. The result is dereferenced unchecked, so only codes known to be in
    // the list may be asked for.
    const auto row = [&rows](const char* code) {
        return *std::find_if(rows.begin(), rows.end(), [code](const QStringList& r) { return r[0] == code; });
    };
    EXPECT_EQ(row("AED"), (QStringList{"AED", "784", "United Arab Emirates Dirham", "د.إ", "1996-04-11", "2026-10-16"}));
    EXPECT_EQ(row("CMD"), (QStringList{"CMD", "", "COMESA Dollar", "", "1998-01-01", "2026-10-16"}));
    EXPECT_EQ(row("XAU"), (QStringList{"XAU", "959", "Gold (Troy Ounce)", "oz t", "1999-01-05", "2026-10-16"}));
    EXPECT_EQ(row("XCG"), (QStringList{"XCG", "532", "Caribbean Guilder", "Cg", "2025-03-31", "2026-10-15"}));
    EXPECT_EQ(row("XDR")[2], "Special Drawing Rights");
    EXPECT_EQ(row("XDR")[3], "SDR");
    for (const char* metal : {"XAG", "XAU", "XPD", "XPT"}) EXPECT_EQ(row(metal)[3], "oz t");

    const JSONValue::Array answer = *frankfurter::currencies().arrayValue();
    ASSERT_EQ(answer.size(), 165);
    // Index 28 is a currency with neither number nor symbol. Both keys are still written, with
    // empty text, so each record has the same shape.
    EXPECT_EQ(answer[28], json(R"({"iso_code": "CMD", "iso_numeric": "", "name": "COMESA Dollar", "symbol": "",
                                   "start_date": "1998-01-01", "end_date": "2026-10-16"})"));
    EXPECT_EQ(frankfurter::bundled("currencies"), frankfurter::currencies());
    // Only "currencies", in exactly this spelling, has a bundled answer.
    for (const char* other : {"rates", "Currencies", ""}) EXPECT_FALSE(frankfurter::bundled(other)) << other;
}

TEST(Frankfurter, SampleRates) {
    // Codes are matched in any case. An unknown code counts as 1, the same as the dollar, so ABC
    // to EUR gives the rate of USD to EUR. Large rates are rounded too: 1762000 has five
    // significant digits, not five decimals.
    const struct {
        const char* from;
        const char* to;
        double rate;
    } cases[] = {
        {"USD", "EUR", 0.89178}, {"usd", "eur", 0.89178}, {"EUR", "GBP", 0.84531}, {"GBP", "JPY", 209.78},
        {"EUR", "EUR", 1},       {"USD", "ABC", 1},       {"ABC", "EUR", 0.89178}, {"USD", "IRR", 1762000},
    };
    for (const auto& c : cases) EXPECT_EQ(frankfurter::sampleRate(c.from, c.to), c.rate) << c.from << c.to;
    // The digits are counted from the first non-zero one, so 0.891784 keeps five decimals while
    // 158.1449 keeps only two.
    EXPECT_EQ(frankfurter::fiveSignificant(0.891784), 0.89178);
    EXPECT_EQ(frankfurter::fiveSignificant(158.1449), 158.14);
    EXPECT_EQ(frankfurter::sampleRow("usd", "eur", "2026-10-16"),
              json(R"({"date": "2026-10-16", "base": "USD", "quote": "EUR", "rate": 0.89178})"));
}

TEST(Frankfurter, SeriesMeetsTheFiguresOfItsDays) {
    // The arguments are the base, the quotes, the number of days, the last day and the step. The
    // last day is included, so 30 days up to 16 October begin on 17 September, 29 days earlier.
    const JSONValue::Array daily = *frankfurter::sampleSeries("USD", {"EUR"}, 30, "2026-10-16", 1).arrayValue();
    ASSERT_EQ(daily.size(), 30);
    EXPECT_EQ(text(daily[0], "date"), "2026-09-17");
    EXPECT_EQ(rate(daily[0]), 0.88628);
    EXPECT_EQ(text(daily[1], "date"), "2026-09-18");
    EXPECT_EQ(rate(daily[1]), 0.88638);
    EXPECT_EQ(rate(daily[28]), 0.89167);
    EXPECT_EQ(text(daily[29], "date"), "2026-10-16");
    EXPECT_EQ(rate(daily[29]), 0.89178);

    // Steps are counted from the first day: 0, 7, 14, 21 and 28 give five dates, times two quotes
    // makes 10 rows. The last date is therefore 15 October, not the 16th. Quotes of the same date
    // stand next to each other.
    const JSONValue::Array weekly = *frankfurter::sampleSeries("USD", {"EUR", "GBP"}, 30, "2026-10-16", 7).arrayValue();
    ASSERT_EQ(weekly.size(), 10);
    EXPECT_EQ(text(weekly[0], "date"), "2026-09-17");
    // Equal to the first daily rate above, so a rate belongs to its date and doesn't change with
    // the step.
    EXPECT_EQ(rate(weekly[0]), 0.88628);
    EXPECT_EQ(text(weekly[1], "quote"), "GBP");
    EXPECT_EQ(rate(weekly[1]), 0.75543);
    EXPECT_EQ(text(weekly[9], "date"), "2026-10-15");

    // A last day that can't be read falls back to 16 October, as the first date shows. A step of
    // 30 within 30 days leaves only that first date.
    const JSONValue::Array monthly = *frankfurter::sampleSeries("USD", {"EUR"}, 30, "bad", 30).arrayValue();
    ASSERT_EQ(monthly.size(), 1);
    EXPECT_EQ(text(monthly[0], "date"), "2026-09-17");
    EXPECT_TRUE(frankfurter::sampleSeries("USD", {"EUR"}, 0, "2026-10-16", 1).arrayValue()->isEmpty());
}

TEST_F(FrankfurterSamples, HookWithoutValues) {
    const JSONValue::Array rates = records(frankfurter::sample("rates", {}, now));
    ASSERT_EQ(rates.size(), 3);
    EXPECT_EQ(text(rates[2], "quote"), "JPY");
    EXPECT_EQ(text(rates[0], "date"), "2026-10-16");
    // Without pairs the answer is an empty list, which is different from having no answer at all,
    // as for "currencies" at the end of this test.
    EXPECT_EQ(frankfurter::sample("pairs", {}, now), JSONValue(JSONValue::Array{}));
    EXPECT_EQ(frankfurter::sample("rate", {}, now), frankfurter::sampleRow("USD", "EUR", "2026-10-16"));
    const JSONValue::Array history = records(frankfurter::sample("history", {}, now));
    ASSERT_EQ(history.size(), 30);
    EXPECT_EQ(rate(history.last()), 0.89178);
    EXPECT_EQ(text(history.first(), "date"), "2026-09-17");
    EXPECT_FALSE(frankfurter::sample("currencies", {}, now));
}

TEST_F(FrankfurterSamples, HookReadsTheRequestsValues) {
    // The grouping words are matched with their case, so "Month" and "WEEK" fall back to daily
    // rows. A start in the future still gives 2 days, a start 10 years back stops at 1900, and an
    // unreadable one gives the usual 30. From 1 to 16 October is 16 days counting both ends, or 32
    // rows with two quotes.
    const struct {
        const char* endpoint;
        const char* values;
        qsizetype count;
    } cases[] = {
        {"history", R"({"group": "week"})", 5},
        {"history", R"({"group": "month"})", 1},
        {"history", R"({"group": "Month"})", 30},
        {"history", R"({"group": "WEEK"})", 30},
        {"history", R"({"from": "in 3 days"})", 2},
        {"history", R"({"from": "10 years ago"})", 1900},
        {"history", R"({"from": "2026-10-01"})", 16},
        {"history", R"({"from": "not a day"})", 30},
        {"history", R"({"quotes": ["EUR", "GBP"], "from": "2026-10-01"})", 32},
        {"rates", R"({"quotes": "EUR,GBP"})", 3},
        {"rates", R"({"quotes": ["EUR", {"x": 1}, "GBP"]})", 2},
        {"pairs", R"({"pairs": [{"from": "EUR", "to": "GBP"}, {"from": "EUR"}, {"from": {"a": 1}, "to": "USD"},
                                {"from": 840, "to": "EUR"}]})", 2},
    };
    // Quotes that come as one text and not as a list are ignored in favour of the three defaults,
    // while a list loses only its unusable entries. A pair needs both sides as plain values, and
    // the number 840 counts as one.
    for (const auto& c : cases) {
        const QMap<QString, JSONValue> values = *json(c.values).objectValue();
        EXPECT_EQ(records(frankfurter::sample(c.endpoint, values, now)).size(), c.count) << c.endpoint << c.values;
    }
    const JSONValue::Array pairs = records(frankfurter::sample(
        "pairs", *json(R"({"pairs": [{"from": 840, "to": "eur"}]})").objectValue(), now));
    ASSERT_EQ(pairs.size(), 1);
    // The number is used as its text and the other side is put in upper case, so the row looks
    // like one from a live request.
    EXPECT_EQ(text(pairs[0], "base"), "840");
    EXPECT_EQ(text(pairs[0], "quote"), "EUR");
}

TEST_F(FrankfurterSamples, HookKeepsToTheLimitsOfALiveRequest) {
    JSONValue::Array quotes;
    JSONValue::Array pairs;
    // Far more entries than allowed, all alike. Equal entries aren't merged, so the counts below
    // show the limits alone.
    for (int i = 0; i < 10000; ++i) {
        quotes.append("EUR");
        pairs.append(JSONValue::object({{"from", "USD"}, {"to", "EUR"}}));
    }
    const QMap<QString, JSONValue> many{{"quotes", JSONValue(quotes)}, {"pairs", JSONValue(pairs)},
                                        {"from", "2020-01-01"}};
    // The limits are those in the endpoint definitions: 30 quotes for rates, 10 pairs and 6 quotes
    // for history. The start in 2020 lies about 2480 days back, so the 1900-day limit applies to
    // each of the 6 quotes.
    EXPECT_EQ(records(frankfurter::sample("rates", many, now)).size(), 30);
    EXPECT_EQ(records(frankfurter::sample("pairs", many, now)).size(), 10);
    EXPECT_EQ(records(frankfurter::sample("history", many, now)).size(), 6 * 1900);
}

TEST_F(FrankfurterSamples, TodayIsTheDayInTheCalendarsZone) {
    // Replaces the fixture's UTC calendar for this test. 20:00 UTC is already 05:00 the next
    // morning in Tokyo, so today is the 17th.
    WidgetCalendar::setCurrentForTesting(WidgetCalendar(QCalendar(), QTimeZone(QByteArrayLiteral("Asia/Tokyo")), 2));
    const JSONValue::Array rates = records(frankfurter::sample("rates", {}, at("2026-10-16T20:00:00Z")));
    EXPECT_EQ(text(rates[0], "date"), "2026-10-17");
}

// Built once and kept for the whole run, which lets the tests hold references into it. The
// addresses are filled by position, so a member added to or moved within that struct changes what
// each text means.
const web::Service& rates() {
    static const web::Service service = frankfurter::service(
        web::BuiltInAddresses{"https://rates.test/v2", "https://rates-docs.test", "https://q.test", "https://q.test/d", "",
                              "https://f1db.test", "racing.test", ""});
    return service;
}

// Collects the keys through allParameters, so for "pairs" the from and to of each pair are listed
// as well.
QStringList parameterKeys(const web::Endpoint& endpoint) {
    QStringList keys;
    for (const web::Parameter& parameter : endpoint.allParameters()) keys.append(parameter.key);
    return keys;
}

TEST(FrankfurterService, StoredKeysInTheirOrder) {
    const web::Service& service = rates();
    EXPECT_EQ(service.baseURL, "https://rates.test/v2");
    EXPECT_EQ(service.documentationURL, "https://rates-docs.test");
    EXPECT_EQ(service.examplesText(), "Exchange rates, currency pairs, a rate's history");
    EXPECT_EQ(service.offeredEndpoints().size(), 5);
    const struct {
        const char* endpoint;
        QStringList parameters;
        const char* path;
    } cases[] = {
        {"rates", {"base", "quotes", "providers"}, "/rates"},
        {"pairs", {"providers", "from", "to"}, "/rate/{from}/{to}"},
        {"rate", {"from", "to", "providers"}, "/rate/{from}/{to}"},
        {"history", {"base", "quotes", "from", "group", "providers"}, "/rates"},
        {"currencies", {}, "/currencies"},
    };
    // The loop reads both lists up to a fixed 5, so the size has to be certain before it starts.
    ASSERT_EQ(service.endpoints.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        const web::Endpoint& endpoint = service.endpoints[i];
        EXPECT_EQ(endpoint.id, cases[i].endpoint);
        EXPECT_EQ(parameterKeys(endpoint), cases[i].parameters) << cases[i].endpoint;
        EXPECT_EQ(endpoint.path, cases[i].path);
        EXPECT_TRUE(symbols::has(endpoint.symbol)) << endpoint.symbol.toStdString();
    }
    EXPECT_TRUE(symbols::has(service.symbol));
    QStringList styles;
    for (const web::StartingStyle& style : service.styles) styles.append(style.id);
    EXPECT_EQ(styles, (QStringList{"rates", "pairs", "oneRate", "history"}));

    const web::Endpoint history = *service.endpoint("history");
    // The default is a token inside a list, to be replaced by a currency when the starting values
    // are resolved.
    EXPECT_EQ(history.parameter("quotes")->defaultValue, JSONValue::array({"$firstPopularCurrency"}));
    EXPECT_EQ(history.parameter("quotes")->maximumCount, 6);
    EXPECT_EQ(service.endpoint("rates")->parameter("quotes")->maximumCount, 30);
    EXPECT_EQ(service.endpoint("pairs")->fanOut->limit, 10);
    EXPECT_EQ(service.endpoint("pairs")->fanOut->defaultValue, JSONValue("$popularPairs"));
    EXPECT_TRUE(service.endpoint("rate")->parameter("from")->lowercased);
    EXPECT_EQ(history.sample.arrayValue()->size(), 30);
    EXPECT_EQ(service.endpoint("currencies")->sample, frankfurter::currencies());
    EXPECT_EQ(service.endpoint("rates")->answer.orderedBy, (QMap<QString, QString>{{"quote", "quotes"}}));

    // The template's {quotes} takes only the first of the two currencies, so GBP doesn't appear in
    // the heading.
    const std::optional<QString> heading = service.style("history")->filledHeading(
        {{"base", "EUR"}, {"quotes", JSONValue::array({"USD", "GBP"})}});
    EXPECT_EQ(heading, "EUR → USD · 30 days");
    EXPECT_EQ(service.style("oneRate")->filledHeading({{"from", "GBP"}, {"to", "USD"}}), "1 GBP in USD");
}

TEST(FrankfurterService, StoredFieldsJoinsAndStyles) {
    const web::Service& service = rates();
    const auto keys = [](const web::AnswerShape& shape) {
        QStringList made;
        for (const web::AnswerField& field : shape.fields) made.append(field.key);
        return made;
    };
    // One order of fields serves all four rate endpoints, and a position in it is used further
    // down.
    const QStringList rateFields{"quoteFlag", "quote", "quoteName", "quoteSymbol", "rate",
                                 "base", "baseName", "baseSymbol", "baseFlag", "date"};
    for (const char* endpoint : {"rates", "pairs", "rate", "history"}) {
        const web::AnswerShape shape = service.endpoint(endpoint)->answer;
        EXPECT_EQ(keys(shape), rateFields) << endpoint;
        ASSERT_EQ(shape.joins.size(), 2);
        EXPECT_EQ(shape.joins[0].key, "quote");
        // Each entry maps the new key in the row to the column of the currency list it is copied
        // from.
        EXPECT_EQ(shape.joins[0].take, (QMap<QString, QString>{{"quoteName", "name"}, {"quoteSymbol", "symbol"}}));
        EXPECT_EQ(shape.joins[0].flag, "quoteFlag");
        EXPECT_EQ(shape.joins[1].key, "base");
        EXPECT_EQ(shape.joins[1].flag, "baseFlag");
    }
    // Index 4 is "rate" in the order above. Its unit comes from the quote currency and, when the
    // rate is flipped, from the base, with the symbols changing over in the same way.
    const web::AnswerField rate = service.endpoint("rates")->answer.fields[4];
    EXPECT_EQ(std::tuple(rate.unitFrom, rate.flippedUnitFrom, rate.symbolFrom, rate.flippedSymbolFrom),
              std::tuple(std::optional<QString>("quote"), std::optional<QString>("base"),
                         std::optional<QString>("quoteSymbol"), std::optional<QString>("baseSymbol")));
    const web::AnswerShape currencies = service.endpoint("currencies")->answer;
    EXPECT_EQ(keys(currencies), (QStringList{"flag", "iso_code", "name", "symbol", "start_date", "end_date", "iso_numeric"}));
    ASSERT_EQ(currencies.joins.size(), 1);
    // The list is joined on its own code just to gain a flag, so no columns are taken over.
    EXPECT_EQ(std::tuple(currencies.joins[0].key, currencies.joins[0].match, currencies.joins[0].flag),
              std::tuple(QString("iso_code"), QString("iso_code"), std::optional<QString>("flag")));
    EXPECT_TRUE(currencies.joins[0].take.isEmpty());

    const struct {
        const char* id;
        const char* endpoint;
        std::optional<qint64> rows;
        std::optional<QString> heading;
    } styles[] = {
        {"rates", "rates", 4, std::nullopt},
        {"pairs", "pairs", 3, std::nullopt},
        {"oneRate", "rate", std::nullopt, "1 {from} in {to}"},
        {"history", "history", std::nullopt, "{base} → {quotes} · 30 days"},
    };
    for (const auto& c : styles) {
        const web::StartingStyle style = *service.style(c.id);
        EXPECT_EQ(style.endpoint, c.endpoint);
        EXPECT_EQ(style.rows, c.rows) << c.id;
        EXPECT_EQ(style.heading, c.heading) << c.id;
        EXPECT_TRUE(style.values.isEmpty());
    }
    EXPECT_EQ(service.style("oneRate")->decimals, 4);
}

TEST(FrankfurterService, JoinsMatchCodesInAnyCase) {
    const web::Endpoint rate = *rates().endpoint("rate");
    const struct {
        const char* quote;
        JSONValue name;
        JSONValue symbol;
        JSONValue flag;
    } cases[] = {
        {"xau", "Gold (Troy Ounce)", "oz t", JSONValue()},
        {"chf", "Swiss Franc", "CHF", "🇨🇭"},
        {"EUR", "Euro", "€", "🇪🇺"},
        // Missing from the list: no name or symbol, still a flag.
        {"XYZ", JSONValue(), JSONValue(), JSONValue()},
        {"hrk", JSONValue(), JSONValue(), "🇭🇷"},
    };
    // A code that is in the list gets its name and symbol whatever its case. The flag is worked
    // out separately: gold is listed but has no flag, while HRK isn't listed and still has one.
    for (const auto& c : cases) {
        const JSONValue row = rate.answerValue(
            JSONValue::object({{"date", "2026-10-16"}, {"base", "USD"}, {"quote", c.quote}, {"rate", 2.0}}),
            rates().hooks, {});
        const JSONValue::Object members = row.objectValue().value_or(JSONValue::Object{});
        EXPECT_EQ(members.value("quoteName"), c.name) << c.quote;
        EXPECT_EQ(members.value("quoteSymbol"), c.symbol) << c.quote;
        EXPECT_EQ(members.value("quoteFlag"), c.flag) << c.quote;
        EXPECT_EQ(members.value("baseFlag"), JSONValue("🇺🇸"));
    }
}

TEST(FrankfurterService, ErrorsAreExplained) {
    // Taken from the first endpoint, as a reference into the shared service.
    const web::ResponseMapping& mapping = rates().endpoints[0].responseMapping;
    EXPECT_EQ(mapping.errorMessagePaths, (QStringList{"message", "error"}));
    // The match ignores case and allows the space after the colon to be missing. The code is
    // carried over into the new message, and a text that matches nothing is returned as it came.
    const struct {
        const char* message;
        const char* said;
    } cases[] = {
        {"invalid currency: XYZ", "Frankfurter doesn't know “XYZ”"},
        {"Invalid Currency:XYZ", "Frankfurter doesn't know “XYZ”"},
        {"Not Found", "Frankfurter has no rates for that"},
        {"server busy", "server busy"},
    };
    for (const auto& c : cases) EXPECT_EQ(mapping.explain(c.message), c.said) << c.message;
}

TEST(FrankfurterService, HooksAreTheSamplesTheListAndTheFlags) {
    const web::ServiceHooks& hooks = rates().hooks;
    // Stops the test when a hook is missing, because the next lines call them through a
    // dereference.
    ASSERT_TRUE(hooks.flag && hooks.bundled && hooks.sample);
    EXPECT_EQ((*hooks.flag)("eur"), QString::fromUtf8("🇪🇺"));
    EXPECT_EQ((*hooks.bundled)("currencies"), frankfurter::currencies());
    EXPECT_FALSE((*hooks.bundled)("rates"));
    EXPECT_TRUE(hooks.transforms.isEmpty());
    EXPECT_FALSE(hooks.imageURL);
}

}  // namespace

}  // namespace frankfurter_test
