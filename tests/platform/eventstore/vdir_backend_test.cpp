/*
 * Runs an EventStore over a FileCalendarBackend in its vdir layout, on a throwaway copy of the
 * fixture tree, so reads and writes go through real files. VdirTest makes the copy, the backend
 * and the store anew for each test and grants access to events and reminders. The tests drive the
 * store's tasks to their end with runTask, then compare the answers, or the bytes left on disk,
 * with what the fixtures should give. Folder identifiers are computed from the path, because the
 * temporary folder is named differently on each run.
 */
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/file_calendar_backend.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vdir_backend_test {

namespace {

// The backend's zone decides where a date without a time falls: midnight on 8 January in Berlin is
// 23:00 UTC on the 7th, since winter time is one hour ahead.
const QTimeZone berlin("Europe/Berlin");

// The text needs its trailing Z. Without it Qt reads the time as local, and the expectations would
// shift with the machine's zone.
Instant at(const char* isoUtc) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate));
}

// Copies folder by folder. Hidden entries are left out, since the filter does not ask for them,
// and QFile::copy does not overwrite, so the target should start empty.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // Without NoDotAndDotDot the recursion would enter "." again and again.
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir()) copyTree(info.absoluteFilePath(), target);
        else QFile::copy(info.absoluteFilePath(), target);
    }
}

// A file that cannot be opened gives the same empty array as an empty file, so a bare comparison
// of two results does not prove that the file exists.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VdirTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The tests that write change this copy, not the fixtures in the source tree.
        copyTree(QStringLiteral(VDIR_FIXTURES), folder.path());
        // QFile::copy takes the source's permissions along, so a read-only source tree would make
        // these items unwritable. The fixed mode also gives the toggling test something definite
        // to find again after a write.
        for (const QString& path : {calendarPath("home/dentist.ics"), calendarPath("Nextcloud/tasks/milk.ics"),
                                    calendarPath("Nextcloud/tasks/report.ics")})
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // The only root is the "Home Server" folder, not the temporary folder around it, so its
        // name becomes the group of calendars directly inside.
        auto* backend = new FileCalendarBackend(CalendarLayout::vdir, {root()}, berlin);
        store = std::make_unique<EventStore>(QList<EventStoreBackend*>{backend});
        // Both kinds are granted up front; the reminder test later withdraws one to see the
        // refusal.
        store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
        store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    }

    QString root() const { return QDir(folder.path()).filePath(QStringLiteral("Home Server")); }
    QString calendarPath(const char* relative) const { return QDir(root()).filePath(QString::fromUtf8(relative)); }
    // Must hash the same spelling of the path as the backend does, hence absolutePath. An item's
    // identifier is this value, a slash and the item's name, as in the tasks folder's identifier
    // followed by "/milk".
    QString idOf(const char* relative) const {
        return "vdir:" + shortHash(QDir(calendarPath(relative)).absolutePath());
    }

    // Declared before the store, so it is destroyed after it and the files outlast the store that
    // works on them.
    QTemporaryDir folder;
    std::unique_ptr<EventStore> store;
};

TEST_F(VdirTest, FoldersAreCalendarsGroupedByTheirAccount) {
    // The lists for both kinds are joined, so a folder offered as events and as reminders would
    // appear twice and break the count of three.
    QList<EventStoreCalendar> all = runTask(store->calendars(EventStoreEntityType::event));
    all += runTask(store->calendars(EventStoreEntityType::reminder));
    struct Expected {
        const char* folder;
        const char* title;
        const char* color;
        const char* group;
        bool events;
        bool reminders;
    };
    // Directly under the root: the root's account; a level deeper: the parent folder's. Colours
    // are alpha-last; an unreadable one is the default; a folder without items holds events.
    const Expected expected[] = {
        {"Nextcloud/work", "Work", "#8E8E93", "Nextcloud", true, false},
        {"home", "Home", "#FF000080", "Home Server", true, false},
        {"Nextcloud/tasks", "Tasks", "#00AA00", "Nextcloud", false, true},
    };
    // The exact count catches extra calendars, which the lookups by identifier below would miss.
    // Those lookups leave the order of the lists open.
    ASSERT_EQ(all.size(), 3);
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.folder);
        const auto found = std::find_if(all.begin(), all.end(), [&](const EventStoreCalendar& calendar) {
            return calendar.calendarIdentifier == idOf(want.folder);
        });
        ASSERT_NE(found, all.end());
        EXPECT_EQ(found->title, want.title);
        // hexFromColor omits the alpha of an opaque colour, so "#00AA00" has six digits while the
        // half-transparent "#FF000080" keeps eight.
        EXPECT_EQ(hexFromColor(found->color), want.color);
        EXPECT_EQ(found->group, want.group);
        EXPECT_EQ(found->groupOrder, 1);
        EXPECT_EQ(found->allowsEvents, want.events);
        EXPECT_EQ(found->allowsReminders, want.reminders);
    }
}

TEST_F(VdirTest, EventsComeFromEveryItemOfAFolder) {
    // The window is one month wide, so a repeating event comes back as one entry for each
    // occurrence inside it.
    const auto events = runTask(store->events(at("2026-01-01T00:00:00Z"), at("2026-02-01T00:00:00Z")));
    QStringList seen;
    // Each event is flattened to "title@start", with a mark when detached, so one list comparison
    // checks titles, times and the absence of extras.
    for (const auto& event : events)
        seen.append(event.title + QLatin1Char('@') + event.start.toDateTime().toUTC().toString(Qt::ISODate) +
                    (event.isDetached ? QStringLiteral(" detached") : QString()));
    // Sorting makes the comparison independent of the store's order. "Standup (moved)" comes
    // before "Standup@" because a blank sorts before "@".
    seen.sort();
    // The ".tmp" copy and the broken item are no events; the moved occurrence stands alone.
    EXPECT_EQ(seen, (QStringList{"Dentist@2026-01-06T13:00:00Z", "Standup (moved)@2026-01-07T10:00:00Z detached",
                                 "Standup@2026-01-05T08:00:00Z", "Standup@2026-01-06T08:00:00Z",
                                 "Standup@2026-01-08T08:00:00Z", "Standup@2026-01-09T08:00:00Z"}));
    // Occurrences of a series share the series' event identifier, so the item identifier is the
    // folder's plus that name, whichever day the occurrence falls on.
    for (const auto& event : events) {
        EXPECT_EQ(event.calendar.calendarIdentifier, idOf("home"));
        EXPECT_EQ(event.calendarItemIdentifier, idOf("home") + QLatin1Char('/') + event.eventIdentifier);
    }
    // Looking up by event identifier reaches the series itself, with its rule and its own time
    // zone, without giving a date window.
    const auto standup = runTask(store->event(QStringLiteral("standup")));
    ASSERT_TRUE(standup.has_value());
    EXPECT_EQ(standup->location, "Kitchen");
    EXPECT_EQ(standup->timeZone, "Europe/Berlin");
    EXPECT_EQ(standup->recurrenceRules.size(), 1);
    EXPECT_EQ(runTask(store->event(QStringLiteral("dentist")))->url, "https://example.org/dentist");
}

TEST_F(VdirTest, RemindersReadTheirDueAndCompletion) {
    auto reminders = runTask(store->reminders());
    // Sorted by title so that the indexes below are fixed: "Buy milk" is 0 and "Send report" is 1.
    std::sort(reminders.begin(), reminders.end(),
              [](const auto& a, const auto& b) { return a.title < b.title; });
    ASSERT_EQ(reminders.size(), 2);
    EXPECT_EQ(reminders[0].title, "Buy milk");
    EXPECT_EQ(reminders[0].calendarItemIdentifier, idOf("Nextcloud/tasks") + "/milk");
    EXPECT_EQ(reminders[0].dueDate, at("2026-01-07T23:00:00Z"));  // midnight in the store's zone
    EXPECT_FALSE(reminders[0].hasDueTime);
    EXPECT_FALSE(reminders[0].isCompleted);
    EXPECT_EQ(reminders[0].priority, 1);
    EXPECT_EQ(reminders[1].title, "Send report");
    EXPECT_TRUE(reminders[1].hasDueTime);
    EXPECT_TRUE(reminders[1].isCompleted);
    EXPECT_EQ(reminders[1].completionDate, at("2026-01-02T10:00:00Z"));
    // Without the grant nothing is read or written.
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::denied);
    EXPECT_TRUE(runTask(store->reminders()).isEmpty());
    // The identifier was read while access was granted and names a real item, so the refusal comes
    // from the missing grant and not from a failed lookup.
    const auto refused = runTask(store->setReminderCompleted(reminders[0].calendarItemIdentifier, true));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, "accessDenied");
}

TEST_F(VdirTest, TogglingWritesTheItemAndAnnouncesTheChange) {
    // The spy must listen before the first write, or an early notification would be missed.
    QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::posted);
    const QString milk = idOf("Nextcloud/tasks") + "/milk";
    const QString path = calendarPath("Nextcloud/tasks/milk.ics");
    // Taken before the write, because replacing a file can easily reset its mode.
    const auto permissions = QFile::permissions(path);

    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, true)).has_value());
    const QByteArray written = contents(path);
    EXPECT_TRUE(written.contains("STATUS:COMPLETED"));
    EXPECT_TRUE(written.contains("PERCENT-COMPLETE:100"));
    // A property the store has no field for must survive, so a write may not rebuild the item from
    // the reminder's fields alone.
    EXPECT_TRUE(written.contains("X-FIXTURE-NOTE:kept"));
    EXPECT_EQ(QFile::permissions(path), permissions);
    // Reading back through the store shows that the new state reaches callers as well as the file.
    const auto done = runTask(store->reminders(QStringList{idOf("Nextcloud/tasks")}));
    const auto milkDone = std::find_if(done.begin(), done.end(), [&](const auto& r) { return r.calendarItemIdentifier == milk; });
    ASSERT_NE(milkDone, done.end());
    EXPECT_TRUE(milkDone->isCompleted);
    EXPECT_TRUE(milkDone->completionDate.has_value());

    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, false)).has_value());
    // The bare word covers both the status value and the completion time property, so neither may
    // be left behind.
    EXPECT_FALSE(contents(path).contains("COMPLETED"));
    // The notification may arrive only once the event loop runs, so this waits for it. The bus is
    // shared and can carry other names, hence the search through all posts by their first
    // argument.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(posted.begin(), posted.end(), [](const QList<QVariant>& arguments) {
                return arguments.at(0).toString() == QLatin1String(EventStore::changedNotification);
            });
        },
        kEventWaitMs));
}

TEST_F(VdirTest, WritesThatCannotHappenChangeNothing) {
    const QString report = calendarPath("Nextcloud/tasks/report.ics");
    const QByteArray before = contents(report);
    // Each identifier misses in its own way: no such item, an item that is an event, a folder hash
    // that matches no list, and a text without any folder part.
    struct Case {
        const char* name;
        QString identifier;
        const char* code;
    };
    const Case cases[] = {
        {"unknown to-do", idOf("Nextcloud/tasks") + "/nothing", "notFound"},
        {"an event", idOf("home") + "/dentist", "notFound"},
        {"unknown list", QStringLiteral("vdir:0000000000000000/report"), "notFound"},
        {"no list at all", QStringLiteral("report"), "notFound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report starts out completed, so passing false asks for a real change; a write that
        // went to it by mistake would show in the final comparison.
        const auto result = runTask(store->setReminderCompleted(c.identifier, false));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, c.code);
        // The message repeats the whole identifier as it was passed in, folder part included.
        if (QLatin1String(c.code) == QLatin1String("notFound"))
            EXPECT_EQ(result.error().message, "reminder " + c.identifier);
    }
    EXPECT_EQ(contents(report), before);
}

TEST_F(VdirTest, AReadOnlyItemIsRefused) {
    const QString report = calendarPath("Nextcloud/tasks/report.ics");
    const QByteArray before = contents(report);
    QFile::setPermissions(report, QFileDevice::ReadOwner);
    // A superuser may write despite the permission bits, so the refusal could not be provoked
    // there.
    if (QFileInfo(report).isWritable()) GTEST_SKIP() << "running as a user who may write any file";
    // Asks for a real change to the completed report, so the refusal cannot be mistaken for having
    // nothing to do.
    const auto result = runTask(store->setReminderCompleted(idOf("Nextcloud/tasks") + "/report", false));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, "readOnly");
    EXPECT_EQ(contents(report), before);
}

}  // namespace

}  // namespace vdir_backend_test
