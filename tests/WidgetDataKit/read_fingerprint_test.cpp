// The fingerprint of the data a page read.
#include "WidgetDataKit/data_snapshot.h"

#include <gtest/gtest.h>

namespace read_fingerprint_test {

namespace {

WidgetDataSnapshot snapshotWith(const QString& weather) {
    WidgetDataSnapshot snapshot;
    snapshot.fingerprints = {
        {"weather", weather},
        {"calendar", R"({"status":"denied"})"},
        {"a", R"({"b":1,"status":"ok"})"},
        {"broken", R"({"status":)"},
        {"list", R"([1,2])"},
    };
    return snapshot;
}

const QString weather =
    R"({"hours":[{"t":1}],"now":{"temp":3,"url":"a/b","flag":true,"none":null},"status":"ok","unit":"C"})";

TEST(ReadFingerprint, LinesForWholeSourcesAndReadParts) {
    const struct {
        QStringList paths;
        QString expected;
    } cases[] = {
        {{}, ""},
        {{"calendar"}, R"(calendar={"status":"denied"})"},
        // A source read whole and in parts counts whole.
        {{"weather.now.temp", "weather"}, "weather=" + weather},
        {{"weather.now.temp", "weather.unit", "weather.now.temp"},
         "weather.error=\nweather.now.temp=3\nweather.status=\"ok\"\nweather.unit=\"C\""},
        // Bare values, slashes escaped, objects with sorted keys.
        {{"weather.now"}, "weather.error=\nweather.now={\"flag\":true,\"none\":null,\"temp\":3,\"url\":\"a\\/b\"}\nweather.status=\"ok\""},
        {{"weather.now.url", "weather.now.none"},
         "weather.error=\nweather.now.none=null\nweather.now.url=\"a\\/b\"\nweather.status=\"ok\""},
        // Array elements are never entered; a member of a non-object gives nothing.
        {{"weather.hours.0.t", "weather.unit.x"},
         "weather.error=\nweather.hours.0.t=\nweather.status=\"ok\"\nweather.unit.x="},
        // A source the snapshot does not hold, and texts that are not JSON objects.
        {{"missing"}, "missing="},
        {{"missing.x"}, "missing.error=\nmissing.status=\nmissing.x="},
        {{"broken.status", "list.status"}, "broken.error=\nbroken.status=\nlist.error=\nlist.status="},
        // "a..b" reads part ".b" of a, walked as "b"; ".a" reads a whole; dots alone read nothing.
        {{"a..b"}, "a..b=1\na.error=\na.status=\"ok\""},
        {{".a", "", "..."}, R"(a={"b":1,"status":"ok"})"},
    };
    const WidgetDataSnapshot snapshot = snapshotWith(weather);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.paths.join(", ").toStdString());
        EXPECT_EQ(snapshot.fingerprintOf(testCase.paths), testCase.expected);
    }
}

TEST(ReadFingerprint, OrderAndRepetitionOfPathsDoNotMatter) {
    const WidgetDataSnapshot snapshot = snapshotWith(weather);
    const QString forward = snapshot.fingerprintOf(QStringList{"calendar", "weather.unit", "weather.now.temp"});
    EXPECT_EQ(snapshot.fingerprintOf(QStringList{"weather.now.temp", "calendar", "weather.unit", "calendar"}), forward);
    EXPECT_EQ(snapshot.fingerprintOf(QSet<QString>{"weather.now.temp", "calendar", "weather.unit"}), forward);
}

TEST(ReadFingerprint, ChangesExactlyWhenSomethingReadChanges) {
    const QStringList read{"weather.now.temp"};
    const QString before = snapshotWith(weather).fingerprintOf(read);
    const struct {
        const char* change;
        QString weather;
        bool changes;
    } cases[] = {
        {"unread field", QString(weather).replace(R"("unit":"C")", R"("unit":"F")"), false},
        {"unread sibling", QString(weather).replace(R"("flag":true)", R"("flag":false)"), false},
        {"read value", QString(weather).replace(R"("temp":3)", R"("temp":4)"), true},
        {"status", R"({"status":"denied"})", true},
        {"error", R"({"error":"Timed out after 8 s","status":"failed"})", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.change);
        EXPECT_EQ(snapshotWith(testCase.weather).fingerprintOf(read) != before, testCase.changes);
    }
}

}  // namespace

}  // namespace read_fingerprint_test
