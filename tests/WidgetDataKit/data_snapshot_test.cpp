// Composing the page data of a draw from its source results.
#include "WidgetDataKit/data_snapshot.h"

#include "platform/foundation/json_writer.h"
#include "tests/WidgetDataKit/fake_data_sources.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace data_snapshot_test {

namespace {

const Instant now = Instant::fromSecondsSince1970(1'768'484'400);  // 2026-01-15 13:40 UTC

WidgetDataContext context() { return WidgetDataContext(now, WidgetCalendar(), QStringLiteral("en-US")); }

TimelinePolicy plainTimeline() { return TimelinePolicy({}, 86400, false, 18); }

SourceResult loaded(const QString& key, QJsonObject fields, QJsonObject comparable = {},
                    QList<Instant> moments = {}) {
    SourceResult result;
    result.key = key;
    result.payload = AnyWidgetPayload(FakePayload{fields});
    result.comparable = AnyWidgetPayload(FakePayload{comparable.isEmpty() ? fields : comparable});
    result.moments = std::move(moments);
    return result;
}

struct Composition {
    WidgetDataSnapshot snapshot;
    QStringList diagnostics;
};

Composition compose(const QList<SourceResult>& results) {
    Composition composition;
    composition.snapshot = composeWidgetDataSnapshot(
        results, context(), plainTimeline(), [&](const QString& line) { composition.diagnostics.append(line); });
    return composition;
}

TEST(DataSnapshot, NoResultsGiveEmptyObjectsAndTheTimelinesOwnMoments) {
    const auto [snapshot, diagnostics] = compose({});
    EXPECT_EQ(snapshot.json, "{}");
    EXPECT_EQ(snapshot.fingerprint, "{}");
    EXPECT_TRUE(snapshot.fingerprints.isEmpty());
    EXPECT_TRUE(snapshot.statuses.isEmpty());
    EXPECT_TRUE(snapshot.errors.isEmpty());
    EXPECT_EQ(snapshot.moments, QList<Instant>{now});
    EXPECT_TRUE(diagnostics.isEmpty());
}

TEST(DataSnapshot, EntriesHoldPayloadStatusAndErrorWithSortedKeys) {
    const auto [snapshot, diagnostics] = compose({
        loaded(QStringLiteral("weather"), {{"value", 21.5}, {"date", "2026/01/15"}, {"link", "https://a.b/c"}}),
        SourceResult::skipped(QStringLiteral("calendar"), WidgetDataStatus::denied),
        SourceResult::failed(QStringLiteral("device"), QStringLiteral("Timed out after 8 s")),
    });
    // "date" sorts before "status" and "value" after it; "/" stays unescaped.
    EXPECT_EQ(snapshot.json,
              R"({"calendar":{"status":"denied"},"device":{"error":"Timed out after 8 s","status":"failed"},)"
              R"("weather":{"date":"2026/01/15","link":"https://a.b/c","status":"ok","value":21.5}})");
    EXPECT_EQ(snapshot.fingerprint, snapshot.json);
    EXPECT_EQ(snapshot.fingerprints.value("calendar"), R"({"status":"denied"})");
    EXPECT_EQ(snapshot.statuses,
              (QMap<QString, WidgetDataStatus>{{"calendar", WidgetDataStatus::denied},
                                               {"device", WidgetDataStatus::failed},
                                               {"weather", WidgetDataStatus::ok}}));
    EXPECT_EQ(snapshot.errors, (QMap<QString, QString>{{"device", "Timed out after 8 s"}}));
    EXPECT_TRUE(diagnostics.isEmpty());
}

TEST(DataSnapshot, TextsAreTheSameWhateverTheOrderOfResults) {
    const SourceResult a = loaded(QStringLiteral("alpha"), {{"n", 1}, {"list", QJsonArray{3, 2, 1}}});
    const SourceResult b = loaded(QStringLiteral("beta"), {{"nested", QJsonObject{{"z", 1}, {"a", 2}}}});
    const WidgetDataSnapshot forward = compose({a, b}).snapshot;
    const WidgetDataSnapshot backward = compose({b, a}).snapshot;
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.json, R"({"alpha":{"list":[3,2,1],"n":1,"status":"ok"},"beta":{"nested":{"a":2,"z":1},"status":"ok"}})");
}

TEST(DataSnapshot, TextsAreWhatTheWriterGivesForTheWholeObject) {
    const QList<SourceResult> results{loaded("weather", {{"t", 1.5}}), loaded("Zeta", {{"z", "a/b"}}),
                                      SourceResult::failed("alpha", "Not found: \"x\""),
                                      loaded("\u00e9t\u00e9", {{"v", QJsonArray{1, "2"}}})};
    QJsonObject whole;
    for (const SourceResult& result : results) whole.insert(result.key, result.json());
    const WidgetDataSnapshot snapshot = compose(results).snapshot;
    EXPECT_EQ(snapshot.json, QString::fromUtf8(*JsonWriter::compact(whole)));
    EXPECT_EQ(snapshot.fingerprint, snapshot.json);
}

TEST(DataSnapshot, WhatTheComparableFormDropsChangesOnlyTheJson) {
    const auto first = compose({loaded("device", {{"battery", 80}, {"uptime", 100}}, {{"battery", 80}})}).snapshot;
    const auto second = compose({loaded("device", {{"battery", 80}, {"uptime", 200}}, {{"battery", 80}})}).snapshot;
    EXPECT_NE(first.json, second.json);
    EXPECT_EQ(first.fingerprint, second.fingerprint);
    EXPECT_EQ(first.fingerprints, second.fingerprints);
    EXPECT_EQ(first.fingerprints.value("device"), R"({"battery":80,"status":"ok"})");
}

TEST(DataSnapshot, OnePayloadThatCannotBeEncodedKeepsOnlyItsSourceOut) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        SourceResult bad;
    } cases[] = {
        {"payload", loaded("health", {{"steps", notANumber}}, {{"steps", 1}}, {now.addingSeconds(600)})},
        {"comparable form", loaded("health", {{"steps", 1}}, {{"steps", notANumber}}, {now.addingSeconds(600)})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto [snapshot, diagnostics] =
            compose({loaded("calendar", {{"events", QJsonArray{}}}), testCase.bad});
        const QString reason =
            QStringLiteral("The value can't be written as JSON because it holds a number that isn't finite.");
        EXPECT_EQ(snapshot.json, QStringLiteral(R"({"calendar":{"events":[],"status":"ok"},"health":{"error":"%1","status":"failed"}})")
                                     .arg(reason));
        EXPECT_EQ(snapshot.fingerprint, snapshot.json);
        EXPECT_EQ(snapshot.statuses.value("health"), WidgetDataStatus::failed);
        EXPECT_EQ(snapshot.statuses.value("calendar"), WidgetDataStatus::ok);
        EXPECT_EQ(snapshot.errors.value("health"), reason);
        EXPECT_EQ(snapshot.fingerprints.value("calendar"), R"({"events":[],"status":"ok"})");
        EXPECT_EQ(diagnostics, QStringList{"could not encode widget data: health: " + reason});
        // A source kept out asks for no redraws.
        EXPECT_EQ(snapshot.moments, QList<Instant>{now});
    }
}

TEST(DataSnapshot, MomentsComeFromTheTimelineWithEverySourcesMoments) {
    const Instant soon = now.addingSeconds(600);
    const Instant later = now.addingSeconds(3600);
    const auto [snapshot, diagnostics] = compose({
        loaded("calendar", {}, {}, {later, now.addingSeconds(-60)}),
        loaded("reminders", {}, {}, {soon, later, now.addingSeconds(90'000)}),
        SourceResult::skipped("photos", WidgetDataStatus::notDetermined),
    });
    EXPECT_EQ(snapshot.moments, (QList<Instant>{now, soon, later}));
}

}  // namespace

}  // namespace data_snapshot_test
