/*
 * Checks how a data binding is sorted into text, number, time of day or weekday, and how that kind
 * leads to the condition suggested for it. The lookups run against an in-memory catalog, so the
 * expected results rest on the rows entered here. The number path is tested in pieces and as a
 * whole: a number is read out of text under a locale, then raised to the next round step, and the
 * suggestion joins the two. The tests walk tables of cases and name the failing row through
 * SCOPED_TRACE.
 */
#include "widget/document/looks/reading_kinds.h"

#include "widget/document/model/visual_widget_document.h"

#include <QHash>

#include <gtest/gtest.h>

namespace reading_kinds_test {

namespace {

using Doc = VisualWidgetDocument;
using document::ReadingKind;
using CTest = Doc::Condition::Test;

// Catalog tables as the list, field and web catalogs would answer.
class TableCatalogs : public document::ReadingCatalogs {
public:
    QHash<QString, document::ItemFieldFacts> items;
    QHash<QString, document::DataFieldFacts> fields;
    QHash<QString, QString> answerKinds;  // by the pick's field key

    // An unknown id has to come back as nullopt. QHash::value alone would hand out default-made
    // facts, and the "item unknown" case would no longer test a missing item.
    std::optional<document::ItemFieldFacts> itemField(const QString& id) const override {
        if (!items.contains(id)) return std::nullopt;
        return items.value(id);
    }
    std::optional<document::DataFieldFacts> dataField(const QString& id) const override {
        if (!fields.contains(id)) return std::nullopt;
        return fields.value(id);
    }
    // Only the pick's field key decides the answer; request and summary are ignored. The key is
    // optional, so it is tested before it is dereferenced.
    std::optional<QString> answerFieldKind(const Doc::WebPick& pick) const override {
        if (!pick.field || !answerKinds.contains(*pick.field)) return std::nullopt;
        return answerKinds.value(*pick.field);
    }
};

// The rows are picked to pull apart the ways of finding a kind. "event.duration" sits in the group
// "Numbers" yet is expected to read as text, "ring.move" counts through its "progress" kind, and
// "device.none" is a number field whose example holds no digits.
TableCatalogs catalogs() {
    TableCatalogs tables;
    tables.items.insert("event.title", {"event.title", "Event", "text", "Lunch"});
    tables.items.insert("event.duration", {"event.duration", "Numbers", "text", "1h 20m"});
    tables.items.insert("reading.value", {"reading.value", "Reading", "text", "72 bpm"});
    tables.items.insert("ring.move", {"ring.move", "Rings", "progress", "80%"});
    tables.items.insert("day.steps", {"day.steps", "Move", "text", "8,412 steps"});
    tables.fields.insert("time.time", {ReadingKind::timeOfDay, "6:00 PM", std::nullopt});
    tables.fields.insert("date.weekday", {ReadingKind::weekday, "Monday", std::nullopt});
    tables.fields.insert("date.text", {ReadingKind::text, "Today", std::nullopt});
    tables.fields.insert("health.stepCount", {ReadingKind::number, "8,412 steps", 7342});
    tables.fields.insert("device.battery", {ReadingKind::number, "84%", std::nullopt});
    tables.fields.insert("device.none", {ReadingKind::number, "no number", std::nullopt});
    tables.answerKinds.insert("price", "money");
    tables.answerKinds.insert("when", "date");
    tables.answerKinds.insert("title", "text");
    return tables;
}

Doc::DataBinding field(const char* id) {
    Doc::DataBinding binding;
    binding.field = QString::fromLatin1(id);
    return binding;
}

// Summary and key are passed as optionals because their absence is itself a case: a pick may have
// one, both or neither.
Doc::DataBinding webField(std::optional<Doc::WebSummary> summary, std::optional<QString> key) {
    Doc::DataBinding binding = field("web");
    binding.web = Doc::WebPick{};
    binding.web->request = QStringLiteral("w1");
    binding.web->summary = summary;
    binding.web->field = key;
    return binding;
}

TEST(ReadingKinds, KindOfEachBinding) {
    struct Case {
        const char* name;
        Doc::DataBinding binding;
        ReadingKind kind;
    };
    // For web picks the summary can outrank the field: a count over the text field "title" is
    // still a number, while "highest" over the same field stays text. Ids and keys the catalogs
    // don't know fall back to text.
    const Case cases[] = {
        {"item text", Doc::DataBinding::make("event.title"), ReadingKind::text},
        {"item duration reads as words", Doc::DataBinding::make("event.duration"), ReadingKind::text},
        {"item by id", Doc::DataBinding::make("reading.value"), ReadingKind::number},
        {"item progress kind", Doc::DataBinding::make("ring.move"), ReadingKind::number},
        {"item number group", Doc::DataBinding::make("day.steps"), ReadingKind::number},
        {"item unknown", Doc::DataBinding::make("nope"), ReadingKind::text},
        {"web without pick", field("web"), ReadingKind::text},
        {"web count", webField(Doc::WebSummary::count, QStringLiteral("title")), ReadingKind::number},
        {"web status", webField(Doc::WebSummary::status, std::nullopt), ReadingKind::text},
        {"web first without key", webField(Doc::WebSummary::first, std::nullopt), ReadingKind::number},
        {"web money", webField(std::nullopt, QStringLiteral("price")), ReadingKind::number},
        {"web date", webField(Doc::WebSummary::last, QStringLiteral("when")), ReadingKind::number},
        {"web text", webField(Doc::WebSummary::highest, QStringLiteral("title")), ReadingKind::text},
        {"web unknown key", webField(std::nullopt, QStringLiteral("gone")), ReadingKind::text},
        {"time of day", field("time.time"), ReadingKind::timeOfDay},
        {"weekday", field("date.weekday"), ReadingKind::weekday},
        {"text field", field("date.text"), ReadingKind::text},
        {"number field", field("device.battery"), ReadingKind::number},
        {"unknown field", field("nope.nope"), ReadingKind::text},
    };
    const TableCatalogs tables = catalogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document::readingKind(c.binding, tables), c.kind);
    }
}

TEST(ReadingKinds, ReadNumberFindsTheFirstNumber) {
    struct Case {
        const char* text;
        const char* locale;
        std::optional<double> number;
    };
    // The locale settles what a mark means: "8,412" is 8412 in en_US, but "3,5" is 3.5 in de_DE. A
    // no-break space groups digits while a plain space ends the number, so "1 234" gives 1.
    // "1.5.3" gives nothing at all, not 1.5.
    const Case cases[] = {
        {"8,412 steps", "en_US", 8412},
        {"3,5 km", "de_DE", 3.5},
        {"1.234,5 m", "de_DE", 1234.5},
        {"\u22124\u00B0", "en_US", -4},
        {"12.", "en_US", 12},
        {"+7 today", "en_US", 7},
        {"1.5.3", "en_US", std::nullopt},
        {"", "en_US", std::nullopt},
        {"no digits", "en_US", std::nullopt},
        {"1 234", "en_US", 1},
        {"12\u00A0345 kr", "en_US", 12345},
        {"1'000'000", "en_US", 1000000},
        {"at 6:30", "en_US", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases contain a Unicode minus, a degree sign and a no-break space, so the text must
        // be decoded as UTF-8.
        EXPECT_EQ(document::readNumber(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale))), c.number);
    }
}

TEST(ReadingKinds, NextStepAbove) {
    // Steps run 1, 2, 5 times a power of ten and lie strictly above the value: 1000 gives 2000 and
    // 5 gives 10, never the value itself. Zero, negative, NaN and infinite input all give 1.
    const std::pair<double, double> cases[] = {
        {7342, 10000}, {1000, 2000}, {4.5, 5}, {0.3, 0.5}, {1, 2}, {2, 5}, {5, 10}, {0, 1}, {-3, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& [value, step] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(document::nextStepAbove(value), step);
    }
}

TEST(ReadingKinds, SuggestedConditionByKind) {
    using document::Reading;
    struct Case {
        const char* name;
        Doc::DataBinding binding;
        std::optional<Reading> reading;
        CTest test;
        std::optional<double> number;
        std::optional<QString> text;
        std::optional<QList<int>> days;
    };
    // A number condition takes the first source that yields a number: the reading's number (42
    // gives 50), the reading's text ("8,412" gives 10000), the field's sample (7342 gives 10000),
    // then the example ("84%" gives 100). With none of them the step is 1. Text readings are taken
    // over untrimmed, and a none or empty one turns the test into hasValue. 1080 is 6 PM in
    // minutes, 18 × 60.
    const Case cases[] = {
        {"text reading", field("date.text"), Reading{std::nullopt, QStringLiteral(" Today "), false}, CTest::is, {},
         QStringLiteral(" Today "), {}},
        {"text none", field("date.text"), Reading{std::nullopt, QStringLiteral("x"), true}, CTest::hasValue, {}, {}, {}},
        {"text empty", field("date.text"), Reading{std::nullopt, QString(), false}, CTest::hasValue, {}, {}, {}},
        {"text no reading", field("date.text"), std::nullopt, CTest::hasValue, {}, {}, {}},
        {"time of day", field("time.time"), std::nullopt, CTest::after, 1080, {}, {}},
        {"weekday", field("date.weekday"), std::nullopt, CTest::onDays, {}, {}, QList<int>{0, 6}},
        {"number from reading", field("device.battery"), Reading{42, QStringLiteral("42%"), false}, CTest::above, 50,
         {}, {}},
        {"number from text", field("device.battery"), Reading{std::nullopt, QStringLiteral("8,412"), false},
         CTest::above, 10000, {}, {}},
        {"number from Health sample", field("health.stepCount"), std::nullopt, CTest::above, 10000, {}, {}},
        {"number from example", field("device.battery"), std::nullopt, CTest::above, 100, {}, {}},
        {"nothing to go on", field("device.none"), std::nullopt, CTest::above, 1, {}, {}},
        {"item example", Doc::DataBinding::make("day.steps"), std::nullopt, CTest::above, 10000, {}, {}},
    };
    const TableCatalogs tables = catalogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale is fixed so that "8,412" parses as 8412 on any machine.
        const Doc::Condition suggested =
            document::suggestedCondition(c.binding, c.reading, tables, QLocale(QStringLiteral("en_US")));
        // Comparing the whole condition also proves that the binding is carried over unchanged and
        // that members the test doesn't use stay unset.
        EXPECT_EQ(suggested, (Doc::Condition{c.binding, c.test, c.number, c.text, c.days}));
    }
}

TEST(ReadingKinds, LeadingLowercased) {
    // A capital followed by another capital is left alone, which keeps "UV index" intact, and so
    // is a single letter. A digit after the capital doesn't protect it: "A1 level" becomes "a1
    // level".
    const std::pair<const char*, const char*> cases[] = {
        {"Steps taken", "steps taken"}, {"A1 level", "a1 level"}, {"UV index", "UV index"},
        {"A", "A"}, {"", ""}, {"already", "already"}, {"Élan", "élan"}, {"3 rings", "3 rings"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(document::leadingLowercased(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

}  // namespace

}  // namespace reading_kinds_test
