/*
 * Pins down the text keys built from bindings and conditions, the truth table for testing a
 * condition against a reading, and the JSON form of a reading. The keys are compared character by
 * character, so a changed separator, member order or number format fails here. The condition tests
 * keep two situations apart: no reading at all, and a reading that says there is no value. The
 * JSON cases decode first and then send the result through encoding and back.
 */
#include "widget/document/looks/readings.h"

#include "widget/document/model/visual_widget_document.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace readings_test {

namespace {

using Doc = VisualWidgetDocument;
using document::Reading;
using CTest = Doc::Condition::Test;

Doc::DataBinding binding(const char* field) {
    Doc::DataBinding made;
    made.field = QString::fromLatin1(field);
    return made;
}

TEST(Readings, ReadingKeyNamesWhatABindingReads) {
    struct Case {
        const char* name;
        Doc::DataBinding binding;
        const char* key;
    };
    // The key joins field, range, scope, unit flag, time flag and decimals with bars. Here that
    // gives "health.stepCount|today||1|0|", with the scope and decimals left empty.
    Doc::DataBinding steps = binding("health.stepCount");
    steps.range = Doc::DataRange::today;
    // Bindings that differ only in goal or place must share one key, so this one expects the same
    // text as the plain steps binding.
    Doc::DataBinding goalAndPlace = steps;
    goalAndPlace.goal = 10000;
    goalAndPlace.place = Doc::Place{QStringLiteral("Oslo"), std::nullopt, 59.9, 10.7};
    Doc::DataBinding item = Doc::DataBinding::make(QStringLiteral("event.title"));
    item.showUnit = false;
    item.showTime = true;
    // Zero decimals is a choice of its own and must not look like unset decimals: the key ends in
    // "|0" rather than in a bare bar.
    Doc::DataBinding decimals = binding("weather.temperature");
    decimals.decimals = 0;
    Doc::DataBinding web = binding("web");
    web.web = Doc::WebPick{};
    web.web->request = QStringLiteral("w1");
    // The slash shows that the JSON part is written without escaping it, as "a/b" and not "a\/b".
    web.web->field = QStringLiteral("a/b");
    web.web->row = 2;
    Doc::DataBinding photo = binding("photos");
    photo.photo = Doc::PhotoPick{};
    photo.photo->set = QStringLiteral("trip");
    photo.photo->layer = QStringLiteral("L");
    // With both picks set, the web part comes before the photo part, each after its own bar.
    Doc::DataBinding both = web;
    both.photo = photo.photo;
    const Case cases[] = {
        {"range and unit", steps, "health.stepCount|today||1|0|"},
        {"goal and place take no part", goalAndPlace, "health.stepCount|today||1|0|"},
        {"item scope", item, "event.title||item|0|1|"},
        {"decimals 0", decimals, "weather.temperature|||1|0|0"},
        {"web pick: sorted keys, slashes as they are", web, "web|||1|0||{\"field\":\"a/b\",\"request\":\"w1\",\"row\":2}"},
        {"photo pick", photo, "photos|||1|0||{\"layer\":\"L\",\"set\":\"trip\"}"},
        {"web then photo", both,
         "web|||1|0||{\"field\":\"a/b\",\"request\":\"w1\",\"row\":2}|{\"layer\":\"L\",\"set\":\"trip\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reading::key(c.binding), QString::fromUtf8(c.key));
    }
}

TEST(Readings, PretendKeyPrintsNumbersAsThePageDoes) {
    struct Case {
        CTest test;
        std::optional<double> number;
        std::optional<QString> text;
        std::optional<QList<int>> days;
        const char* tail;  // the key after the reading key
    };
    // The tail is test, number, text and days. Numbers take the form JavaScript prints: 20.0
    // becomes "20", negative zero "0", 1e15 is written out and 1e21 turns into "1e+21". Text goes
    // in raw, spaces and bars included. Days keep their given order, so {1, 5} and {5, 1} make
    // different keys.
    const Case cases[] = {
        {CTest::above, 20.0, std::nullopt, std::nullopt, "above|20||"},
        {CTest::above, 20.25, std::nullopt, std::nullopt, "above|20.25||"},
        {CTest::after, 1080.0, std::nullopt, std::nullopt, "after|1080||"},
        {CTest::after, 1080.5, std::nullopt, std::nullopt, "after|1080.5||"},
        {CTest::below, -3.0, std::nullopt, std::nullopt, "below|-3||"},
        {CTest::below, -0.0, std::nullopt, std::nullopt, "below|0||"},
        {CTest::above, 0.1 + 0.2, std::nullopt, std::nullopt, "above|0.30000000000000004||"},
        {CTest::above, 1e15, std::nullopt, std::nullopt, "above|1000000000000000||"},
        {CTest::above, 1e21, std::nullopt, std::nullopt, "above|1e+21||"},
        {CTest::above, 1e-7, std::nullopt, std::nullopt, "above|1e-7||"},
        {CTest::hasValue, std::nullopt, std::nullopt, std::nullopt, "hasValue|||"},
        {CTest::is, std::nullopt, QStringLiteral(" Sunny|x "), std::nullopt, "is|| Sunny|x |"},
        {CTest::onDays, std::nullopt, std::nullopt, QList<int>{1, 5}, "onDays|||1,5"},
        {CTest::onDays, std::nullopt, std::nullopt, QList<int>{5, 1}, "onDays|||5,1"},
        {CTest::onDays, std::nullopt, std::nullopt, QList<int>{}, "onDays|||"},
    };
    // This is the reading key of a binding with only its field set, plus the bar that separates it
    // from the tail.
    const QString readingKey = QStringLiteral("battery.level|||1|0||");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const Doc::Condition condition{binding("battery.level"), c.test, c.number, c.text, c.days};
        EXPECT_EQ(document::pretendKey(condition), readingKey + QString::fromUtf8(c.tail));
    }
}

TEST(Readings, ConditionTestsFollowTheTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Reading number{10000, QStringLiteral("10,000"), false};
    // Padding, a line break and lower case are there so that matching "Sunny" proves both trimming
    // and case folding.
    const Reading noNumber{std::nullopt, QStringLiteral("  sunny \n"), false};
    // The text would match "Sunny", but the none flag has to win over it.
    const Reading none{std::nullopt, QStringLiteral("Sunny"), true};
    const Reading sixPM{1080, QStringLiteral("6:00 PM"), false};
    struct Case {
        const char* name;
        CTest test;
        std::optional<double> number;
        std::optional<QString> text;
        std::optional<QList<int>> days;
        std::optional<Reading> reading;
        bool holds;
    };
    // At 1080 against 1080, "before" fails and "after" holds, so the minute itself belongs to
    // "after". NaN or a missing number on either side makes a number comparison false. A none
    // reading satisfies isNot and noValue, whereas an absent reading satisfies neither. Day
    // numbers are cut toward zero, 6.9 to 6 and -0.5 to 0; infinity and 2^63 have no signed 64-bit
    // value and match no day.
    const Case cases[] = {
        {"above equal", CTest::above, 10000, {}, {}, number, false},
        {"at least equal", CTest::atLeast, 10000, {}, {}, number, true},
        {"below", CTest::below, 10001, {}, {}, number, true},
        {"at most", CTest::atMost, 9999, {}, {}, number, false},
        {"no reading number", CTest::atLeast, 0, {}, {}, noNumber, false},
        {"no condition number", CTest::below, {}, {}, {}, number, false},
        {"NaN condition", CTest::atMost, nan, {}, {}, number, false},
        {"NaN reading", CTest::below, 5, {}, {}, Reading{nan, {}, false}, false},
        {"before at the minute", CTest::before, 1080, {}, {}, sixPM, false},
        {"after at the minute", CTest::after, 1080, {}, {}, sixPM, true},
        {"is trims and folds", CTest::is, {}, QStringLiteral("Sunny"), {}, noNumber, true},
        {"is on none", CTest::is, {}, QStringLiteral("Sunny"), {}, none, false},
        {"is not on none", CTest::isNot, {}, QStringLiteral("Sunny"), {}, none, true},
        {"is not equal text", CTest::isNot, {}, QStringLiteral("SUNNY "), {}, noNumber, false},
        {"contains", CTest::contains, {}, QStringLiteral("UNN"), {}, noNumber, true},
        {"contains blank", CTest::contains, {}, QStringLiteral("   "), {}, noNumber, false},
        {"contains absent text", CTest::contains, {}, {}, {}, noNumber, false},
        {"has value", CTest::hasValue, {}, {}, {}, noNumber, true},
        {"has value on none", CTest::hasValue, {}, {}, {}, none, false},
        {"no value", CTest::noValue, {}, {}, {}, none, true},
        {"no reading: no value", CTest::noValue, {}, {}, {}, std::nullopt, false},
        {"no reading: is not", CTest::isNot, {}, QStringLiteral("x"), {}, std::nullopt, false},
        {"on days cuts 6.9", CTest::onDays, {}, {}, QList<int>{0, 6}, Reading{6.9, {}, false}, true},
        {"on days cuts -0.5", CTest::onDays, {}, {}, QList<int>{0, 6}, Reading{-0.5, {}, false}, true},
        {"on days other day", CTest::onDays, {}, {}, QList<int>{0, 6}, Reading{3, {}, false}, false},
        {"on days empty", CTest::onDays, {}, {}, QList<int>{}, Reading{0, {}, false}, false},
        {"on days absent", CTest::onDays, {}, {}, {}, Reading{0, {}, false}, false},
        {"on days infinite", CTest::onDays, {}, {}, QList<int>{0},
         Reading{std::numeric_limits<double>::infinity(), {}, false}, false},
        {"on days 2^63", CTest::onDays, {}, {}, QList<int>{0}, Reading{9223372036854775808.0, {}, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Doc::Condition condition{binding("x"), c.test, c.number, c.text, c.days};
        EXPECT_EQ(document::holds(condition, c.reading), c.holds);
    }
}

TEST(Readings, ReadingJSONNeedsTextAndNone) {
    struct Case {
        const char* json;
        std::optional<Reading> reading;
    };
    // Text and none are required, while the number may be missing or null. A member of the wrong
    // type rejects the whole reading: "3" as a string is not read as 3.
    const Case cases[] = {
        {R"({"number":3.5,"text":"3.5 km","none":false})", Reading{3.5, QStringLiteral("3.5 km"), false}},
        {R"({"text":"","none":true})", Reading{std::nullopt, QString(), true}},
        {R"({"number":null,"text":"a","none":false})", Reading{std::nullopt, QStringLiteral("a"), false}},
        {R"({"none":true})", std::nullopt},
        {R"({"text":"a"})", std::nullopt},
        {R"({"text":"a","none":"no"})", std::nullopt},
        {R"({"number":"3","text":"a","none":false})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonDocument parsed = QJsonDocument::fromJson(c.json);
        // QJsonDocument::object() gives an empty object for an array document, so without this
        // choice the "[1]" case would never hand the decoder an array.
        const Result<Reading> read =
            document::decodeReading(parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object()));
        // An ASSERT is needed here because the lines below dereference both optionals.
        ASSERT_EQ(read.has_value(), c.reading.has_value());
        if (read) {
            EXPECT_EQ(*read, *c.reading);
            EXPECT_EQ(document::decodeReading(document::encodeReading(*read)), read);
        }
    }
    // An absent number is left out of the JSON, not written as null, although the decoder would
    // take either.
    EXPECT_FALSE(document::encodeReading(Reading{std::nullopt, QStringLiteral("a"), false}).contains("number"));
}

}  // namespace

}  // namespace readings_test
