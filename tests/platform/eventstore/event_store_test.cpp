/*
 * Checks EventStore over a folder of iCalendar files. The fixture copies sample files into a
 * temporary folder, opens a store on it in the Berlin zone and grants event access; the tests then
 * run the store's tasks to their end and compare the answers. Access is state of the store object,
 * so a test that needs to-dos grants reminder access first, and the tests of refusal and prompting
 * build a store of their own. Expected calendar identifiers are worked out from the file's path
 * relative to the folder, and expected times are written in UTC. Where the samples do not fit, a
 * test writes its own file before it asks.
 */
#include "platform/eventstore/event_store.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace event_store_test {

namespace {

// A fixed zone keeps the expected UTC times independent of the machine's own: midnight in Berlin
// is 23:00 UTC of the day before in winter and 22:00 in summer.
const QTimeZone berlin("Europe/Berlin");

// The strings end in Z, which makes Qt read them as UTC; without it they would be taken as local
// time of the machine.
Instant at(const char* isoUtc) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate)); }

class EventStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Some tests write into the folder, so they work on a copy and the samples stay as they
        // were. The copy comes before the store, which then opens on a filled folder.
        ASSERT_TRUE(copyFolder(QStringLiteral(EVENTSTORE_FIXTURES), folder.path()));
        store = std::make_unique<EventStore>(folder.path(), berlin);
        // Events alone are granted. Reminder access stays ungranted, and the first test relies on
        // that.
        store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    }

    // Keeps the order of its input, so callers can check occurrences by index. Occurrences of a
    // series share one identifier, so a series gives several entries.
    QList<EventStoreEvent> eventsNamed(const QList<EventStoreEvent>& events, const QString& uid) {
        QList<EventStoreEvent> found;
        for (const auto& event : events)
            if (event.eventIdentifier == uid) found.append(event);
        return found;
    }

    // Declared before the store, so it is destroyed after it: the folder is removed once nothing
    // holds it open through the store.
    QTemporaryDir folder;
    std::unique_ptr<EventStore> store;
};

TEST_F(EventStoreTest, NothingIsReadWithoutTheGrant) {
    // The fixture's store already has the grant, so a second one over the same folder is needed to
    // see the state before anyone was asked.
    EventStore fresh(folder.path(), berlin);
    EXPECT_EQ(fresh.authorizationStatus(EventStoreEntityType::event), EventStoreAccess::notDetermined);
    // Write-only access counts as no read access: calendars, events and the lookup by identifier
    // stay closed just as when access is denied.
    for (EventStoreAccess access : {EventStoreAccess::notDetermined, EventStoreAccess::denied,
                                    EventStoreAccess::restricted, EventStoreAccess::writeOnly}) {
        fresh.setAuthorizationStatus(EventStoreEntityType::event, access);
        EXPECT_TRUE(runTask(fresh.calendars(EventStoreEntityType::event)).isEmpty());
        EXPECT_TRUE(runTask(fresh.events(at("2026-01-01T00:00:00Z"), at("2027-01-01T00:00:00Z"))).isEmpty());
        // This event is in the samples and is found once access is granted, so the empty answer
        // comes from the missing access and not from a missing event.
        EXPECT_FALSE(runTask(fresh.event(QStringLiteral("birthday-anna"))).has_value());
    }
    // Event access does not open the reminder lists.
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::reminder)).isEmpty());
}

TEST_F(EventStoreTest, RequestingAccessRecordsTheUsersAnswer) {
    EventStore fresh(folder.path(), berlin);
    // With no prompt set there is nobody to ask. The request then leaves the state undetermined
    // instead of turning it into a denial.
    EXPECT_EQ(runTask(fresh.requestFullAccess(EventStoreEntityType::event)), EventStoreAccess::notDetermined);
    // The answer depends on the entity type, so the two different results below show that the type
    // asked for reaches the prompt.
    fresh.setAccessPrompt([](EventStoreEntityType type) -> QCoro::Task<EventStoreAccess> {
        co_return type == EventStoreEntityType::event ? EventStoreAccess::fullAccess : EventStoreAccess::denied;
    });
    EXPECT_EQ(runTask(fresh.requestFullAccess(EventStoreEntityType::event)), EventStoreAccess::fullAccess);
    EXPECT_EQ(runTask(fresh.requestFullAccess(EventStoreEntityType::reminder)), EventStoreAccess::denied);
    // The denial for reminders came last and must not overwrite the grant for events; the two are
    // recorded apart.
    EXPECT_EQ(fresh.authorizationStatus(EventStoreEntityType::event), EventStoreAccess::fullAccess);
}

TEST_F(EventStoreTest, CalendarsComeFromFilesWithTheirAccounts) {
    const auto calendars = runTask(store->calendars(EventStoreEntityType::event));
    // The broken file is not a calendar; the to-do file is a reminder list.
    ASSERT_EQ(calendars.size(), 3);
    struct Expected {
        QString relativePath, title, color, group;
        int groupOrder;
    };
    // The rows are compared by index, so their order counts: it is not by groupOrder, since the
    // entry with 1 comes first. The file in a subfolder belongs to an account group, the two at
    // the top level to this computer. Two titles equal the file's base name, while family.ics has
    // a title of its own.
    const Expected expected[] = {
        {"Work Account/work.ics", "work", "#008080", "Mail", 1},
        {"dst.ics", "dst", "#8E8E93", "On This Computer", 0},
        {"family.ics", "Family, Friends", "#FF375F80", "On This Computer", 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].relativePath.toStdString());
        // The hash is taken over the path relative to the folder, so the identifier does not
        // change with the temporary folder's name.
        EXPECT_EQ(calendars[i].calendarIdentifier, "folder:" + shortHash(expected[i].relativePath));
        EXPECT_EQ(calendars[i].title, expected[i].title);
        EXPECT_EQ(hexFromColor(calendars[i].color), expected[i].color);
        EXPECT_EQ(calendars[i].group, expected[i].group);
        EXPECT_EQ(calendars[i].groupOrder, expected[i].groupOrder);
        EXPECT_TRUE(calendars[i].allowsEvents);
    }

    // The grant takes effect on the live store; it needs no reopening before the to-do file shows
    // up as a list.
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    const auto lists = runTask(store->calendars(EventStoreEntityType::reminder));
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].title, "Errands");
    EXPECT_FALSE(lists[0].allowsEvents);
    // The lookup by identifier finds reminder lists as well as event calendars, and gives a
    // calendar equal to the listed one.
    EXPECT_EQ(runTask(store->calendar(lists[0].calendarIdentifier)), lists[0]);
}

TEST_F(EventStoreTest, RecurringSeriesShareTheirIdentifiers) {
    // The series starts in 1990, long before this window, yet the two years asked for must hold
    // its 2026 and 2027 occurrences.
    const auto events = runTask(store->events(at("2026-01-01T00:00:00Z"), at("2028-01-01T00:00:00Z")));
    const auto birthdays = eventsNamed(events, QStringLiteral("birthday-anna"));
    ASSERT_EQ(birthdays.size(), 2);
    for (const auto& birthday : birthdays) {
        EXPECT_EQ(birthday.externalIdentifier, "birthday-anna");
        // An item's identifier is its calendar's identifier, a slash and the UID, so it also tells
        // in which file the item lives.
        EXPECT_EQ(birthday.calendarItemIdentifier, "folder:" + shortHash(QStringLiteral("family.ics")) + "/birthday-anna");
        EXPECT_TRUE(birthday.isAllDay);
        EXPECT_TRUE(birthday.hasRecurrenceRules());
        EXPECT_EQ(birthday.recurrenceRules[0].frequency, RecurrenceFrequency::yearly);
        // For an occurrence that was not moved the two are equal. The weekly series below has one
        // where they differ.
        EXPECT_EQ(birthday.occurrenceDate, birthday.start);
    }
    // All-day occurrences run from midnight to midnight in the store's zone.
    EXPECT_EQ(birthdays[0].start, at("2026-06-11T22:00:00Z"));
    // The end is exclusive. Berlin is at UTC+2 in June, so 12 June runs from 22:00 UTC on the 11th
    // to 22:00 UTC on the 12th, the midnight that opens the 13th.
    EXPECT_EQ(birthdays[0].end, at("2026-06-12T22:00:00Z"));
    EXPECT_EQ(birthdays[1].start, at("2027-06-11T22:00:00Z"));

    // Asking by identifier gives the series itself, with its first start in 1990, and not one of
    // its occurrences. The empty occurrenceDate is what tells the two apart.
    const auto series = runTask(store->event(QStringLiteral("birthday-anna")));
    ASSERT_TRUE(series.has_value());
    EXPECT_EQ(series->start, at("1990-06-11T22:00:00Z"));
    EXPECT_FALSE(series->occurrenceDate.has_value());
    // One entry stands for the whole series here, where the range query above gave one per
    // occurrence.
    EXPECT_EQ(runTask(store->eventsWithExternalIdentifier(QStringLiteral("birthday-anna"))).size(), 1);
    EXPECT_TRUE(runTask(store->eventsWithExternalIdentifier(QStringLiteral("milk"))).isEmpty());
}

TEST_F(EventStoreTest, AllDayEventsSpanTheirDays) {
    // The window is a single hour in the middle of the trip, so the event must be found by overlap
    // and not by its start.
    const auto events = runTask(store->events(at("2026-12-25T12:00:00Z"), at("2026-12-25T13:00:00Z")));
    const auto trips = eventsNamed(events, QStringLiteral("trip-rome"));
    ASSERT_EQ(trips.size(), 1);
    EXPECT_EQ(trips[0].title, "Trip to Rome");
    // Berlin is at UTC+1 in December: the trip covers 24, 25 and 26 December, and its exclusive
    // end is the midnight that opens the 27th.
    EXPECT_EQ(trips[0].start, at("2026-12-23T23:00:00Z"));
    EXPECT_EQ(trips[0].end, at("2026-12-26T23:00:00Z"));
    EXPECT_EQ(trips[0].status, EventStoreEventStatus::confirmed);
    EXPECT_FALSE(trips[0].hasRecurrenceRules());
}

TEST_F(EventStoreTest, WeeklySeriesKeepsItsWallTimeAcrossTheDaylightSavingChange) {
    const auto events = runTask(store->events(at("2026-03-01T00:00:00Z"), at("2026-05-01T00:00:00Z")));
    const auto standups = eventsNamed(events, QStringLiteral("standup"));
    struct Expected {
        const char* start;
        const char* end;
        const char* title;
        bool detached;
    };
    // 10:00 Berlin is 09:00 UTC before 2026-03-29 and 08:00 UTC after; the second occurrence
    // was moved to the next afternoon; the fourth is excluded; COUNT=5 ends the series.
    const Expected expected[] = {
        {"2026-03-16T09:00:00Z", "2026-03-16T09:30:00Z", "Team standup", false},
        {"2026-03-24T13:30:00Z", "2026-03-24T14:00:00Z", "Team standup (moved)", true},
        {"2026-03-30T08:00:00Z", "2026-03-30T08:30:00Z", "Team standup", false},
        {"2026-04-13T08:00:00Z", "2026-04-13T08:30:00Z", "Team standup", false},
    };
    ASSERT_EQ(standups.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(standups[i].start, at(expected[i].start));
        EXPECT_EQ(standups[i].end, at(expected[i].end));
        EXPECT_EQ(standups[i].title, expected[i].title);
        EXPECT_EQ(standups[i].isDetached, expected[i].detached);
        EXPECT_EQ(standups[i].timeZone, "Europe/Berlin");
        // The moved occurrence reports the rules too, so it remains part of its series.
        EXPECT_TRUE(standups[i].hasRecurrenceRules());
    }
    // The moved occurrence keeps its original slot, 10:00 Berlin on 23 March, although it now
    // starts on the 24th. That is how it can be matched to its place in the series.
    EXPECT_EQ(standups[1].occurrenceDate, at("2026-03-23T09:00:00Z"));
}

TEST_F(EventStoreTest, ZonesWithoutADefinitionInTheFileAreTheSystemsOwn) {
    const QString work = "folder:" + shortHash(QStringLiteral("Work Account/work.ics"));
    const auto events =
        runTask(store->events(at("2026-11-01T00:00:00Z"), at("2026-12-01T00:00:00Z"), QStringList{work}));
    const auto review = eventsNamed(events, QStringLiteral("review-1"));
    ASSERT_EQ(review.size(), 1);
    // New York has left daylight-saving time on 2026-11-01.
    EXPECT_EQ(review[0].start, at("2026-11-03T14:00:00Z"));
    // The review is from 9:00 to 10:00 in New York at UTC-5. With the summer offset of UTC-4 it
    // would start at 13:00 UTC.
    EXPECT_EQ(review[0].end, at("2026-11-03T15:00:00Z"));
    const auto paydays = eventsNamed(events, QStringLiteral("payday"));
    ASSERT_EQ(paydays.size(), 1);
    EXPECT_EQ(paydays[0].start, at("2026-11-26T23:00:00Z"));  // the last Friday, 27 November
    // value(0) gives a default rule if the list is empty, so a missing rule fails the checks below
    // instead of reading past the end.
    const auto rule = paydays[0].recurrenceRules.value(0);
    EXPECT_EQ(rule.frequency, RecurrenceFrequency::monthly);
    // Day 6 is Friday, counted from Sunday as 1, and -1 means the last one in the month.
    EXPECT_EQ(rule.daysOfTheWeek, (QList<RecurrenceDayOfWeek>{{6, -1}}));
    // Cancelled events are returned with their status and not dropped, so callers that do not want
    // them have to filter.
    const auto cancelled = eventsNamed(events, QStringLiteral("dropped"));
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0].status, EventStoreEventStatus::cancelled);

    for (const auto& event : events) EXPECT_EQ(event.calendar.calendarIdentifier, work);
    // An empty list of calendars means none, while leaving the argument out means no filter.
    EXPECT_TRUE(runTask(store->events(at("2026-11-01T00:00:00Z"), at("2026-12-01T00:00:00Z"), QStringList{})).isEmpty());
}

TEST_F(EventStoreTest, ChangesOnDiskAreAnsweredAndAnnouncedOnce) {
    // The bus is shared by the whole process, so the spy may also see other notifications; the
    // count below goes by name.
    QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::posted);
    const auto before = runTask(store->calendars(EventStoreEntityType::event));
    // Three files in quick succession must lead to one notice. They hold no events, and still each
    // counts as an event calendar.
    for (const char* name : {"one.ics", "two.ics", "three.ics"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n");
    }
    // Asked without waiting for the notice, the store must already know the three new files.
    EXPECT_EQ(runTask(store->calendars(EventStoreEntityType::event)).size(), before.size() + 3);
    const auto notices = [&] {
        int count = 0;
        for (const auto& arguments : posted)
            if (arguments.at(0).toString() == QLatin1String(EventStore::changedNotification)) ++count;
        return count;
    };
    // Waiting runs the Qt event loop, through which the notice can arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices() > 0; }, kEventWaitMs));
    EXPECT_EQ(notices(), 1);
}

TEST_F(EventStoreTest, ToDosOfTheFolderAreReadAndWrittenBack) {
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    const QString milk = "folder:" + shortHash(QStringLiteral("reminders.ics")) + "/milk";
    auto reminders = runTask(store->reminders());
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].calendarItemIdentifier, milk);
    EXPECT_EQ(reminders[0].calendar.title, "Errands");
    EXPECT_FALSE(reminders[0].isCompleted);

    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, true)).has_value());
    QFile file(QDir(folder.path()).filePath(QStringLiteral("reminders.ics")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read from the disk and not through the store, so this shows that the change reached the
    // file.
    const QByteArray written = file.readAll();
    // The calendar's own properties stay.
    EXPECT_TRUE(written.contains("X-WR-CALNAME:Errands"));
    EXPECT_TRUE(written.contains("STATUS:COMPLETED"));
    reminders = runTask(store->reminders());
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_TRUE(reminders[0].isCompleted);
    // An event is no to-do.
    const auto event = runTask(store->setReminderCompleted(
        "folder:" + shortHash(QStringLiteral("family.ics")) + "/birthday-anna", true));
    ASSERT_FALSE(event.has_value());
    // The error names the kind of item looked for and the full identifier that was asked for.
    EXPECT_EQ(event.error().message, "reminder folder:" + shortHash(QStringLiteral("family.ics")) + "/birthday-anna");
}

TEST_F(EventStoreTest, OpenAndDoneToDoRequests) {
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    QFile file(QDir(folder.path()).filePath(QStringLiteral("reminders.ics")));
    // Opening write-only empties the sample file, so the list holds just the four to-dos written
    // here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\nX-WR-CALNAME:Errands\r\n"
               "BEGIN:VTODO\r\nUID:due\r\nDUE:20260310T120000Z\r\nEND:VTODO\r\n"
               "BEGIN:VTODO\r\nUID:undated\r\nEND:VTODO\r\n"
               "BEGIN:VTODO\r\nUID:done\r\nSTATUS:COMPLETED\r\nCOMPLETED:20260309T080000Z\r\nEND:VTODO\r\n"
               "BEGIN:VTODO\r\nUID:flagged\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
               "END:VCALENDAR\r\n");
    // Closing flushes the text to disk before the store reads it.
    file.close();
    // Takes what follows the first slash of the identifier, which is the UID: "folder:.../due"
    // becomes "due".
    const auto uids = [](const QList<EventStoreReminder>& reminders) {
        QStringList found;
        for (const auto& reminder : reminders) found.append(reminder.calendarItemIdentifier.section('/', 1));
        return found;
    };
    struct Case {
        std::optional<Instant> dueBefore;
        QStringList uids;
    };
    // The bound is exclusive: the to-do due at 12:00:00 is found with 12:00:01 and not with
    // 12:00:00. A bound also leaves out the undated one, which has nothing to compare. The one
    // marked completed without a time is not open, so it is missing from the first case too.
    for (const Case& c : {Case{std::nullopt, {"due", "undated"}}, Case{at("2026-03-10T12:00:01Z"), {"due"}},
                          Case{at("2026-03-10T12:00:00Z"), {}}})
        EXPECT_EQ(uids(runTask(store->incompleteReminders(c.dueBefore))), c.uids);
    // The range includes its start and excludes its end: a completion at 08:00 is in 08:00 to
    // 09:00 and not in 00:00 to 08:00.
    EXPECT_EQ(uids(runTask(store->completedReminders(at("2026-03-09T08:00:00Z"), at("2026-03-09T09:00:00Z")))),
              QStringList{"done"});
    EXPECT_TRUE(runTask(store->completedReminders(at("2026-03-09T00:00:00Z"), at("2026-03-09T08:00:00Z"))).isEmpty());
    EXPECT_TRUE(runTask(store->incompleteReminders(std::nullopt, QStringList{})).isEmpty());
    const QString due = "folder:" + shortHash(QStringLiteral("reminders.ics")) + "/due";
    EXPECT_EQ(runTask(store->reminder(due))->calendarItemIdentifier, due);
    // With its last letter cut off the identifier ends in "/du". A lookup needs the whole
    // identifier; a prefix does not match.
    EXPECT_FALSE(runTask(store->reminder(due.left(due.size() - 1))));
    // Taking the read access back closes a store that has already answered, for the lookup as well
    // as the list.
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::writeOnly);
    EXPECT_FALSE(runTask(store->reminder(due)));
    EXPECT_TRUE(runTask(store->incompleteReminders(std::nullopt)).isEmpty());
}

// A plain test without the fixture, so the folder holds this one file and the whole result can be
// compared.
TEST(EventStoreFileTest, FloatingTimesExtraDatesAndMissingIdentifiers) {
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("extra.ics")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The daily rule gives 5, 6 and 7 January, the excluded date takes out the 6th although it
    // names no time, and the extra date adds the 10th at 9:00.
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
               "BEGIN:VEVENT\r\nUID:class\r\nSUMMARY:Class\r\nDTSTART:20260105T180000\r\nDURATION:PT90M\r\n"
               "RRULE:FREQ=DAILY;UNTIL=20260107T235959\r\nEXDATE;VALUE=DATE:20260106\r\n"
               "RDATE:20260110T090000\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nSUMMARY:No identifier\r\nDTSTART;VALUE=DATE:20260108\r\nDURATION:P2D\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:no-start\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n");
    file.close();
    EventStore store(folder.path(), berlin);
    store.setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    const auto events = runTask(store.events(at("2026-01-01T00:00:00Z"), at("2026-02-01T00:00:00Z")));
    QStringList seen;
    // Flattens an event to title, UTC start and length in seconds, so one comparison covers them:
    // 90 minutes are 5400 and two days 172800.
    for (const auto& event : events)
        seen.append(event.title + QLatin1Char('@') + event.start.toDateTime().toUTC().toString(Qt::ISODate) +
                    QLatin1Char('/') + QString::number(event.end.secondsSince(event.start)));
    // Floating times are read in the store's zone (UTC+1 in January); the excluded day and the
    // extra date are honoured; an event without a start is left out.
    EXPECT_EQ(seen, (QStringList{"Class@2026-01-05T17:00:00Z/5400", "Class@2026-01-07T17:00:00Z/5400",
                                 "Class@2026-01-10T08:00:00Z/5400", "No identifier@2026-01-07T23:00:00Z/172800"}));
    // The event without a UID comes last although it starts before the extra date of the class, so
    // the answer is not sorted by start across events.
    ASSERT_EQ(events.size(), 4);
    // The identifier made up for it must also work for a later lookup, or a caller could not come
    // back to the event.
    EXPECT_TRUE(events[3].eventIdentifier.startsWith(QStringLiteral("no-uid-")));
    EXPECT_EQ(runTask(store.event(events[3].eventIdentifier))->title, QStringLiteral("No identifier"));
    // A floating time names no zone. The store's zone is used to place it and is not reported as
    // the event's own.
    EXPECT_TRUE(events[0].timeZone.isEmpty());
}

}  // namespace

}  // namespace event_store_test
