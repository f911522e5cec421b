// Calendar source loads over a calendars folder of a few thousand events and weekly series
// (several MB). A repeated load of the unchanged folder must cost at most a fifth of the first
// (files parsed once); both are measured in the same run and the ratio is checked at the end.
#include "WidgetDataEventKit/calendar_source.h"
#include "platform/eventstore/event_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QTimeZone berlin(QByteArray("Europe/Berlin"));

// Five calendars of 800 single events and 40 weekly series each, with long descriptions.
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

double loadSeconds(const CalendarSource& source, const WidgetDataContext& context) {
    QElapsedTimer timer;
    timer.start();
    const Result<CalendarData> data = QCoro::waitFor(source.load(context, CancellationToken()));
    benchmark::DoNotOptimize(data);
    return timer.nsecsElapsed() / 1e9;
}

void BM_CalendarLoadFirstAndRepeated(benchmark::State& state) {
    QTemporaryDir folder;
    writeCalendars(folder.path());
    const WidgetDataContext context = benchContext();
    double first = 0, repeated = 0;
    for (auto _ : state) {
        auto store = std::make_shared<EventStore>(folder.path(), berlin);
        store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
        const CalendarSource source = benchSource(store);
        first += loadSeconds(source, context);
        repeated += loadSeconds(source, context);
    }
    state.counters["first_ms"] = benchmark::Counter(first * 1000 / state.iterations());
    state.counters["repeated_ms"] = benchmark::Counter(repeated * 1000 / state.iterations());
    std::fprintf(stderr, "first %.1f ms, repeated %.1f ms\n", first * 1000 / state.iterations(), repeated * 1000 / state.iterations());
    if (repeated > first / 5) state.SkipWithError("a repeated load costs more than a fifth of the first");
}
BENCHMARK(BM_CalendarLoadFirstAndRepeated)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
