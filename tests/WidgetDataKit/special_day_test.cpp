/*
 * Pins down how one special day and its calendar link are parsed from JSON, normalised and written
 * back. A day stands or falls with its date: a bad date fails the parse with a message and key
 * path, while a bad value in another field falls back to a default or to nothing. The tests go
 * from JSON text through fromJSON to the fields, then through toJSON and back again. The last one
 * covers the birthday rule and the conversion between enum values and their raw strings.
 */
#include "WidgetDataKit/special_day.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace special_day_test {

namespace {

// Text that isn't a JSON object turns into an empty object here, so a typing mistake in a case
// shows up as a missing date and not as a syntax error.
QJsonObject objectOf(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The picture is encoded at run time, so it is one that the installed Qt can decode. The test
// calls this twice and compares the strings, which works because the same image gives the same
// bytes.
QString pngDataURL() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

TEST(SpecialDayTest, ADateAloneReadsWithEveryDefault) {
    // The month is padded to two digits, but February 30 is accepted: the day number is not
    // compared with the length of the month.
    const auto day = SpecialDay::fromJSON(objectOf(R"({"date":"2026-2-30"})"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->date, "2026-02-30");
    EXPECT_EQ(day->name, "");
    EXPECT_EQ(day->symbol, "star.fill");
    EXPECT_EQ(day->weight, "semibold");
    EXPECT_EQ(day->color, "#FF9F0A");
    EXPECT_EQ(day->counts, SpecialDayCounts::until);
    EXPECT_EQ(day->repeats, SpecialDayRepeats::never);
    EXPECT_EQ(day->monthDay, SpecialDayMonthDay::date);
    EXPECT_FALSE(day->time || day->born || day->added || day->icon || day->link);
    EXPECT_EQ(day->id.size(), 8);
    // Two parses of the same text must differ in their generated ids, so an id can't be derived
    // from the content.
    EXPECT_NE(day->id, SpecialDay::fromJSON(objectOf(R"({"date":"2026-2-30"})"))->id);
}

TEST(SpecialDayTest, DatesThatFailTheCheckFailTheDay) {
    // Each entry breaks one rule: extra text after the day, a missing part, an empty part between
    // dashes, year 0, month 13, day 32, year 10000, a number in place of a string, no date, and a
    // leading space. All of them give the same message and key path.
    const char* cases[] = {
        R"({"date":"2026-10-29T10:00"})", R"({"date":"2026-10"})",      R"({"date":"2026--10-29"})",
        R"({"date":"0000-01-01"})",       R"({"date":"2026-13-01"})",   R"({"date":"2026-01-32"})",
        R"({"date":"10000-01-01"})",      R"({"date":20261029})",       R"({"name":"No date"})",
        R"({"date":" 2026-01-01"})",
    };
    for (const char* json : cases) {
        const auto day = SpecialDay::fromJSON(objectOf(json));
        ASSERT_FALSE(day.has_value()) << json;
        EXPECT_EQ(day.error().message, "A special day needs a date like 2026-10-29");
        EXPECT_EQ(day.error().keyPath, "date");
    }
    EXPECT_FALSE(SpecialDay::fromJSON(QJsonValue(5)).has_value());
    // A leading plus sign is tolerated and disappears when the date is rewritten with padded
    // parts.
    EXPECT_EQ(SpecialDay::fromJSON(objectOf(R"({"date":"+2026-3-7"})"))->date, "2026-03-07");
}

TEST(SpecialDayTest, FieldsFallBackOneByOne) {
    struct Case {
        const char* json;
        // A predicate instead of an expected value lets one table check fields of different types,
        // including those that must be unset.
        std::function<bool(const SpecialDay&)> holds;
    };
    // Colors need a # with six or eight hex digits and keep their letter case, so "#FFF" falls
    // back to the default. A birth year must be a number; 0 and 10000 are refused. Times need
    // exactly two parts within range and come out padded, "7:5" as "07:05", while "24:00" and
    // "12:60" are dropped. An empty id or symbol is treated as absent, but an empty name is kept.
    const Case cases[] = {
        {R"({"date":"2026-01-01","color":"#ff9f0a"})", [](auto& d) { return d.color == "#ff9f0a"; }},
        {R"({"date":"2026-01-01","color":"#FF9F0A80"})", [](auto& d) { return d.color == "#FF9F0A80"; }},
        {R"({"date":"2026-01-01","color":"#FFF"})", [](auto& d) { return d.color == "#FF9F0A"; }},
        {R"({"date":"2026-01-01","color":"FF0000"})", [](auto& d) { return d.color == "#FF9F0A"; }},
        {R"({"date":"2026-01-01","color":"red"})", [](auto& d) { return d.color == "#FF9F0A"; }},
        {R"({"date":"2026-01-01","born":0})", [](auto& d) { return !d.born; }},
        {R"({"date":"2026-01-01","born":10000})", [](auto& d) { return !d.born; }},
        {R"({"date":"2026-01-01","born":"1990"})", [](auto& d) { return !d.born; }},
        {R"({"date":"2026-01-01","born":1990})", [](auto& d) { return d.born == 1990; }},
        {R"({"date":"2026-01-01","time":"7:5"})", [](auto& d) { return d.time == "07:05"; }},
        {R"({"date":"2026-01-01","time":"24:00"})", [](auto& d) { return !d.time; }},
        {R"({"date":"2026-01-01","time":"12:60"})", [](auto& d) { return !d.time; }},
        {R"({"date":"2026-01-01","time":"12"})", [](auto& d) { return !d.time; }},
        {R"({"date":"2026-01-01","time":"12:30:00"})", [](auto& d) { return !d.time; }},
        {R"({"date":"2026-01-01","id":""})", [](auto& d) { return d.id.size() == 8; }},
        {R"({"date":"2026-01-01","id":"mine"})", [](auto& d) { return d.id == "mine"; }},
        {R"({"date":"2026-01-01","symbol":""})", [](auto& d) { return d.symbol == "star.fill"; }},
        {R"({"date":"2026-01-01","name":""})", [](auto& d) { return d.name.isEmpty(); }},
        {R"({"date":"2026-01-01","repeats":"daily"})", [](auto& d) { return d.repeats == SpecialDayRepeats::never; }},
        {R"({"date":"2026-01-01","repeats":"twoWeeks"})",
         [](auto& d) { return d.repeats == SpecialDayRepeats::twoWeeks; }},
        {R"({"date":"2026-01-01","counts":"since"})", [](auto& d) { return d.isSince(); }},
        {R"({"date":"2026-01-01","monthDay":"lastWeekday"})",
         [](auto& d) { return d.monthDay == SpecialDayMonthDay::lastWeekday; }},
        {R"({"date":"2026-01-01","added":"2026-1-2"})", [](auto& d) { return d.added == "2026-01-02"; }},
        {R"({"date":"2026-01-01","added":"yesterday"})", [](auto& d) { return !d.added; }},
        {R"({"date":"2026-01-01","icon":"data:image/jpeg;base64,AAAA"})", [](auto& d) { return !d.icon; }},
        {R"({"date":"2026-01-01","icon":"data:image/png;base64,bm90IGFuIGltYWdl"})", [](auto& d) { return !d.icon; }},
        {R"({"date":"2026-01-01","icon":"data:image/png;base64,!!!"})", [](auto& d) { return !d.icon; }},
        {R"({"date":"2026-01-01","link":{"eventID":"","externalID":""}})", [](auto& d) { return !d.link; }},
        {R"({"date":"2026-01-01","link":"E1"})", [](auto& d) { return !d.link; }},
    };
    for (const Case& c : cases) {
        const auto day = SpecialDay::fromJSON(objectOf(c.json));
        // The day itself has to parse in each case; a bad optional field must not take the whole
        // day with it.
        ASSERT_TRUE(day.has_value()) << c.json;
        EXPECT_TRUE(c.holds(*day)) << c.json;
    }
}

TEST(SpecialDayTest, APictureMustDecodeAsAnImage) {
    QJsonObject object = objectOf(R"({"date":"2026-01-01"})");
    // The counterpart of the rejected icons in the table above: with the PNG prefix, valid base64
    // and bytes that decode as an image, the string is kept unchanged.
    object.insert("icon", pngDataURL());
    const auto day = SpecialDay::fromJSON(object);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->icon, pngDataURL());
}

TEST(SpecialDayTest, LinksReadLenientlyAndWriteOnlyWhatTheyHold) {
    // The flag is a string instead of a boolean and the date has a stray letter. Neither fails the
    // link, because the event identifier alone carries it: the flag stays off and the date becomes
    // empty.
    const auto link = SpecialDayLink::fromJSON(objectOf(R"({"eventID":"E1","every":"yes","date":"2026-1-2x"})"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->eventID, "E1");
    EXPECT_FALSE(link->externalID.has_value());
    EXPECT_EQ(link->calendar, "");
    EXPECT_EQ(link->title, "");
    EXPECT_EQ(link->date, "");
    EXPECT_FALSE(link->time || link->repeating || link->every || link->missing);
    const QJsonObject written = link->toJSON();
    // The empty calendar, date and title are still written, whereas unset optional values and
    // flags that are off are left out. The keys compare in sorted order because QJsonObject keeps
    // them that way.
    EXPECT_EQ(written.keys(), (QStringList{"calendar", "date", "eventID", "title"}));

    // A title can't identify an event, so this fails. When such a link sits inside a day, the day
    // still parses and merely loses the link.
    const auto none = SpecialDayLink::fromJSON(objectOf(R"({"title":"x"})"));
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().message, "A link needs an event's identifier");
    EXPECT_EQ(none.error().keyPath, "eventID");
}

TEST(SpecialDayTest, WrittenDaysReadBackEqual) {
    // The first case fills nearly all the fields, with some values not yet in their final form,
    // such as "9:05" and "2026-1-1". The second has an eight-digit color and a slash in the name.
    const char* cases[] = {
        R"({"date":"2026-10-29","id":"a1","name":"Trip","monthDay":"firstWeekday","repeats":"month",
            "time":"9:05","born":1990,"added":"2026-1-1","counts":"since",
            "link":{"externalID":"X","eventID":"E","calendar":"Home","title":"Trip","date":"2026-10-29",
                    "time":"09:05","repeating":true,"every":true,"missing":true}})",
        R"({"date":"2026-10-29","id":"b2","name":"a/b","symbol":"gift","color":"#12345678"})",
    };
    for (const char* json : cases) {
        const auto day = SpecialDay::fromJSON(objectOf(json));
        ASSERT_TRUE(day.has_value()) << json;
        // The comparison is between two parsed days, not between texts, so the padding done by the
        // first parse doesn't count as a difference. What the first parse produced must survive
        // unchanged.
        const auto again = SpecialDay::fromJSON(day->toJSON());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *day);
        // Equal days must hash alike, or a QSet or QHash would treat a day that was read back as a
        // new one.
        EXPECT_EQ(qHash(*again), qHash(*day));
    }
    SpecialDay plain = *SpecialDay::fromJSON(objectOf(R"({"date":"2026-10-29","id":"c"})"));
    // The default month day is omitted when writing. Once changed it is written even though this
    // day doesn't repeat, so the choice isn't lost.
    EXPECT_FALSE(plain.toJSON().contains("monthDay"));
    plain.monthDay = SpecialDayMonthDay::firstWeekday;
    EXPECT_EQ(plain.toJSON().value("monthDay").toString(), "firstWeekday");
    EXPECT_EQ(plain.toJSON().keys(),
              (QStringList{"color", "counts", "date", "id", "monthDay", "name", "repeats", "symbol", "weight"}));
}

TEST(SpecialDayTest, ReadingsOfADay) {
    struct Case {
        SpecialDayRepeats repeats;
        SpecialDayCounts counts;
        std::optional<int> born;
        const char* symbol;
        bool birthday;
    };
    // A birthday needs three things: a yearly repeat, counting until the day, and either a birth
    // year or a cake or gift symbol. Row one passes on 1990 despite its star, rows two and three
    // on the symbol alone, and row four has neither. The last two have both a year and a gift but
    // fail on counting since and on repeating monthly.
    const Case cases[] = {
        {SpecialDayRepeats::year, SpecialDayCounts::until, 1990, "star.fill", true},
        {SpecialDayRepeats::year, SpecialDayCounts::until, std::nullopt, "birthday.cake", true},
        {SpecialDayRepeats::year, SpecialDayCounts::until, std::nullopt, "gift.fill", true},
        {SpecialDayRepeats::year, SpecialDayCounts::until, std::nullopt, "star.fill", false},
        {SpecialDayRepeats::year, SpecialDayCounts::since, 1990, "gift", false},
        {SpecialDayRepeats::month, SpecialDayCounts::until, 1990, "gift", false},
    };
    for (const Case& c : cases) {
        SpecialDay day;
        day.repeats = c.repeats;
        day.counts = c.counts;
        day.born = c.born;
        day.symbol = c.symbol;
        EXPECT_EQ(day.isBirthday(), c.birthday) << c.symbol;
    }
    // The order is part of the expectation: twoWeeks comes before week.
    EXPECT_EQ(allCases<SpecialDayRepeats>(), (QList<SpecialDayRepeats>{SpecialDayRepeats::never, SpecialDayRepeats::year,
                                                                 SpecialDayRepeats::month, SpecialDayRepeats::twoWeeks,
                                                                 SpecialDayRepeats::week}));
    EXPECT_EQ(fromRawValue<SpecialDayRepeats>(u"twoWeeks"), SpecialDayRepeats::twoWeeks);
    // An unknown raw value yields nothing here. Falling back to a default is left to fromJSON, as
    // the "daily" case above shows.
    EXPECT_FALSE(fromRawValue<SpecialDayMonthDay>(u"Date").has_value());
    EXPECT_EQ(rawValue(SpecialDayCounts::since), "since");
}

}  // namespace

}  // namespace special_day_test
