// The repeat of series read from Evolution Data Server on a private bus, and a linked day
// following one of them.
#include "WidgetDataEventKit/special_days_source.h"

#include "platform/eventstore/event_store.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"
#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

namespace special_days_evolution_test {

using namespace event_fixtures;

using SpecialDaysEvolutionTest = PrivateEvolutionTest;

// Each rule goes into a real Evolution calendar as iCalendar text and comes back through the event
// store, so the conversion is tested on the rule as the backend reports it, not on one built by
// hand.
TEST_F(SpecialDaysEvolutionTest, RepeatsOfSeriesFromEvolution) {
    // A fatal failure inside a helper only leaves that helper; the wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    struct Case {
        const char* uid;
        const char* rule;
        // No value means that the rule has no equivalent among the repeats a special day offers.
        std::optional<std::pair<SpecialDayRepeats, SpecialDayMonthDay>> expected;
    };
    const Case cases[] = {
        {"rent", "FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", std::pair{SpecialDayRepeats::month, SpecialDayMonthDay::lastWeekday}},
        {"payday", "FREQ=MONTHLY;BYDAY=-1FR", std::pair{SpecialDayRepeats::month, SpecialDayMonthDay::lastWeekday}},
        {"cleaning", "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR", std::pair{SpecialDayRepeats::twoWeeks, SpecialDayMonthDay::date}},
        {"gym", "FREQ=WEEKLY;BYDAY=MO,WE", std::nullopt},
        {"fifteenth", "FREQ=MONTHLY;BYMONTHDAY=15", std::nullopt},
        {"anniversary", "FREQ=YEARLY", std::pair{SpecialDayRepeats::year, SpecialDayMonthDay::date}},
        {"census", "FREQ=YEARLY;INTERVAL=2", std::nullopt},
        {"course", "FREQ=WEEKLY;COUNT=5", std::nullopt},
    };
    // Every series starts on Friday 30 January 2026.
    for (const Case& c : cases) {
        // The uid doubles as the summary and later as the lookup key. 17:00 UTC is 18:00 in
        // Berlin, so the start is a Friday in both zones and the BYDAY=FR rules match it.
        const QByteArray component = QByteArray("BEGIN:VEVENT\r\nUID:") + c.uid +
                                     "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260130T170000Z\r\n"
                                     "DTEND:20260130T180000Z\r\nRRULE:" + c.rule + "\r\nSUMMARY:" + c.uid +
                                     "\r\nEND:VEVENT\r\n";
        ASSERT_NO_FATAL_FAILURE(create(events, component.constData()));
    }
    std::shared_ptr<EventStore> store = makeStore(QTimeZone(QByteArray("Europe/Berlin")));
    const WidgetDataContext context = contextAt("2026-10-20T12:00:00+02:00");
    for (const Case& c : cases) {
        const std::optional<EventStoreEvent> series = runTask(store->event(QString::fromLatin1(c.uid)));
        // Stops here when the series or its rules are missing, because the next line reads the
        // first rule.
        ASSERT_TRUE(series && series->hasRecurrenceRules()) << c.uid;
        EXPECT_EQ(specialDayRepeat(series->recurrenceRules.first(), series->start, context.calendar), c.expected)
            << c.uid;
    }

    // A day that follows every time of the last-Friday series takes its repeat.
    const SpecialDaysSource source(QStringLiteral("specialDays"), SpecialDayStore(), store);
    // The stored date is the last Friday of September, a later occurrence of the series and not
    // its first.
    SpecialDay day;
    day.id = QStringLiteral("rent");
    day.date = QStringLiteral("2026-09-25");
    SpecialDayLink link;
    link.eventID = QStringLiteral("rent");
    link.title = QStringLiteral("rent");
    link.date = day.date;
    // With every set the day follows the whole series, not the one occurrence on 25 September.
    link.repeating = link.every = true;
    day.link = link;
    const QList<SpecialDay> resolved = runTask(source.resolveDays({day}, context));
    ASSERT_EQ(resolved.size(), 1);
    // The date moves back to the series' first start, from which the monthly repeat then counts.
    EXPECT_EQ(resolved[0].date, "2026-01-30");
    EXPECT_EQ(resolved[0].repeats, SpecialDayRepeats::month);
    EXPECT_EQ(resolved[0].monthDay, SpecialDayMonthDay::lastWeekday);
    // The link was made without a calendar name, so resolving has filled it in from the event.
    EXPECT_EQ(resolved[0].link->calendar, "Made-up Calendar");
    EXPECT_FALSE(resolved[0].link->missing);
}

}  // namespace special_days_evolution_test
