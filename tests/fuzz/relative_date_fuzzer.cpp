// Feeds arbitrary text to RelativeDate::resolve at a fixed moment: it never fails, and what it
// gives is the text unchanged (an ISO day or date-time), a day text or an RFC 3339 date-time.
#include "WidgetDataWeb/values/relative_date.h"

#include "platform/foundation/widget_calendar.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2);
    static const Instant now = Instant::fromSecondsSince1970(1769335200);  // 2026-01-25 10:00 UTC
    static const QRegularExpression written(
        QStringLiteral(R"(^-?[0-9]{4,}-[0-9]{2}-[0-9]{2}(T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2}))?$)"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> resolved = web::RelativeDate::resolve(text, now, calendar);
    if (resolved && *resolved != text.trimmed() && !written.match(*resolved).hasMatch()) {
        std::fprintf(stderr, "not a day or date-time: %s\n", qPrintable(*resolved));
        std::abort();
    }
    (void)web::RelativeDate::label(text);
    return 0;
}
