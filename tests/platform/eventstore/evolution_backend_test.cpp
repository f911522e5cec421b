/*
 * Checks the event store with Evolution Data Server behind it. The tests set up an account, put
 * events and tasks into it through libecal clients, and compare the store's answers with what they
 * put in; a completion set through the store is read back from Evolution. What the first answer
 * should hold is created before the store, while later changes reach it through Evolution and show
 * up as notices, waited for in the Qt event loop. The last test adds calendars that cannot open,
 * to show that they do not keep the others from being listed.
 */
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace evolution_backend_test {

namespace {

// The events below are given in UTC, so their expected times do not shift with this zone.
const QTimeZone berlin("Europe/Berlin");

Instant at(const char* isoUtc) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate));
}

class EvolutionTest : public PrivateEvolutionTest {
protected:
    // This function hides the base class's makeStore, so the call inside has to name the base. It
    // fixes the zone and leaves the first wait open, the time the store gives calendars to open
    // before it answers without them.
    std::unique_ptr<EventStore> makeStore(std::chrono::milliseconds firstWait = std::chrono::milliseconds(kEventWaitMs)) {
        return PrivateEvolutionTest::makeStore(berlin, firstWait);
    }
};

TEST_F(EvolutionTest, CalendarsEventsAndToDosOfAnAccount) {
    // A fatal failure in a helper leaves just the helper. The wrapper ends the test as well, so it
    // does not go on with a half-made account.
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    // Three daily occurrences from 5 January, less the excluded 6th, leave the 5th and the 7th.
    ASSERT_NO_FATAL_FAILURE(create(events, "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260101T000000Z\r\n"
                                           "DTSTART:20260105T080000Z\r\nDTEND:20260105T081500Z\r\n"
                                           "RRULE:FREQ=DAILY;COUNT=3\r\nEXDATE:20260106T080000Z\r\n"
                                           "SUMMARY:Standup\r\nLOCATION:Kitchen\r\nEND:VEVENT\r\n"));
    // The X- property is there to show that completing the task through the store keeps what else
    // the task holds.
    ASSERT_NO_FATAL_FAILURE(create(tasks, "BEGIN:VTODO\r\nUID:milk\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "SUMMARY:Buy milk\r\nPRIORITY:5\r\nX-SHOP-AISLE:dairy\r\nEND:VTODO\r\n"));
    auto store = makeStore();

    const auto calendars = runTask(store->calendars(EventStoreEntityType::event));
    // Returns an iterator into the list passed in, so that list must outlive it. Both callers pass
    // a named local for this reason, and compare with end() before they use the result.
    const auto find = [](const QList<EventStoreCalendar>& in, const QString& id) {
        return std::find_if(in.begin(), in.end(), [&](const auto& calendar) { return calendar.calendarIdentifier == id; });
    };
    const auto calendar = find(calendars, calendarId);
    ASSERT_NE(calendar, calendars.end());
    EXPECT_EQ(calendar->title, "Made-up Calendar");
    EXPECT_EQ(calendar->group, "Made-up Account");
    EXPECT_EQ(calendar->groupOrder, 1);
    EXPECT_EQ(hexFromColor(calendar->color), "#3366CC");
    // The registry's own calendar lives on this computer.
    const auto personal = std::find_if(calendars.begin(), calendars.end(),
                                       [](const auto& c) { return c.groupOrder == 0; });
    ASSERT_NE(personal, calendars.end());
    EXPECT_EQ(personal->group, "On This Computer");
    EXPECT_EQ(personal->calendarIdentifier, "eds:system-calendar");
    const auto birthdays = std::find_if(calendars.begin(), calendars.end(),
                                        [](const auto& c) { return c.calendarIdentifier == "eds:birthdays"; });
    // The birthdays calendar may be absent, so it is checked just where the server offers it.
    if (birthdays != calendars.end()) {
        EXPECT_EQ(birthdays->group, "Other");
        EXPECT_EQ(birthdays->groupOrder, 3);
    }

    const auto lists = runTask(store->calendars(EventStoreEntityType::reminder));
    const auto list = find(lists, listId);
    ASSERT_NE(list, lists.end());
    EXPECT_EQ(list->group, "Made-up Account");
    EXPECT_EQ(hexFromColor(list->color), "#CC6633");

    // The filter keeps events of the server's other calendars out of the count.
    const auto occurrences =
        runTask(store->events(at("2026-01-01T00:00:00Z"), at("2026-02-01T00:00:00Z"), QStringList{calendarId}));
    ASSERT_EQ(occurrences.size(), 2);
    EXPECT_EQ(occurrences[0].start, at("2026-01-05T08:00:00Z"));
    EXPECT_EQ(occurrences[1].start, at("2026-01-07T08:00:00Z"));
    for (const auto& occurrence : occurrences) {
        EXPECT_EQ(occurrence.eventIdentifier, "standup");
        EXPECT_EQ(occurrence.calendarItemIdentifier, calendarId + "/standup");
        EXPECT_EQ(occurrence.location, "Kitchen");
        EXPECT_TRUE(occurrence.hasRecurrenceRules());
    }
    EXPECT_EQ(runTask(store->event(QStringLiteral("standup")))->title, "Standup");

    const QString milk = listId + "/milk";
    auto reminders = runTask(store->reminders(QStringList{listId}));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].calendarItemIdentifier, milk);
    EXPECT_EQ(reminders[0].priority, 5);
    EXPECT_FALSE(reminders[0].isCompleted);

    // The task is written through the store and then read by the test's own libecal client, so the
    // check does not lean on the store's view of it.
    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, true)).has_value());
    // Evolution holds the ticked task with its own properties kept.
    {
        // The caller owns both the component and the text made from it. The text is copied into a
        // QString before it is freed.
        ICalComponent* stored = nullptr;
        GError* error = nullptr;
        ASSERT_TRUE(e_cal_client_get_object_sync(tasks, "milk", nullptr, &stored, nullptr, &error))
            << takeError(error).toStdString();
        gchar* text = i_cal_component_as_ical_string(stored);
        const QString written = QString::fromUtf8(text);
        g_free(text);
        g_object_unref(stored);
        EXPECT_TRUE(written.contains(QLatin1String("X-SHOP-AISLE:dairy")));
        EXPECT_TRUE(written.contains(QLatin1String("STATUS:COMPLETED")));
        EXPECT_TRUE(written.contains(QLatin1String("PERCENT-COMPLETE:100")));
    }
    reminders = runTask(store->reminders(QStringList{listId}));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_TRUE(reminders[0].isCompleted);
    // The written task was given a completion time, and the store reads it back from Evolution.
    EXPECT_TRUE(reminders[0].completionDate.has_value());
    // Reopening must work on the same task after it was ticked, so the change goes both ways.
    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, false)).has_value());
    EXPECT_FALSE(runTask(store->reminders(QStringList{listId}))[0].isCompleted);
    // The list exists and the task does not, so the error is about the item.
    const auto missing = runTask(store->setReminderCompleted(listId + "/eggs", true));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code, "notFound");
}

TEST_F(EvolutionTest, AnEditThroughEvolutionIsAnnounced) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    auto store = makeStore();
    // The first answer means the views are open; an edit while they still list what was there
    // is announced once they have listed it.
    ASSERT_FALSE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    // Set up after the first answer and before the edit, so notices from the opening of the
    // calendars are not taken for the edit's.
    const EventStoreNotices notices;
    // The event is created by the test's client and not by the store, which can therefore learn of
    // it from Evolution alone.
    ASSERT_NO_FATAL_FAILURE(create(events, "BEGIN:VEVENT\r\nUID:lunch\r\nDTSTAMP:20260101T000000Z\r\n"
                                           "DTSTART:20260105T120000Z\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.count() > 0; }, kEventWaitMs));
}

// Reduces calendars to their identifiers, so that a test can ask with contains() whether one is
// listed.
QStringList identifiers(const QList<EventStoreCalendar>& calendars) {
    QStringList found;
    for (const EventStoreCalendar& calendar : calendars) found << calendar.calendarIdentifier;
    return found;
}

TEST_F(EvolutionTest, AnUnreachableWebCalendarNeverHoldsTheLocalOnes) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    // The web calendar's server takes the request and answers only when the test lets it.
    LoopbackServer server;
    LoopbackServer::Route feed;
    // A held route takes the request without answering until releaseHeld(). The calendar is thus
    // slow and not refused, which is the case that could block the store.
    feed.held = true;
    feed.headers.insert("Content-Type", "text/calendar");
    feed.body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:fair\r\n"
                "DTSTAMP:20260101T000000Z\r\nDTSTART:20260110T100000Z\r\nSUMMARY:Fair\r\nEND:VEVENT\r\n"
                "END:VCALENDAR\r\n";
    server.setRoute(QStringLiteral("/feed.ics"), feed);
    const QString web = makeCalendar("Offline Feed", "webcal", QUrl(server.url(QStringLiteral("/feed.ics"))));
    // makeCalendar returns a value, so a fatal failure inside it is checked for on a line of its
    // own.
    ASSERT_FALSE(HasFatalFailure());
    // A source no part of the server can open.
    const QString broken = makeCalendar("Broken Calendar", "no-such-backend");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(create(events, "BEGIN:VEVENT\r\nUID:dentist\r\nDTSTAMP:20260101T000000Z\r\n"
                                           "DTSTART:20260105T090000Z\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"));
    // Created before the store, so that lines logged while the calendars open are caught.
    const EventStoreLog log;

    // The held web calendar uses up the first wait; the account's calendar, whose backend the
    // test's own clients already opened, opens in a small part of it.
    auto store = makeStore(std::chrono::seconds(5));
    // Calendars that did not open within the wait are left out of the list and not shown as empty
    // ones.
    const QStringList calendars = identifiers(runTask(store->calendars(EventStoreEntityType::event)));
    EXPECT_TRUE(calendars.contains(calendarId));
    EXPECT_FALSE(calendars.contains(web));
    EXPECT_FALSE(calendars.contains(broken));
    EXPECT_TRUE(identifiers(runTask(store->calendars(EventStoreEntityType::reminder))).contains(listId));
    const Instant start = at("2026-01-01T00:00:00Z");
    const Instant end = at("2026-02-01T00:00:00Z");
    const auto occurrences = runTask(store->events(start, end, QStringList{calendarId}));
    ASSERT_EQ(occurrences.size(), 1);
    EXPECT_EQ(occurrences[0].title, "Dentist");
    // Asked for by name, the web calendar answers nothing rather than waiting for its server.
    EXPECT_TRUE(runTask(store->events(start, end, QStringList{web})).isEmpty());
    // One line for each calendar that did not open, however often the store was asked in between,
    // and none for the account that did. The whole log is printed if a check fails.
    EXPECT_EQ(log.linesWith(QStringLiteral("Offline Feed")).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("Broken Calendar")).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.linesWith(QStringLiteral("Made-up")).isEmpty()) << log.lines().join(u'\n').toStdString();

    // Once its server answers, the web calendar joins with one notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/feed.ics")) > 0; }, 30000));
    // Counting starts once the server has the request and before it may answer, so the notice for
    // the joining calendar cannot slip by.
    const EventStoreNotices notices;
    server.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() > 0; }, 30000));
    EXPECT_TRUE(identifiers(runTask(store->calendars(EventStoreEntityType::event))).contains(web));
    EXPECT_EQ(notices.count(), 1);
    // Joining adds no further line about this calendar: the one from the first wait is still the
    // only one.
    EXPECT_EQ(log.linesWith(QStringLiteral("Offline Feed")).size(), 1) << log.lines().join(u'\n').toStdString();
}

}  // namespace

}  // namespace evolution_backend_test
