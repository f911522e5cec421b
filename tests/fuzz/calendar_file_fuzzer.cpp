// Feeds arbitrary bytes to the iCalendar reader and expands what it reads over two months
// around a daylight-saving change:
// every series, single or repeating, and each event looked up by its identifier.
#include "platform/eventstore/calendar_file.h"

#include <QByteArray>
#include <QTimeZone>
#include <libical/ical.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readAndExpand(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QTimeZone floating(QByteArrayLiteral("Europe/Berlin"));
    const std::shared_ptr<const CalendarFile> file = CalendarFile::parse(bytes, floating);
    if (!file) return;

    EventStoreCalendar calendar;
    calendar.calendarIdentifier = QStringLiteral("fuzz");
    calendar.title = file->name();
    const Instant start = Instant::fromSecondsSince1970(1'772'323'200);  // 2026-03-01
    const Instant end = Instant::fromSecondsSince1970(1'777'593'600);    // 2026-05-01
    const QList<EventStoreEvent> events = file->events(start, end, calendar);
    for (const EventStoreEvent& event : events) {
        if (!(event.start < end)) std::abort();  // the window's end is not part of it
        file->event(event.eventIdentifier, calendar);
    }
}

}  // namespace

// libical keeps up to 2,500 temporary buffers per thread and frees the oldest only once that
// ring is full; until then each input seems to keep memory, and libFuzzer runs it again and
// searches the whole heap for leaks. Emptying the ring after each input keeps inputs even.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAndExpand(data, size);
    icalmemory_free_ring();
    return 0;
}
