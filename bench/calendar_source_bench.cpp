// Calendar source loads over a calendars folder of a few thousand events and weekly series
// (several MB), some of them begun years ago. A repeated load of the unchanged folder must cost
// at most a fifth of the first (files parsed once); both are measured in the same run and the
// ratio of their medians (processor time of all threads) is checked at the end. A week's query over series begun ten years ago must cost at most
// 1.5 times the same query over the same series begun last week: a query's cost follows what
// its window holds, not the series' age.
#include "WidgetDataEventKit/calendar_source.h"
#include "bench/ratio_reporter.h"
#include "platform/eventstore/calendar_file.h"
#include "platform/eventstore/event_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

const QTimeZone berlin(QByteArray("Europe/Berlin"));

QByteArray wallTime(const QDateTime& time) { return time.toString("yyyyMMdd'T'HHmmss").toLatin1(); }

// A series begun at `start` in Berlin time, an hour long.
QByteArray seriesEvent(const QByteArray& uid, const QDateTime& start, const QByteArray& rule) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Series " + uid + "\r\nDTSTART;TZID=Europe/Berlin:" +
           wallTime(start) + "\r\nDURATION:PT1H\r\nRRULE:" + rule + "\r\nEND:VEVENT\r\n";
}

// Series people have kept for years: eight weekly since ten years, two daily since five and
// eight yearly (birthdays, all day) since seventy.
QByteArray oldSeries(int calendar) {
    QByteArray text;
    const QByteArray prefix = "old" + QByteArray::number(calendar) + "-";
    for (int index = 0; index < 8; ++index) {
        const QByteArray number = QByteArray::number(index);
        text += seriesEvent(prefix + "weekly" + number,
                            QDateTime(QDate(2016, 11, 7).addDays(index), QTime(9 + index % 8, 0), berlin),
                            "FREQ=WEEKLY");
        if (index < 2) {
            text += seriesEvent(prefix + "daily" + number,
                                QDateTime(QDate(2021, 11, 1).addDays(index), QTime(7, 30), berlin), "FREQ=DAILY");
        }
        text += "BEGIN:VEVENT\r\nUID:" + prefix + "birthday" + number + "\r\nSUMMARY:Birthday " + number +
                "\r\nDTSTART;VALUE=DATE:" + QDate(1956, 1 + index, 3 + index).toString("yyyyMMdd").toLatin1() +
                "\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n";
    }
    return text;
}

// Five calendars of 800 single events, 40 weekly series begun this autumn and 18 old series
// each, with long descriptions.
void writeCalendars(const QString& root) {
    const QString filler(900, QLatin1Char('x'));
    const QDateTime base(QDate(2026, 9, 1), QTime(8, 0), berlin);
    for (int calendar = 0; calendar < 5; ++calendar) {
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Calendar " +
                          QByteArray::number(calendar) + "\r\n";
        for (int index = 0; index < 840; ++index) {
            const QDateTime start = base.addSecs(qint64(index) * 3 * 3600 + calendar * 900);
            text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(calendar) + "-" + QByteArray::number(index) +
                    "\r\nSUMMARY:Event " + QByteArray::number(index) + "\r\nDTSTART;TZID=Europe/Berlin:" +
                    start.toString("yyyyMMdd'T'HHmmss").toLatin1() + "\r\nDURATION:PT45M\r\n";
            if (index >= 800) text += "RRULE:FREQ=WEEKLY\r\n";
            text += "DESCRIPTION:" + filler.toLatin1() + "\r\nEND:VEVENT\r\n";
        }
        text += oldSeries(calendar);
        text += "END:VCALENDAR\r\n";
        QFile file(root + QStringLiteral("/calendar%1.ics").arg(calendar));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
}

WidgetDataContext benchContext() {
    return WidgetDataContext(Instant::fromDateTime(QDateTime(QDate(2026, 11, 12), QTime(10, 30), berlin)),
                             WidgetCalendar(QCalendar(), berlin, 2), QStringLiteral("en-US"));
}

CalendarSource benchSource(std::shared_ptr<EventStore> store) {
    CalendarSource::Configuration configuration;
    configuration.range = CalendarSource::Configuration::weekThrough(3);
    configuration.meetingLinks = MeetingLinkDetector(MeetingLinkDetector::defaultHosts());
    configuration.lists.insert(QStringLiteral("next"),
                               CalendarListQuery(CalendarListQuery::Range::nextDays, 30, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt));
    configuration.days.insert(QStringLiteral("month"),
                              CalendarDaysQuery(std::nullopt, std::nullopt, 14, std::nullopt, std::nullopt));
    return CalendarSource(QStringLiteral("calendar"), std::move(configuration), std::move(store));
}

// Seconds of processor time that every thread of the process spent on one load (the store parses
// on its worker), and the wall-clock seconds it took. On a busy machine the wall clock mostly
// counts waits for a core, which a short load suffers as much as a long one.
struct LoadCost {
    double cpu = 0;
    double wall = 0;
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LoadCost loadCost(const CalendarSource& source, const WidgetDataContext& context) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processSeconds();
    const Result<CalendarData> data = QCoro::waitFor(source.load(context, CancellationToken()));
    benchmark::DoNotOptimize(data);
    return {processSeconds() - cpuStart, timer.nsecsElapsed() / 1e9};
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Medians of five first loads and of three repeated loads after each, in processor time: one
// load slowed by a busy machine moves neither. The wall-clock medians are printed beside them.
void BM_CalendarLoadFirstAndRepeated(benchmark::State& state) {
    QTemporaryDir folder;
    writeCalendars(folder.path());
    const WidgetDataContext context = benchContext();
    QList<double> firsts, repeats, firstWalls, repeatWalls;
    for (auto _ : state) {
        auto store = std::make_shared<EventStore>(folder.path(), berlin);
        store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
        const CalendarSource source = benchSource(store);
        const LoadCost first = loadCost(source, context);
        firsts.append(first.cpu);
        firstWalls.append(first.wall);
        for (int again = 0; again < 3; ++again) {
            const LoadCost repeat = loadCost(source, context);
            repeats.append(repeat.cpu);
            repeatWalls.append(repeat.wall);
        }
    }
    const double first = median(firsts), repeated = median(repeats);
    state.counters["first_ms"] = benchmark::Counter(first * 1000);
    state.counters["repeated_ms"] = benchmark::Counter(repeated * 1000);
    std::fprintf(stderr, "processor time: first %.1f ms, repeated %.1f ms; wall clock: first %.1f ms, repeated %.1f ms "
                 "(medians)\n", first * 1000, repeated * 1000, median(firstWalls) * 1000, median(repeatWalls) * 1000);
    std::printf("repeated load / first load: %.2f (budget 0.20) %s\n", repeated / first,
                repeated <= first / 5 ? "ok" : "OVER BUDGET");
    if (repeated > first / 5) state.SkipWithError("a repeated load costs more than a fifth of the first");
}
BENCHMARK(BM_CalendarLoadFirstAndRepeated)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 weekly series of one-hour meetings, spread over a week of starts from `firstDay`.
std::shared_ptr<const CalendarFile> weeklySeries(QDate firstDay) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    for (int index = 0; index < 200; ++index) {
        text += seriesEvent("w" + QByteArray::number(index),
                            QDateTime(firstDay.addDays(index % 7), QTime(8 + index % 10, 0), berlin), "FREQ=WEEKLY");
    }
    text += "END:VCALENDAR\r\n";
    return CalendarFile::parse(text, berlin);
}

// The week of 2026-11-09 in Berlin asked of the same series begun ten years ago or last week.
void weekQuery(benchmark::State& state, QDate firstDay) {
    const auto file = weeklySeries(firstDay);
    const Instant start = Instant::fromDateTime(QDateTime(QDate(2026, 11, 9), QTime(0, 0), berlin));
    const Instant end = Instant::fromDateTime(QDateTime(QDate(2026, 11, 16), QTime(0, 0), berlin));
    EventStoreCalendar calendar;
    for (auto _ : state) {
        const QList<EventStoreEvent> events = file->events(start, end, calendar);
        if (events.size() != 200) state.SkipWithError("a week holds one meeting of each series");
        benchmark::DoNotOptimize(events);
    }
}
void BM_WeekOverSeriesBegunTenYearsAgo(benchmark::State& state) { weekQuery(state, QDate(2016, 11, 7)); }
void BM_WeekOverSeriesBegunLastWeek(benchmark::State& state) { weekQuery(state, QDate(2026, 11, 2)); }
BENCHMARK(BM_WeekOverSeriesBegunTenYearsAgo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeekOverSeriesBegunLastWeek)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_WeekOverSeriesBegunTenYearsAgo", "BM_WeekOverSeriesBegunLastWeek",
                           "week over ten-year-old series / over series begun last week", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
