/*
 * Feeds small manifests to the readers of named calendar lists and day summaries and checks the
 * queries and problem sentences that come back. Manifest text goes through calendarOptions() to
 * CalendarListQuery::manifestLists() or CalendarDaysQuery::manifestDays(), which return the usable
 * entries by name together with the problems met on the way. Later tests take those queries on to
 * toJson(), equality, hashing and the request keys of CalendarSource. Expected sentences and keys
 * are written out in full, so a change of wording or of key calculation shows up here.
 */
#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataEventKit/calendar_list.h"
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataEventKit/request_key.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace named_queries_test {

namespace {

// The "calendar" member of a manifest written as JSON text; undefined when it has none.
QJsonValue calendarOptions(const char* manifest) {
    // Text that does not parse gives an empty document, so it would read the same as a manifest
    // without the member.
    return QJsonDocument::fromJson(QByteArray(manifest)).object().value(QStringLiteral("calendar"));
}

// Joins in the order given, so comparing with one text checks the order of the names as well as
// which were kept.
QString names(const QStringList& keys) { return keys.join(QLatin1Char(',')); }

TEST(NamedQueriesTest, TheNameRuleIsAWholeMatch) {
    struct Case {
        QString name;
        bool usable;
    };
    // The longest usable name has 40 characters, hence the pair at 40 and 41. The trailing newline
    // is tried because `$` in a regular expression can match just before one, and the accented
    // name because letters outside ASCII are refused too.
    const Case cases[] = {
        {QStringLiteral("a"), true},
        {QString(40, QLatin1Char('a')), true},
        {QString(41, QLatin1Char('a')), false},
        {QStringLiteral("next_3"), true},
        {QStringLiteral("3next"), false},
        {QStringLiteral("_next"), false},
        {QStringLiteral("my-list"), false},
        {QStringLiteral("a\n"), false},
        {QStringLiteral("\u00E9t\u00E9"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isUsableQueryName(c.name), c.usable);
    }
}

TEST(NamedQueriesTest, ManifestListsReadsNamesInCodePointOrderWithTheirProblems) {
    struct Case {
        const char* name;
        const char* manifest;
        QString lists;
        QStringList problems;
    };
    // In "limit of eight" the refused `-x` takes no place: it gets its own sentence and `a` to `h`
    // still fill the eight. `i` is the first one over, so it is named and `j` is not. A usable
    // name with bad content does take a place, as `a` with `limit` 0 does in the case after it.
    const Case cases[] = {
        {"no calendar member", R"({})", "", {}},
        {"no lists", R"({"calendar": {}})", "", {}},
        {"lists not an object", R"({"calendar": {"lists": []}})", "", {"calendar.lists: expected object, got array"}},
        {"calendar not an object", R"({"calendar": "soon"})", "",
         {"calendar: expected object CalendarOptions, got string"}},
        {"calendar null", R"({"calendar": null})", "", {"calendar: expected object CalendarOptions, got null"}},
        {"unknown option key", R"({"calendar": {"extra": 1, "lists": {"next": {}}}})", "next",
         {"calendar.extra: not in the schema of CalendarOptions"}},
        {"order by code point", R"({"calendar": {"lists": {"b": {}, "a": {}, "Z": {}, "A_": {}, "A1": {}}}})",
         "A1,A_,Z,a,b", {}},
        {"refused names",
         R"({"calendar": {"lists": {"9lives": {}, "my-list": {}, "ok": {}}}})", "ok",
         {"calendar.lists: \u201C9lives\u201D isn't a usable list name: use letters, digits and _, starting with a letter.",
          "calendar.lists: \u201Cmy-list\u201D isn't a usable list name: use letters, digits and _, starting with a letter."}},
        {"limit of eight",
         R"({"calendar": {"lists": {"a": {}, "b": {}, "c": {}, "d": {}, "e": {}, "f": {}, "g": {}, "h": {}, "i": {}, "j": {}, "-x": {}}}})",
         "a,b,c,d,e,f,g,h",
         {"calendar.lists: \u201C-x\u201D isn't a usable list name: use letters, digits and _, starting with a letter.",
          "calendar.lists: at most 8 lists; \u201Ci\u201D and later ones are left out."}},
        {"bad entries count toward the limit",
         R"({"calendar": {"lists": {"a": {"limit": 0}, "b": {}, "c": {}, "d": {}, "e": {}, "f": {}, "g": {}, "h": {}, "i": {}}}})",
         "a,b,c,d,e,f,g,h",
         {"calendar.lists.a: `limit` must be 1\u2013100.",
          "calendar.lists: at most 8 lists; \u201Ci\u201D and later ones are left out."}},
        {"entry problems are prefixed",
         R"({"calendar": {"lists": {"next": {"range": "soon", "colour": 1}, "week": 3, "huge": {"days": 1e20}}}})",
         "huge,next,week",
         {"calendar.lists.huge: not a valid list.",
          "calendar.lists.next: range: expected one of [\"upcoming\", \"today\", \"tomorrow\", \"yesterday\", "
          "\"nextDays\", \"lastDays\", \"thisWeek\"], got string",
          "calendar.lists.next: colour: not in the schema of CalendarListQuery",
          "calendar.lists.week: $: expected object CalendarListQuery, got number"}},
        {"days problems stay with the days reader", R"({"calendar": {"days": {"m": {"month": "x"}}, "lists": {}}})", "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedQueries<CalendarListQuery> read = CalendarListQuery::manifestLists(calendarOptions(c.manifest));
        EXPECT_EQ(names(read.queries.keys()), c.lists);
        // The order of the sentences counts too: entries report in name order, and the sentence
        // about the limit follows those of the kept entries.
        EXPECT_EQ(read.problems, c.problems);
    }
}

TEST(NamedQueriesTest, BadEntriesKeepTheirNameWithEveryOptionAbsent) {
    const auto read = CalendarListQuery::manifestLists(
        calendarOptions(R"({"calendar": {"lists": {"next": {"range": "soon", "limit": 3}, "huge": {"limit": 1e20},
                                                  "good": {"range": "today", "limit": 3, "sort": "latest"}}}})"));
    const CalendarListQuery next = read.queries.value(QStringLiteral("next"));
    // The `limit` of 3 is valid by itself but is dropped along with the bad range, so a bad entry
    // is not half applied. Its name stays in the map, which lets a reader show the problem in its
    // place.
    EXPECT_FALSE(next.range || next.limit);
    EXPECT_EQ(next.problems.size(), 1);
    // 1e20 is a number but too large for a 64-bit integer, so the entry gets the general sentence.
    // The query's own problems carry no `calendar.lists.huge:` prefix; that is found in
    // read.problems.
    EXPECT_EQ(read.queries.value(QStringLiteral("huge")).problems, QStringList{"not a valid list."});
    EXPECT_EQ(read.queries.value(QStringLiteral("good")),
              CalendarListQuery(CalendarListQuery::Range::today, std::nullopt, std::nullopt, std::nullopt, 3,
                                CalendarListQuery::Sort::latest));
}

TEST(NamedQueriesTest, ManifestDaysSaysNameAndSummaries) {
    struct Case {
        const char* name;
        const char* manifest;
        QString days;
        QStringList problems;
    };
    // A calendar member that is not an object gives no problem here, or a manifest read for both
    // lists and days would show it twice. Entry `n` breaks three ranges and gets three sentences:
    // month 13 is over 12, months 0 is under 1 and pad 15 is over 14.
    const Case cases[] = {
        {"no calendar member", R"({})", "", {}},
        {"calendar not an object: the lists reader reports it", R"({"calendar": 3})", "", {}},
        {"refused name", R"({"calendar": {"days": {"1st": {}, "month": {}}}})", "month",
         {"calendar.days: \u201C1st\u201D isn't a usable name: use letters, digits and _, starting with a letter."}},
        {"limit",
         R"({"calendar": {"days": {"a": {}, "b": {}, "c": {}, "d": {}, "e": {}, "f": {}, "g": {}, "h": {}, "i": {}}}})",
         "a,b,c,d,e,f,g,h", {"calendar.days: at most 8 summaries; \u201Ci\u201D and later ones are left out."}},
        {"entries", R"({"calendar": {"days": {"m": {"month": "x"}, "n": {"month": 13, "months": 0, "pad": 15}, "big": {"pad": -1e30}}}})",
         "big,m,n",
         {"calendar.days.big: not a valid list.", "calendar.days.m: month: expected integer, got string",
          "calendar.days.n: `month` must be -12\u201312.", "calendar.days.n: `months` must be 1\u20133.",
          "calendar.days.n: `pad` must be 0\u201314."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedQueries<CalendarDaysQuery> read = CalendarDaysQuery::manifestDays(calendarOptions(c.manifest));
        EXPECT_EQ(names(read.queries.keys()), c.days);
        EXPECT_EQ(read.problems, c.problems);
    }
}

TEST(NamedQueriesTest, QueriesWriteOnlyWhatTheManifestGave) {
    const auto lists = CalendarListQuery::manifestLists(
        calendarOptions(R"({"calendar": {"lists": {"a": {"limit": 3}, "b": {}}}})"));
    // Options missing from the manifest are missing from the JSON as well, not written out with a
    // default value.
    EXPECT_EQ(QJsonDocument(lists.queries.value(QStringLiteral("a")).toJson()).toJson(QJsonDocument::Compact),
              R"({"limit":3})");
    EXPECT_TRUE(lists.queries.value(QStringLiteral("b")).toJson().isEmpty());
    EXPECT_FALSE(lists.queries.value(QStringLiteral("b")).range.has_value());
}

TEST(NamedQueriesTest, EqualityAndHashingIncludeProblems) {
    CalendarListQuery good;
    CalendarListQuery bad;
    // Both queries hold the same options, all absent, so the problems are what tells a bad entry
    // from an empty one.
    bad.problems = {QStringLiteral("not a valid list.")};
    EXPECT_NE(good, bad);
    EXPECT_NE(qHash(good), qHash(bad));
    CalendarDaysQuery goodDays;
    CalendarDaysQuery badDays;
    badDays.problems = {QStringLiteral("not a valid list.")};
    EXPECT_NE(goodDays, badDays);
    EXPECT_NE(qHash(goodDays), qHash(badDays));
    // Equal queries built separately must hash alike, or a lookup in a hashed container would miss
    // them.
    EXPECT_EQ(qHash(CalendarDaysQuery(1, 2, 3, std::nullopt, false)), qHash(CalendarDaysQuery(1, 2, 3, std::nullopt, false)));
}

TEST(NamedQueriesTest, RequestKeysHashTheSortedCompactJson) {
    const auto first = CalendarListQuery::manifestLists(calendarOptions(
        R"({"calendar": {"lists": {"next": {"range": "today", "limit": 3, "calendars": ["A/B"]}, "b": {}}}})"));
    // The same lists with names and options written in another order. QJsonObject keeps its keys
    // sorted, so the written order is gone before the key is calculated.
    const auto second = CalendarListQuery::manifestLists(calendarOptions(
        R"({"calendar": {"lists": {"b": {}, "next": {"calendars": ["A/B"], "limit": 3, "range": "today"}}}})"));
    EXPECT_EQ(CalendarSource::listsKey(first.queries), CalendarSource::listsKey(second.queries));

    // A literal key for known content. The comparison above would still hold if the calculation
    // changed for both sides; this one would not.
    QMap<QString, CalendarListQuery> one;
    one.insert(QStringLiteral("next"), first.queries.value(QStringLiteral("next")));
    // {"next":{"calendars":["A/B"],"limit":3,"range":"today"}}, "/" unescaped.
    EXPECT_EQ(CalendarSource::listsKey(one), "2u3304af6m6fb");
    QMap<QString, CalendarDaysQuery> days;
    days.insert(QStringLiteral("month"), CalendarDaysQuery(-1, std::nullopt, 14, std::nullopt, std::nullopt));
    EXPECT_EQ(CalendarSource::daysKey(days), "25zuo8shbazc7");
    // A value that cannot be written hashes no bytes.
    EXPECT_EQ(stableRequestKey(QJsonValue(std::nan(""))), "33niihzj4ux45");
}

}  // namespace

}  // namespace named_queries_test
