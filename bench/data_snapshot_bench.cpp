// Composing W.data for one draw of nine sources, and the read fingerprint taken from it: both
// run on every draw of every page.
#include "WidgetDataKit/data_snapshot.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Fixed JSON objects stand for the sources' answers: each builder returns one, this type wraps it
// so that it can be held as a widget payload, and nineSources pairs it with its key. Times count
// from one constant instant, so every run composes the same input. The first benchmark times the
// composition alone, with its input made beforehand; the second composes once and times only the
// fingerprint of a few paths.
struct Payload {
    QJsonObject fields;
    QJsonObject toJson() const { return fields; }
};

// Milliseconds since 1970, on 2026-01-15 in UTC. The calendar's "today" and the first weather day
// spell out the same date, so change them together.
const double nowMs = 1'768'484'400'000.0;

QJsonObject calendar() {
    QJsonArray events;
    // A start every 90 minutes and an hour's length leave half-hour gaps; the last event starts
    // 34.5 hours after now. Events 0, 7, 14 and 21 are marked all day, and the ids rotate over
    // three calendars: event 4 is "cal-1/event-4".
    for (int i = 0; i < 24; ++i) {
        events.append(QJsonObject{{"title", QStringLiteral("Meeting %1").arg(i)},
                                  {"start", nowMs + i * 5'400'000.0},
                                  {"end", nowMs + i * 5'400'000.0 + 3'600'000.0},
                                  {"allDay", i % 7 == 0},
                                  {"calendar", "Work"},
                                  {"color", "#FF8A3D"},
                                  {"location", "Room 4/B"},
                                  {"id", QStringLiteral("cal-%1/event-%2").arg(i % 3).arg(i)}});
    }
    return {{"events", events}, {"today", "2026-01-15"}};
}

QJsonObject reminders() {
    QJsonArray lists;
    // Thirty items in all, due a day apart from now on in each list, with priorities running 0 to
    // 3 and round again.
    for (int l = 0; l < 3; ++l) {
        QJsonArray items;
        for (int i = 0; i < 10; ++i)
            items.append(QJsonObject{{"title", QStringLiteral("Task %1").arg(i)},
                                     {"due", nowMs + i * 86'400'000.0},
                                     {"done", false},
                                     {"priority", i % 4},
                                     {"id", QStringLiteral("list-%1/item-%2").arg(l).arg(i)}});
        lists.append(QJsonObject{{"name", QStringLiteral("List %1").arg(l)}, {"color", "#34C759"}, {"items", items}});
    }
    return {{"lists", lists}};
}

QJsonObject specialDays() {
    QJsonArray days;
    // The date pattern has room for one digit in each place: i = 0 gives 2026-02-10 and i = 5
    // gives 2026-07-15. From i = 8 on, the month would get three digits.
    for (int i = 0; i < 6; ++i)
        days.append(QJsonObject{{"title", QStringLiteral("Birthday %1").arg(i)},
                                {"date", QStringLiteral("2026-0%1-1%2").arg(i + 2).arg(i)},
                                {"daysLeft", 30 * i + 5},
                                {"symbol", "gift.fill"}});
    return {{"days", days}};
}

// The ß and the long fractions put text beyond ASCII and many-digit numbers into the composed
// JSON.
QJsonObject location() {
    return {{"name", "Lindenstraße 12"}, {"city", "Berlin"}, {"country", "Germany"},
            {"latitude", 52.5200066}, {"longitude", 13.404954}, {"updated", nowMs}};
}

QJsonObject weather() {
    QJsonArray hours;
    for (int i = 0; i < 24; ++i)
        hours.append(QJsonObject{{"time", nowMs + i * 3'600'000.0}, {"temperature", 3.5 + i * 0.25},
                                 {"symbol", "cloud.sun"}, {"precipitation", 0.1 * (i % 5)}});
    QJsonArray days;
    // The day number is 15 + i, so ten days run from 2026-01-15 to 2026-01-24; more than 17 would
    // run past the end of January.
    for (int i = 0; i < 10; ++i)
        days.append(QJsonObject{{"day", QStringLiteral("2026-01-%1").arg(15 + i)}, {"high", 6.0 + i}, {"low", -2.0 + i},
                                {"symbol", "cloud.rain"}});
    return {{"current", QJsonObject{{"temperature", 4.2}, {"condition", "Partly cloudy"}, {"symbol", "cloud.sun"}}},
            {"hours", hours},
            {"days", days},
            {"attribution", "https://open-meteo.com/"}};
}

QJsonObject health() {
    QJsonObject series;
    // Four series of 30 values make 120 small objects. Odd days' values end in .5, so whole and
    // fractional numbers are both written.
    for (const char* name : {"steps", "heartRate", "activeEnergy", "sleep"}) {
        QJsonArray values;
        for (int i = 0; i < 30; ++i) values.append(QJsonObject{{"day", QStringLiteral("2025-12-%1").arg(i + 1)}, {"value", 1000.5 * i}});
        series.insert(QString::fromLatin1(name), values);
    }
    return {{"series", series}, {"rings", QJsonObject{{"move", 0.72}, {"exercise", 0.4}, {"stand", 0.9}}}};
}

QJsonObject photos() {
    QJsonArray items;
    for (int i = 0; i < 12; ++i)
        items.append(QJsonObject{{"url", QStringLiteral("widgetfile://photos/album/%1.jpg").arg(i)},
                                 {"taken", nowMs - i * 86'400'000.0},
                                 {"place", "Lisbon"},
                                 {"width", 4032},
                                 {"height", 3024}});
    return {{"lists", QJsonObject{{"favourites", items}}}};
}

// The free storage is beyond 32 bits and therefore given as a double; the uptime is three days and
// 1234 seconds, 260434.
QJsonObject device() {
    return {{"battery", 0.83}, {"charging", false}, {"storageFree", 123456789012.0}, {"system", "Linux"},
            {"kind", "other"}, {"cpu", 0.17}, {"uptime", 86400 * 3 + 1234}};
}

// The results sit under requests, then the request's id, then items, deeper than the other
// sources' lists.
QJsonObject web() {
    QJsonArray results;
    for (int i = 0; i < 8; ++i)
        results.append(QJsonObject{{"title", QStringLiteral("Story %1").arg(i)},
                                   {"link", QStringLiteral("https://news.example.org/a/%1").arg(i)},
                                   {"score", 100 + i}});
    return {{"requests", QJsonObject{{"w1a2b3c4d", QJsonObject{{"status", 200}, {"items", results}}}}}};
}

QList<SourceResult> nineSources() {
    const std::pair<const char*, QJsonObject> payloads[] = {
        {"calendar", calendar()}, {"reminders", reminders()}, {"specialDays", specialDays()},
        {"location", location()}, {"weather", weather()},     {"health", health()},
        {"photos", photos()},     {"device", device()},       {"web", web()},
    };
    QList<SourceResult> results;
    for (const auto& [key, fields] : payloads) {
        SourceResult result;
        result.key = QString::fromLatin1(key);
        result.payload = AnyWidgetPayload(Payload{fields});
        // The same payload serves as the value to compare, so nothing is left out of comparisons
        // here.
        result.comparable = result.payload;
        // One moment for each source, half an hour after now and equal in all nine.
        result.moments = {Instant::fromMillisecondsSince1970(nowMs + 1'800'000.0)};
        results.append(result);
    }
    return results;
}

WidgetDataContext context() {
    return WidgetDataContext(Instant::fromMillisecondsSince1970(nowMs), WidgetCalendar(), QStringLiteral("en-US"));
}

void BM_ComposeNineSources(benchmark::State& state) {
    const QList<SourceResult> results = nineSources();
    const WidgetDataContext drawContext = context();
    const TimelinePolicy timeline = TimelinePolicy::application();
    // Each pass overwrites the size. The input stays the same, so the last one stands for them
    // all.
    qint64 bytes = 0;
    for (auto _ : state) {
        const WidgetDataSnapshot snapshot = composeWidgetDataSnapshot(results, drawContext, timeline, {});
        bytes = snapshot.json.size();
        benchmark::DoNotOptimize(snapshot);
    }
    // A counter set from a plain number is reported as it is, neither as a rate nor divided by the
    // iterations.
    state.counters["json chars"] = double(bytes);
}
BENCHMARK(BM_ComposeNineSources)->Unit(benchmark::kMicrosecond);

void BM_ReadFingerprint(benchmark::State& state) {
    const WidgetDataSnapshot snapshot =
        composeWidgetDataSnapshot(nineSources(), context(), TimelinePolicy::application(), {});
    // The paths mix whole sources, lists inside a source and single numbers, such as
    // weather.current.temperature, which is 4.2. Each names a key that the builders above write;
    // renaming one there means renaming it here, or the path would no longer lead to a value.
    const QStringList paths{"calendar", "weather.current.temperature", "weather.days", "health.rings.move",
                            "health.series.steps", "device.battery", "reminders"};
    for (auto _ : state) benchmark::DoNotOptimize(snapshot.fingerprintOf(paths));
}
BENCHMARK(BM_ReadFingerprint)->Unit(benchmark::kMicrosecond);

}  // namespace
