// The calendar and reminders payloads' written bytes and schema texts against their captured
// form.
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/reminders_source.h"

#include "tests/support/payload_fixtures.h"

namespace eventkit_payload_form_test {

const QString folder = QStringLiteral(PAYLOAD_FIXTURES);

// Instant, zone and locale are fixed, so the samples' dates do not move with the day or machine of
// the run. 1'800'000'000 is 2027-01-15 08:00 UTC, 09:00 in Berlin.
WidgetDataContext berlinContext() {
    return WidgetDataContext(Instant::fromSecondsSince1970(1'800'000'000),
                             WidgetCalendar(QCalendar(), QTimeZone("Europe/Berlin"), 2), QStringLiteral("en-US"));
}

// The payload is built from the source's own sample lists and days, so changing those changes the
// bytes compared here.
TEST(PayloadForm, CalendarSampleKeepsItsBytesAndSchema) {
    const WidgetDataContext context = berlinContext();
    payload_fixtures::expectCapturedForm(
        CalendarSource::samplePayload(context, CalendarSource::sampleLists(), CalendarSource::sampleDays()), folder,
        QStringLiteral("calendar"));
}

TEST(PayloadForm, RemindersSampleKeepsItsBytesAndSchema) {
    payload_fixtures::expectCapturedForm(RemindersSource::samplePayload(berlinContext(), RemindersSource::demoLists()),
                                         folder, QStringLiteral("reminders"));
}

}  // namespace eventkit_payload_form_test
