// Sample data completed with the Health series the needs name.
#include "platform/foundation/widget_calendar.h"
#include "widget/catalog/data_needs.h"
#include "widget/catalog/sample_health_series.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sample_health_series_test {

using document::DataRange;

// Fixes the calendar to Berlin time, because the day written into a sample point depends on the
// time zone. Otherwise the expected date would change with the machine running the test.
class SampleHealthSeries : public ::testing::Test {
protected:
    void SetUp() override {
        WidgetCalendar::setCurrentForTesting(
            WidgetCalendar(QCalendar(), QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2));
    }
    // Removes the fixed calendar again, since it is set globally and would otherwise affect tests
    // that run later.
    void TearDown() override { WidgetCalendar::setCurrentForTesting(std::nullopt); }

    static VisualDataNeeds needsOf(const char* id, DataRange range) {
        return VisualDataCatalog::field(QString::fromUtf8(id))->needs(range);
    }
    // 2026-03-01 23:30 UTC is 2 March 00:30 in Berlin; five minutes earlier is still 1 March in UTC.
    static Instant drawTime() { return Instant::fromMillisecondsSince1970(1772407800000.4); }
};

// Merges the needs of three fields and starts from data that already holds one of the series. This
// covers adding, keeping and leaving out in one call.
TEST_F(SampleHealthSeries, AddsOnePointPerMissingSeries) {
    VisualDataNeeds needs = needsOf("health.stepCount", DataRange::yesterday);
    needs.formUnion(needsOf("health.sleepAnalysis", DataRange::last7Days));
    needs.formUnion(needsOf("health.heartRate", DataRange::today));
    // A series whose metric has no field is left out.
    needs.series.insert(QStringLiteral("ve_unknown_today"), QJsonObject{{"metric", "unknown"}});
    // The existing series has no points, which shows that being present is enough: it is neither
    // filled nor replaced.
    const QJsonObject kept{{"metric", "heartRate"}, {"points", QJsonArray{}}};
    const QString data = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"health", QJsonObject{{"status", "ok"}, {"series", QJsonObject{{"ve_heartRate_today", kept}}}}},
                                  {"weather", QJsonObject{{"status", "ok"}}}})
            .toJson(QJsonDocument::Compact));
    bool chartsRan = false;
    SampleDataCompletions completions;
    // The hook receives the whole data object by reference, so what it inserts must reach the
    // returned text.
    completions.charts = [&](QJsonObject& object, const VisualDataNeeds&, Instant) {
        chartsRan = true;
        object.insert(QStringLiteral("chart"), true);
    };
    const QString completed = addSampleHealthSeries(data, needs, drawTime(), completions);
    EXPECT_TRUE(chartsRan);
    const QJsonObject object = QJsonDocument::fromJson(completed.toUtf8()).object();
    EXPECT_TRUE(object.value("chart").toBool());
    EXPECT_EQ(object.value("weather"), QJsonObject({{"status", "ok"}}));
    const QJsonObject series = object.value("health").toObject().value("series").toObject();
    // QJsonObject keeps its keys sorted, so the expected order is alphabetical and not the order
    // of adding.
    EXPECT_EQ(series.keys(), (QStringList{"ve_heartRate_today", "ve_sleepAnalysis_last7Days", "ve_stepCount_yesterday"}));
    EXPECT_EQ(series.value("ve_heartRate_today"), kept);
    // Five minutes, or 300000 ms, before the draw time, with its fraction of a millisecond gone:
    // 1772407800000.4 becomes 1772407500000.
    const double start = 1772407500000;
    // With a single point the total, average, minimum and maximum are all the field's sample,
    // 6410. The unit and kind come from the field, and the bucket from the query.
    const QJsonObject steps{
        {"metric", "stepCount"}, {"unit", "steps"}, {"kind", "sum"}, {"bucket", "all"},
        {"points", QJsonArray{QJsonObject{{"start", start}, {"day", "2026-03-02"}, {"value", 6410}}}},
        {"total", 6410}, {"average", 6410}, {"min", 6410}, {"max", 6410},
        {"latest", QJsonObject{{"start", start}, {"end", start}, {"value", 6410}, {"source", "Sample"}}}};
    EXPECT_EQ(series.value("ve_stepCount_yesterday"), steps);
    EXPECT_EQ(series.value("ve_sleepAnalysis_last7Days").toObject().value("bucket"), QJsonValue("day"));
    // The sleep sample is in minutes: 432 is 7 hours and 12 minutes.
    EXPECT_EQ(series.value("ve_sleepAnalysis_last7Days").toObject().value("total"), QJsonValue(432));
}

// Also covers health data with no series object yet, which has to be created, and a call without
// any completions.
TEST_F(SampleHealthSeries, AQueryWithoutBucketGetsDay) {
    VisualDataNeeds needs;
    needs.series.insert(QStringLiteral("s"), QJsonObject{{"metric", "heartRate"}, {"days", 1}});
    const QString completed = addSampleHealthSeries(QStringLiteral(R"({"health":{"status":"ok"}})"), needs, drawTime());
    const QJsonObject series =
        QJsonDocument::fromJson(completed.toUtf8()).object().value("health").toObject().value("series").toObject();
    EXPECT_EQ(series.value("s").toObject().value("bucket"), QJsonValue("day"));
    EXPECT_EQ(series.value("s").toObject().value("unit"), QJsonValue("bpm"));
}

// The result must equal the input text exactly, so it may not even be reformatted. The inputs fail
// at successive steps: not JSON, not an object, no health object, and a status that is not the
// string "ok".
TEST_F(SampleHealthSeries, UnreadableOrUnusableInputComesBackUnchanged) {
    const VisualDataNeeds needs = needsOf("health.stepCount", DataRange::yesterday);
    for (const char* text : {"", "not json", "[1]", R"({"weather":{}})", R"({"health":[]})",
                             R"({"health":{"status":"denied"}})", R"({"health":{"status":true}})"})
        EXPECT_EQ(addSampleHealthSeries(QString::fromUtf8(text), needs, drawTime()), QString::fromUtf8(text)) << text;
    // Needs without queries change nothing either.
    const QString ok = QStringLiteral(R"({"health":{"status":"ok"}})");
    // Today's steps come from the payload and need no series, so not even an empty series object
    // is added.
    EXPECT_EQ(addSampleHealthSeries(ok, needsOf("health.stepCount", DataRange::today), drawTime()), ok);
}

}  // namespace sample_health_series_test
