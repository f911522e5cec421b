// The health records' JSON: round trips, what is written, strict reading and equality.
#include "WidgetDataHealth/model/health_data.h"
#include "tests/WidgetDataHealth/model/health_fixtures.h"

#include "platform/foundation/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace health_records_test {

using namespace health_fixtures;

// Text that is not valid JSON gives an empty object, not an error, so a slip in a literal shows up
// as missing keys.
QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The sort is case-sensitive and puts capitals first, which is why "workoutLists" comes before
// "workouts" in the expected lists.
QStringList sortedKeys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Writes the record, reads it back and compares; both with every optional present and absent.
template <typename Record>
void expectRoundTrip(const Record& record, const char* name) {
    const QJsonObject written = record.toJson();
    const Result<Record> read = Record::fromJson(written);
    // A failed read ends only this helper, so the caller goes on to the remaining records. The
    // check also guards the dereferences below.
    ASSERT_TRUE(read.has_value()) << name << ": " << qPrintable(read.error().message);
    EXPECT_TRUE(*read == record) << name;
    // Writing the copy again finds a field that toJson writes but equality ignores.
    EXPECT_EQ(read->toJson(), written) << name;
    // The writer refuses numbers that are not finite, so this shows that the fixtures can really
    // be stored.
    EXPECT_TRUE(JsonWriter::compact(written).has_value()) << name;
}

TEST(HealthRecords, EveryRecordRoundTripsFullAndBare) {
    for (const bool full : {true, false}) {
        // The name of the pass is added to each failure, since both passes use the same record
        // names.
        SCOPED_TRACE(full ? "full" : "bare");
        expectRoundTrip(data(full), "HealthData");
        expectRoundTrip(ring(430, 500, "kcal"), "HealthRing");
        // Records without a bare form are taken from the full payload in both passes.
        expectRoundTrip(*data(true).rings, "HealthRings");
        expectRoundTrip(HealthDay{QStringLiteral("2026-03-10"), full ? std::optional<qint64>(10) : std::nullopt},
                        "HealthDay");
        expectRoundTrip(*data(true).sleep, "HealthSleep");
        expectRoundTrip(workout(full), "HealthWorkout");
        expectRoundTrip(route(), "HealthRoute");
        expectRoundTrip(series(full), "HealthSeries");
        expectRoundTrip(comparison(full), "HealthComparison");
        expectRoundTrip(group(full), "HealthGroup");
        expectRoundTrip(point(full), "HealthPoint");
        expectRoundTrip(sample(full), "HealthSample");
        expectRoundTrip(profile(full), "HealthProfile");
        expectRoundTrip(ringDay(), "HealthRingDay");
        expectRoundTrip(workoutList(full), "HealthWorkoutList");
    }
}

TEST(HealthRecords, AbsentOptionalsLeaveTheirKeysOut) {
    const QJsonObject bare = data(false).toJson();
    // The lists and maps are not optional, so they are written even when empty; every other field
    // but the day and the unit disappears.
    EXPECT_EQ(sortedKeys(bare), QStringList({"day", "distanceUnit", "series", "week", "workoutLists", "workouts"}));
    EXPECT_EQ(bare.value(u"week"), QJsonValue(QJsonArray()));
    EXPECT_EQ(bare.value(u"series"), QJsonValue(QJsonObject()));
    EXPECT_EQ(bare.value(u"workoutLists"), QJsonValue(QJsonObject()));

    EXPECT_EQ(sortedKeys(point(false).toJson()), QStringList({"day", "start"}));
    // Leaving out the second member leaves the count unset, so only the day is written.
    EXPECT_EQ(HealthDay{QStringLiteral("2026-03-10")}.toJson(), parsed(R"({"day":"2026-03-10"})"));
    EXPECT_TRUE(profile(false).toJson().isEmpty());

    // An empty list is a value: written, unlike an absent one.
    HealthSeries withEmptySamples = series(false);
    withEmptySamples.samples = QList<HealthSample>();
    EXPECT_EQ(withEmptySamples.toJson().value(u"samples"), QJsonValue(QJsonArray()));
    EXPECT_FALSE(series(false).toJson().contains(u"samples"));
    HealthData withEmptyHistory = data(false);
    withEmptyHistory.ringHistory = QList<HealthRingDay>();
    EXPECT_EQ(withEmptyHistory.toJson().value(u"ringHistory"), QJsonValue(QJsonArray()));
    const Result<HealthData> readBack = HealthData::fromJson(withEmptyHistory.toJson());
    ASSERT_TRUE(readBack.has_value());
    // The empty list must come back as a list that is present, not as an absent one, and the next
    // check shows that equality keeps the two apart.
    EXPECT_TRUE(readBack->ringHistory.has_value());
    EXPECT_FALSE(*readBack == data(false));
}

TEST(HealthRecords, CountsWriteAsIntegerMaps) {
    const QJsonObject written = point(true).toJson();
    EXPECT_EQ(written.value(u"values"), QJsonValue(parsed(R"({"light":2,"heavy":1})")));
    // Comparing the bytes pins what a comparison of values could hide: whole numbers without a
    // decimal point, and keys in sorted order.
    EXPECT_EQ(*JsonWriter::compact(written.value(u"stages")), QByteArray(R"({"core":210,"rem":95})"));
}

TEST(HealthRecords, ANonFiniteNumberMakesThePayloadUnwritable) {
    // The bad numbers sit at different depths: in the payload itself, in a point of a named
    // series, and in the route of the outdoor workout. None of them may slip past the writer.
    const std::function<void(HealthData&)> spoil[] = {
        [](HealthData& d) { d.distance = std::nan(""); },
        [](HealthData& d) { d.asOf = INFINITY; },
        [](HealthData& d) { d.series[QStringLiteral("steps")].points[0].value = -INFINITY; },
        [](HealthData& d) { d.latestOutdoor->route->start[0] = std::nan(""); },
    };
    for (const auto& change : spoil) {
        HealthData payload = data(true);
        change(payload);
        // toJson has no way to report a failure, so the bad number is refused only when the text
        // is written.
        EXPECT_FALSE(JsonWriter::compact(payload.toJson()).has_value());
    }
}

// The read result: the failing key path, or "" when it reads.
template <typename Record>
QString failureOf(const QJsonValue& value) {
    const Result<Record> read = Record::fromJson(value);
    // Success gives an empty text, which matches the "" in the tables.
    return read ? QString() : read.error().keyPath;
}

// The object is taken by value, so the caller's stays whole and one written record can serve many
// cases.
QJsonObject without(QJsonObject object, const char* key) {
    object.remove(QLatin1String(key));
    return object;
}

// An existing key is replaced and a new one added, so this makes both wrong values and unknown
// keys.
QJsonObject with(QJsonObject object, const char* key, const QJsonValue& value) {
    object.insert(QLatin1String(key), value);
    return object;
}

// A required key must be there and must not be null, while null in an optional one reads as
// absent. Counts have to be whole numbers within 64 bits: 2.5 fails, and so does 1e19, which is
// above the limit of about 9.2e18. Texts are not converted to numbers, unknown keys are skipped,
// and the day, the distance unit and a ring's unit accept any text.
TEST(HealthRecords, ReadingIsStrict) {
    const QJsonObject full = data(true).toJson();
    const QJsonObject pointJson = point(true).toJson();
    const QJsonObject dayJson = ringDay().toJson();
    const QJsonObject workoutJson = workout(true).toJson();
    // Besides the null title this holds only the required keys, so removing "points" leaves one
    // possible cause of failure.
    const QJsonObject seriesJson = parsed(R"({"metric":"stepCount","bucket":"day","points":[],"title":null})");
    // The reads happen while the table is built. A failure gives the path from the record that was
    // read: "workouts.0.id" is the id of the first workout, and "route.start.1" the second number
    // in the route's start.
    const struct {
        const char* name;
        QString failure;
        const char* expected;  // the key path; "" when it reads
    } cases[] = {
        {"payload without series", failureOf<HealthData>(without(full, "series")), "series"},
        {"payload without ringHistory", failureOf<HealthData>(without(full, "ringHistory")), ""},
        {"payload with null week", failureOf<HealthData>(with(full, "week", QJsonValue::Null)), "week"},
        {"payload with null asOf", failureOf<HealthData>(with(full, "asOf", QJsonValue::Null)), ""},
        {"any distance unit", failureOf<HealthData>(with(full, "distanceUnit", "furlong")), ""},
        {"any day text", failureOf<HealthData>(with(full, "day", "someday")), ""},
        {"unknown keys", failureOf<HealthData>(with(full, "status", "ok")), ""},
        {"steps as text", failureOf<HealthData>(with(full, "steps", "8240")), "steps"},
        {"steps beyond 64 bits", failureOf<HealthData>(with(full, "steps", 1e19)), "steps"},
        {"count 2.5", failureOf<HealthPoint>(with(pointJson, "count", 2.5)), "count"},
        {"value 2", failureOf<HealthPoint>(with(pointJson, "value", 2)), ""},
        {"stage minutes 1.5", failureOf<HealthPoint>(with(pointJson, "stages", parsed(R"({"rem":1.5})"))),
         "stages.rem"},
        {"ring day without stand", failureOf<HealthRingDay>(without(dayJson, "stand")), "stand"},
        {"ring of another unit", failureOf<HealthRing>(parsed(R"({"value":1,"goal":2,"unit":"steps"})")), ""},
        {"series with null title", failureOf<HealthSeries>(seriesJson), ""},
        {"series without points", failureOf<HealthSeries>(without(seriesJson, "points")), "points"},
        {"workout without minutes", failureOf<HealthWorkout>(without(workoutJson, "minutes")), "minutes"},
        {"workout without distance", failureOf<HealthWorkout>(without(workoutJson, "distance")), ""},
        {"route with a text point", failureOf<HealthWorkout>(with(workoutJson, "route",
                                                                  with(route().toJson(), "start", QJsonArray{1, "2"}))),
         "route.start.1"},
        {"nested in the payload", failureOf<HealthData>(with(full, "workouts", QJsonArray{without(workoutJson, "id")})),
         "workouts.0.id"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.failure, QString::fromLatin1(c.expected)) << c.name;

    const Result<HealthPoint> two = HealthPoint::fromJson(with(pointJson, "value", 2));
    ASSERT_TRUE(two.has_value());
    // JSON does not separate 2 from 2.0, so a whole number has to be accepted where a fraction is
    // allowed.
    EXPECT_EQ(two->value, 2.0);
}

// The symbol and colour are worked out from the activity on each write. They are not fields of the
// record, so changing the table also affects workouts stored earlier.
TEST(HealthRecords, WorkoutsWriteSymbolAndColourFromTheTableAndIgnoreThemWhenRead) {
    // An activity missing from the table gets the same pair as "other", so an unknown one still
    // has something to draw.
    const struct {
        const char* activity;
        const char* symbol;
        const char* color;
    } cases[] = {
        {"running", "figure.run", "#30D158"},
        {"other", "figure.mixed.cardio", "#A6FF00"},
        {"paragliding", "figure.mixed.cardio", "#A6FF00"},
    };
    for (const auto& c : cases) {
        HealthWorkout record = workout(false);
        record.activity = QString::fromLatin1(c.activity);
        QJsonObject written = record.toJson();
        EXPECT_EQ(written.value(u"symbol").toString(), QLatin1String(c.symbol)) << c.activity;
        EXPECT_EQ(written.value(u"color").toString(), QLatin1String(c.color)) << c.activity;

        // These values differ from the table's in every case, so taking them over from the JSON
        // would show in the second write.
        written.insert(QStringLiteral("symbol"), QStringLiteral("star"));
        written.insert(QStringLiteral("color"), QStringLiteral("#000000"));
        const Result<HealthWorkout> read = HealthWorkout::fromJson(written);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == record);
        EXPECT_EQ(read->toJson().value(u"symbol").toString(), QLatin1String(c.symbol));
    }
    // A bare workout writes ten keys, two of which, the symbol and the colour, have no field
    // behind them.
    EXPECT_EQ(sortedKeys(workout(false).toJson()),
              QStringList({"activity", "color", "emoji", "end", "id", "minutes", "source", "start", "symbol", "title"}));
}

TEST(HealthRecords, EqualityComparesEveryField) {
    HealthData a = data(true);
    HealthData b = data(true);
    EXPECT_TRUE(a == b);
    // NaN equals nothing, itself included.
    a.distance = b.distance = std::nan("");
    EXPECT_FALSE(a == b);

    // Maps compare as sets of pairs, whatever order they were filled in.
    HealthPoint first = point(false), second = point(false);
    first.values = QMap<QString, qint64>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    second.values = QMap<QString, qint64>{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}};
    EXPECT_TRUE(first == second);
    // Inserting an existing key replaces its value, so the sizes and keys still match and only the
    // 3 against the 2 differs.
    second.values->insert(QStringLiteral("b"), 3);
    EXPECT_FALSE(first == second);

    // Lists compare in order.
    HealthData reordered = data(true);
    // The fixture's two workouts are a bare and a full one, so swapping them really changes the
    // list.
    std::swap(reordered.workouts[0], reordered.workouts[1]);
    EXPECT_FALSE(reordered == data(true));

    HealthData restamped = data(true);
    // The stamp takes part in equality, so two payloads with the same health values but stored a
    // millisecond apart count as different.
    restamped.asOf = *restamped.asOf + 1;
    EXPECT_FALSE(restamped == data(true));
}

}  // namespace health_records_test
