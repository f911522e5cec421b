// Feeds arbitrary bytes to the special-days file reader, then reads each day's date and clock
// and brings it up to date. Whatever the reader keeps, written and read again is the same list.
#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/special_day_occurrence.h"
#include "WidgetDataKit/special_day_store.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const SpecialDayStore::Loaded loaded = SpecialDayStore::decodeReporting(bytes);

    static const WidgetCalendar calendar(QCalendar(QCalendar::System::Gregorian),
                                         QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2);
    const Instant today = Instant::fromSecondsSince1970(1'790'000'000);
    for (const SpecialDay& day : loaded.days) {
        SpecialDay::dateOf(day.date, calendar);
        day.clock();
        day.resolved({}, today, calendar);
    }

    const Result<QByteArray> written = SpecialDayStore::encode(loaded.days);
    if (!written) return 0;
    if (SpecialDayStore::decode(*written) != loaded.days) {
        std::fprintf(stderr, "written days must read back the same\n%s\n", written->constData());
        std::abort();
    }
    return 0;
}
