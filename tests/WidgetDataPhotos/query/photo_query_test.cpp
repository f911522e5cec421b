// Reading the manifest's "photos" value, the JSON form, equality and hashing, special days,
// seasons and walk steps.
#include "WidgetDataPhotos/query/photo_query.h"

#include "WidgetDataKit/special_day.h"
#include "platform/foundation/widget_calendar.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace photo_query_test {

namespace {

// The "photos" member of a manifest written as JSON text; undefined when it has none.
QJsonValue photosOf(const QByteArray& manifest) {
    // Text that doesn't parse gives an empty object and so an undefined value too. A typo in a
    // test's manifest therefore looks like a manifest without photos.
    return QJsonDocument::fromJson(manifest).object().value(QStringLiteral("photos"));
}

// The brackets turn any value into a document of its own: `[]` is parsed as `[[]]` and element 0
// is the empty array. Text that doesn't parse comes back as undefined, because at(0) of an empty
// array is undefined.
QJsonValue json(const QByteArray& text) {
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

const QString badName = QStringLiteral("\u201D isn't a usable list name: use letters, digits and _, starting with a letter.");

}  // namespace

// A refused name is dropped from the queries and leaves only a problem. A list with an acceptable
// name stays under it even when its content is refused, so a row can expect both a list and a
// problem for it.
TEST(PhotoQueryLists, ManifestValuesOfEveryShape) {
    struct Case {
        const char* name;
        QByteArray manifest;
        QStringList lists;
        QStringList problems;
    };
    // Forty characters is the longest accepted name and forty-one the first refused one. The
    // letter b also sorts the long name after `a-b`, which fixes its place among the expected
    // problems.
    const QByteArray forty = QByteArray(40, 'a');
    const QByteArray fortyOne = QByteArray(41, 'b');
    // The texts show how far a list got. Schema problems come first, such as a string for `count`.
    // 1e19 passes as an integer there but exceeds the 64-bit maximum of about 9.22e18, so decoding
    // fails with the general text. Conflicts between options, such as `album` with `smartAlbum`,
    // come from a list that did decode. Within a list the path loses its leading "$.", so
    // `$.near.lon` becomes `near.lon`, and a bare "$" stays.
    const Case cases[] = {
        {"no photos value", R"({})", {}, {}},
        {"no lists", R"({"photos":{}})", {}, {}},
        {"empty lists", R"({"photos":{"lists":{}}})", {}, {}},
        {"a number", R"({"photos":3})", {}, {"photos: expected object PhotosOptions, got number"}},
        {"lists a number", R"({"photos":{"lists":3}})", {}, {"photos.lists: expected object, got number"}},
        {"an extra member", R"({"photos":{"lists":{"a":{}},"more":1}})", {"a"},
         {"photos.more: not in the schema of PhotosOptions"}},
        {"refused names, each with its problem",
         R"({"photos":{"lists":{"1st":{},"a-b":{},"":{},")" + fortyOne + R"(":{},")" + forty + R"(":{}}}})",
         {QString::fromLatin1(forty)},
         {QStringLiteral("photos.lists: \u201C") + badName, QStringLiteral("photos.lists: \u201C1st") + badName,
          QStringLiteral("photos.lists: \u201Ca-b") + badName,
          QStringLiteral("photos.lists: \u201C") + QString::fromLatin1(fortyOne) + badName}},
        {"names differing in case are two lists", R"({"photos":{"lists":{"trip":{},"Trip":{}}}})", {"Trip", "trip"}, {}},
        {"a list with problems keeps its prefix", R"({"photos":{"lists":{"trip":{"album":"A","smartAlbum":"selfies"}}}})",
         {"trip"}, {"photos.lists.trip: use either `album` or `smartAlbum`, not both."}},
        {"schema problems lose their \"$.\"",
         R"({"photos":{"lists":{"a":{"colour":1},"b":{"count":"3"},"c":{"smartAlbum":"Selfies"},"d":{"near":{"lat":1}}}}})",
         {"a", "b", "c", "d"},
         {"photos.lists.a: colour: not in the schema of PhotoQuery",
          "photos.lists.b: count: expected integer, got string",
          "photos.lists.c: smartAlbum: expected one of [\"favorites\", \"recentlyAdded\", \"selfies\", \"portraits\", "
          "\"livePhotos\", \"panoramas\", \"longExposures\", \"bursts\", \"animated\", \"raw\", \"spatial\", "
          "\"screenshots\"], got string",
          "photos.lists.d: near.lon: missing (required)"}},
        {"a list that is no object keeps \"$\"", R"({"photos":{"lists":{"a":[]}}})", {"a"},
         {"photos.lists.a: $: expected object PhotoQuery, got array"}},
        {"a whole number beyond 64 bits does not decode", R"({"photos":{"lists":{"a":{"count":1e19}}}})", {"a"},
         {"photos.lists.a: not a valid photo list."}},
        {"a one-digit month fails the schema's day", R"({"photos":{"lists":{"a":{"from":"2024-2-01"}}}})", {"a"},
         {"photos.lists.a: from: expected day \"yyyy-MM-dd\", got string"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedQueries<PhotoQuery> read = PhotoQuery::parseLists(photosOf(c.manifest));
        // The keys come out sorted by code point, so a row must list them that way: "Trip" before
        // "trip", since capitals have the lower code points.
        EXPECT_EQ(read.queries.keys(), c.lists);
        EXPECT_EQ(read.problems, c.problems);
    }
}

// One wrong option costs the list all its options. `a` fails the schema and `b` fails decoding; in
// both the valid `album` must be gone as well.
TEST(PhotoQueryLists, RefusedListsKeepNoOptions) {
    const NamedQueries<PhotoQuery> read = PhotoQuery::parseLists(
        photosOf(R"({"photos":{"lists":{"a":{"count":"3","album":"Trip"},"b":{"count":1e19,"album":"Trip"}}}})"));
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        PhotoQuery bare;
        // Equality includes the problems, so they are copied first. After that any option left in
        // the list that was read makes the comparison fail.
        bare.problems = read.queries.value(name).problems;
        EXPECT_EQ(read.queries.value(name), bare) << name.toStdString();
        // Also catches a list that is missing altogether: value() would then return a default
        // query, which equals `bare` but has no problem.
        EXPECT_EQ(bare.problems.size(), 1);
    }
}

TEST(PhotoQueryLists, TheSeventeenthNameStopsTheReading) {
    QJsonObject lists;
    // Two digits make the text order equal the numeric one. Without the padding n10 would sort
    // before n2, and the list at the limit would be another.
    for (int i = 0; i < 20; ++i) lists.insert(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), QJsonObject{});
    // The hyphen makes this name unusable, so it would add a problem of its own if reading went on
    // after the limit.
    lists.insert(QStringLiteral("zz-refused"), QJsonObject{});  // sorts after the 17th name
    const NamedQueries<PhotoQuery> read = PhotoQuery::parseLists(QJsonObject{{QStringLiteral("lists"), lists}});
    // Names n00 to n15 are the sixteen kept. n16 is the seventeenth, and it is the only one the
    // problem names although n17 to n19 are left out too.
    EXPECT_EQ(read.queries.size(), 16);
    EXPECT_EQ(read.queries.lastKey(), QStringLiteral("n15"));
    EXPECT_EQ(read.problems,
              QStringList{QStringLiteral("photos.lists: at most 16 lists; \u201Cn16\u201D and later ones are left out.")});
}

TEST(PhotoQueryLists, CodePointOrderOfNames) {
    const NamedQueries<PhotoQuery> read = PhotoQuery::parseLists(photosOf(
        R"({"photos":{"lists":{"b":{},"_x":{},"B":{},"a1":{},"\u00e9":{},"A":{}}}})"));
    // "_x" and "é" are refused, in code-point order among the names: "A", "B", "_x", "a1", "b", "é".
    EXPECT_EQ(read.problems, (QStringList{QStringLiteral("photos.lists: \u201C_x") + badName,
                                          QStringLiteral("photos.lists: \u201C\u00E9") + badName}));
    // Capitals come before small letters, whatever order the manifest used. Sorting by the rules
    // of a language would bring "A" and "a1" together.
    EXPECT_EQ(read.queries.keys(), (QStringList{"A", "B", "a1", "b"}));
}

TEST(PhotoQueryJson, PresentOptionsOnlyAndBackAgain) {
    // Holds every option once, with values that are easily lost on the way: `favorite` is false,
    // `exclude` is an empty array, the album title has outer spaces and the seasons are not in the
    // order of the enum.
    const QJsonValue written = json(R"({"album":" Trip ","smartAlbum":"livePhotos","favorite":false,"from":"2024-01-02",
        "to":"2024-02-03","lastDays":7,"year":2024,"month":6,"day":14,"mostRecent":true,"onThisDay":false,
        "minRating":4,"keyword":"k","caption":"c","orientation":"square","edited":true,
        "near":{"lat":41.7151,"lon":44.8271},"place":"Tbilisi","radiusKm":0.5,"order":"byYear","count":12,
        "ids":["a","b"],"exclude":[],"years":[{"from":2019,"to":2023}],"months":[6,7],"seasons":["winter","spring"],
        "weekdays":[0,6],"hours":{"from":22,"to":6},"aroundToday":3,"yearsAgo":2,"specialDay":"d1",
        "countries":["GE"],"awayFrom":{"lat":-1.5,"lon":2},"awayKm":15,"located":true,"shuffle":"never",
        "walk":{"every":"week","by":3}})");
    // Checks the test's own input. If a new option is added to the schema but not to this text,
    // the round trip below would not cover it.
    ASSERT_EQ(written.toObject().size(), 37);
    const std::optional<PhotoQuery> query = PhotoQuery::fromJson(written);
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(query);
    EXPECT_EQ(query->album, QStringLiteral(" Trip "));
    EXPECT_EQ(query->smartAlbum, PhotoSmartAlbum::livePhotos);
    EXPECT_EQ(query->seasons, (QList<PhotoQuery::Season>{PhotoQuery::Season::winter, PhotoQuery::Season::spring}));
    EXPECT_EQ(query->walk, (PhotoQuery::Walk{PhotoQuery::Walk::Every::week, 3}));
    EXPECT_TRUE(query->problems.isEmpty());
    // Compares with the original JSON, so a writer that leaves out false or empty values fails, as
    // does a reader that trims the title or sorts the seasons.
    EXPECT_EQ(QJsonValue(query->toJson()), written);
    EXPECT_EQ(PhotoQuery::fromJson(query->toJson()), query);

    PhotoQuery withProblems = *query;
    withProblems.problems = {QStringLiteral("x")};
    // Problems are a finding about the value and not an option, so the JSON form leaves them out
    // and a query read back has none.
    EXPECT_FALSE(withProblems.toJson().contains(QStringLiteral("problems")));
    EXPECT_EQ(PhotoQuery{}.toJson(), QJsonObject{});
}

// Decoding converts nothing. A string is no number, 2.5 is no integer, null does not count as
// absent, and `Winter` is not `winter`. Ranges are not its concern: the last check accepts a
// hugely negative `count`, because it fits into 64 bits.
TEST(PhotoQueryJson, DecodingIsStrict) {
    const QByteArray refused[] = {
        R"({"count":"3"})",       R"({"count":2.5})",           R"({"count":1e19})",
        R"({"album":null})",      R"({"radiusKm":"1"})",        R"({"near":{"lat":1}})",
        R"({"months":[1,"2"]})",  R"({"seasons":["Winter"]})",  R"({"walk":{"every":"week"}})",
        R"({"years":[{"from":2019}]})", R"({"hours":{"from":1,"to":2.5}})", R"({"ids":[1]})", R"([])",
    };
    // One bad part refuses the whole value. `[1,"2"]` does not become a list with only month 1.
    for (const QByteArray& text : refused) EXPECT_FALSE(PhotoQuery::fromJson(json(text))) << text.constData();
    // Keys outside the options are the schema's business.
    EXPECT_TRUE(PhotoQuery::fromJson(json(R"({"colour":1,"count":-9223372036854775807})")));
}

// Equal values must have equal hashes, but hashing in general doesn't promise different hashes for
// different values. The unequal ones are pinned for these particular pairs, to show that the
// changed field goes into the hash.
TEST(PhotoQueryValue, EqualityAndHashCoverEveryField) {
    PhotoQuery a;
    a.album = QStringLiteral("Trip");
    PhotoQuery b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Problems are part of a query's identity, so two queries with the same options are different
    // keys when only one of them has a problem.
    b.problems = {QStringLiteral("p")};
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    PhotoQuery c = a;
    c.walk = PhotoQuery::Walk{PhotoQuery::Walk::Every::day, 1};
    EXPECT_NE(a, c);
    EXPECT_NE(qHash(a), qHash(c));
    PhotoQuery d = a;
    d.favorite = false;  // present apart from absent
    EXPECT_NE(qHash(a), qHash(d));
}

TEST(PhotoQueryValue, DerivedValuesAndCheckedCopies) {
    PhotoQuery query;
    // The defaults apply while the options are absent: 15 km for both distances, given in metres
    // as 15000, and 9 photos.
    EXPECT_EQ(query.radiusMeters(), 15000);
    EXPECT_EQ(query.awayMeters(), 15000);
    EXPECT_EQ(query.effectiveCount(), 9);
    // Distances are set in kilometres and read in metres, so 0.5 gives 500 and 2 gives 2000. Both
    // are derived even though the query names no place to measure from; that is left to checked().
    query.radiusKm = 0.5;
    query.awayKm = 2;
    query.count = 24;
    EXPECT_EQ(query.radiusMeters(), 500);
    EXPECT_EQ(query.awayMeters(), 2000);
    EXPECT_EQ(query.effectiveCount(), 24);
    // Each distance without its reference point gives one problem. `count` adds none, because 24
    // is the highest value allowed.
    EXPECT_EQ(query.checked().problems,
              (QStringList{"`radiusKm` needs `near` or `place`.", "`awayKm` needs `awayFrom`."}));
    // Changing an option keeps the problems of the value it was copied from.
    PhotoQuery copy = query.checked();
    // Takes away the cause of the first problem, yet both texts stay. They are stored when
    // checked() runs and not worked out on reading.
    copy.radiusKm.reset();
    EXPECT_EQ(copy.problems.size(), 2);
}

// A day is accepted only if it is real and in exactly the form it would be written in. "2024-2-01"
// names a real day but would be written back as "2024-02-01". The last row spells 2024 in
// Arabic-Indic digits.
TEST(PhotoQueryStrictDay, OnlyRealDaysThatWriteBackAlike) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // Accepted days are midnight UTC: 1709164800 is 19782 × 86400, the number of days from
    // 1970-01-01 to 2024-02-29.
    const Case cases[] = {
        {"2024-02-29", 1709164800}, {"2023-02-29", std::nullopt}, {"2024-02-30", std::nullopt},
        {"1970-01-01", 0},          {"2024-2-01", std::nullopt},  {"2024-02-01T10:00", std::nullopt},
        {" 2024-02-01", std::nullopt}, {"+2024-02-01", std::nullopt}, {"2024-13-01", std::nullopt},
        {"\u0662\u0660\u0662\u0664-01-01", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Instant> day = PhotoQuery::parseStrictDay(QString::fromUtf8(c.text));
        // Compares presence before value, because 1970-01-01 is a valid day whose seconds are 0.
        EXPECT_EQ(day.has_value(), c.seconds.has_value()) << c.text;
        if (day && c.seconds) {
            EXPECT_EQ(day->secondsSince1970, *c.seconds) << c.text;
        }
    }
}

class PhotoQuerySpecialDays : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the calendar for the whole process. Auckland is twelve or thirteen hours ahead
        // of UTC, so its midnight on 14 June is noon UTC on the 13th, and mixing the two zones
        // would give the wrong day.
        WidgetCalendar::setCurrentForTesting(
            WidgetCalendar(QCalendar(), QTimeZone(QByteArrayLiteral("Pacific/Auckland")), 2));
    }
    // Ends the replacement; otherwise later tests in the same process would go on counting in
    // Auckland time.
    void TearDown() override { WidgetCalendar::setCurrentForTesting(std::nullopt); }

    // The date is stored as text without a check, which lets a test add a day whose date can't be
    // read.
    static SpecialDay day(const char* id, const char* date, SpecialDayRepeats repeats) {
        SpecialDay special;
        special.id = QString::fromLatin1(id);
        special.date = QString::fromLatin1(date);
        special.repeats = repeats;
        return special;
    }
};

TEST_F(PhotoQuerySpecialDays, ResolveToDatesOrTheGoneProblem) {
    // `birthday` appears twice. The yearly result below can only come from the first entry, so the
    // first match wins.
    const QList<SpecialDay> days = {day("birthday", "2019-06-14", SpecialDayRepeats::year),
                                    day("monthly", "2020-01-31", SpecialDayRepeats::month),
                                    day("wedding", "2021-09-04", SpecialDayRepeats::never),
                                    day("broken", "someday", SpecialDayRepeats::year),
                                    day("birthday", "2000-01-01", SpecialDayRepeats::never)};
    const auto with = [](const char* id) {
        PhotoQuery query;
        query.specialDay = QString::fromLatin1(id);
        // An option that has nothing to do with the special day, set to show that resolving leaves
        // it alone.
        query.count = 3;
        return query;
    };
    // A yearly day keeps month and day and drops the year, so 2019-06-14 matches 14 June of any
    // year.
    const PhotoQuery yearly = with("birthday").resolvingSpecialDay(days);
    EXPECT_FALSE(yearly.specialDay);
    EXPECT_EQ(yearly.month, 6);
    EXPECT_EQ(yearly.day, 14);
    EXPECT_FALSE(yearly.from);
    EXPECT_EQ(yearly.count, 3);
    EXPECT_TRUE(yearly.problems.isEmpty());

    // A day repeating monthly still resolves to the month and day of its date: 31 January, not the
    // 31st of every month.
    const PhotoQuery monthly = with("monthly").resolvingSpecialDay(days);
    EXPECT_EQ(monthly.month, 1);
    EXPECT_EQ(monthly.day, 31);

    // A day that doesn't repeat becomes a range with the same first and last day, which keeps its
    // year.
    const PhotoQuery once = with("wedding").resolvingSpecialDay(days);
    EXPECT_EQ(once.from, QStringLiteral("2021-09-04"));
    EXPECT_EQ(once.to, QStringLiteral("2021-09-04"));
    EXPECT_FALSE(once.month);

    const QStringList gone{QStringLiteral("the special day it follows is gone (it was deleted from Special days).")};
    // Three causes end in the same problem: an id that isn't in the list, an entry whose date
    // can't be read, and an id in different case. The special day is cleared each time, but the
    // other options stay.
    for (const char* id : {"deleted", "broken", "Birthday"}) {
        const PhotoQuery missing = with(id).resolvingSpecialDay(days);
        EXPECT_EQ(missing.problems, gone) << id;
        EXPECT_FALSE(missing.specialDay) << id;
        EXPECT_EQ(missing.count, 3) << id;
    }

    PhotoQuery troubled = with("birthday");
    troubled.problems = {QStringLiteral("already wrong")};
    // A query that already has problems comes back untouched, with its special day still set, so
    // the first problem isn't joined by a second.
    EXPECT_EQ(troubled.resolvingSpecialDay(days), troubled);
    EXPECT_EQ(PhotoQuery{}.resolvingSpecialDay(days), PhotoQuery{});
}

TEST(PhotoQuerySeasons, BothHalvesOfTheWorld) {
    using S = PhotoQuery::Season;
    struct Case {
        qint64 month;
        S north;
        S south;
    };
    // The southern season lies two places further round the year than the northern one. 0 and 13
    // are no months, and they get the same seasons as December and January.
    const Case cases[] = {{12, S::winter, S::summer}, {1, S::winter, S::summer}, {3, S::spring, S::autumn},
                          {4, S::spring, S::autumn},  {6, S::summer, S::winter}, {8, S::summer, S::winter},
                          {9, S::autumn, S::spring},  {11, S::autumn, S::spring}, {0, S::winter, S::summer},
                          {13, S::winter, S::summer}};
    for (const Case& c : cases) {
        EXPECT_EQ(PhotoQuery::seasonForMonth(c.month, false), c.north) << c.month;
        EXPECT_EQ(PhotoQuery::seasonForMonth(c.month, true), c.south) << c.month;
    }
    // The enum starts with spring, the order in which the schema also lists its allowed values.
    EXPECT_EQ(allCases<S>(), (QList<S>{S::spring, S::summer, S::autumn, S::winter}));
}

TEST(PhotoQueryWalk, StepsChangeOnlyAtTheirBoundaries) {
    using Every = PhotoQuery::Walk::Every;
    const WidgetCalendar berlin(QCalendar(), QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2);
    // Dereferences the calendar's answer without a check, so it may only be given local times that
    // exist. On 29 March 2026 the clocks in Berlin skip from 2:00 to 3:00, and the times used here
    // keep clear of that hour.
    const auto local = [&](int y, int m, int d, int h, int min) {
        return *berlin.date(DateComponents{y, m, d, h, min, 0, std::nullopt, std::nullopt});
    };
    // Sunday 29 March 2026 is the spring-forward day; the week from Monday 23 March runs to it.
    const qint64 week = PhotoQuery::Walk::steps(Every::week, local(2026, 3, 23, 0, 0), berlin);
    // This week lasts only 167 hours. Steps must follow local dates, since counting blocks of 7 ×
    // 24 hours from its start would reach an hour into the next week.
    for (int day = 23; day <= 29; ++day) {
        EXPECT_EQ(PhotoQuery::Walk::steps(Every::week, local(2026, 3, day, 12, 0), berlin), week) << day;
    }
    // The last minute of Sunday and the first of Monday lie on either side of the boundary, as do
    // Sunday the 22nd and Monday the 23rd.
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::week, local(2026, 3, 29, 23, 59), berlin), week);
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::week, local(2026, 3, 30, 0, 0), berlin), week + 1);
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::week, local(2026, 3, 22, 23, 59), berlin), week - 1);

    // Days are counted as local dates, so the 23-hour day is one step like any other. In the last
    // check of this block 1767222000 plus Berlin's 3600 seconds is 20454 × 86400; without the
    // offset the result would be 20453.
    const qint64 day = PhotoQuery::Walk::steps(Every::day, local(2026, 3, 29, 0, 0), berlin);
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::day, local(2026, 3, 29, 23, 59), berlin), day);
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::day, local(2026, 3, 30, 0, 0), berlin), day + 1);
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::day, local(2026, 3, 28, 23, 59), berlin), day - 1);
    // In winter Berlin's midnight is 23:00 UTC of the day before.
    EXPECT_EQ(PhotoQuery::Walk::steps(Every::day, Instant::fromSecondsSince1970(1767222000), berlin), 20454);

    struct Case {
        Every every;
        double seconds;
        qint64 steps;
    };
    // Second -1 belongs to step -1 for updates, hours and days; rounding towards zero would give 0
    // and merge two steps. Week 0 runs from three days before 1970 to the end of day 3, so -1 is
    // still in it. Day -4 gives floor((-4 + 3) / 7) = -1, and day 4 gives (4 + 3) / 7 = 1.
    const WidgetCalendar utc;
    // Floor division also before 1970; Monday 29 December 1969 begins week 0.
    const Case cases[] = {{Every::update, -1, -1}, {Every::hour, -1, -1},   {Every::day, -1, -1},
                          {Every::week, -1, 0},    {Every::week, -3 * 86400.0, 0}, {Every::week, -3 * 86400.0 - 1, -1},
                          {Every::update, 119, 1}, {Every::hour, 7200, 2},  {Every::week, 4 * 86400.0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PhotoQuery::Walk::steps(c.every, Instant::fromSecondsSince1970(c.seconds), utc), c.steps)
            << rawValue(c.every).toStdString() << " " << c.seconds;
    }
}

}  // namespace photo_query_test
