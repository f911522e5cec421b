/*
 * Runs RemindersSource against a temporary copy of calendar files and checks the path from stored
 * to-do to widget payload, and back again for the toggle action. Fixture copies the files and
 * opens an EventStore on them, its source() builds a RemindersSource on that store, and loaded()
 * runs the load. Other tests pass made-up reminders straight to ReminderList::build() or
 * moments(). The time comes in through contextAt(), mostly as nowText, so results do not follow
 * the clock. Tests that count reads set the counter to 0 just before the load, so that nothing
 * done earlier is counted.
 */
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/reminders_source.h"

#include "WidgetDataKit/schema.h"
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/event_store_backend.h"
#include "platform/eventstore/file_calendar_backend.h"
#include "tests/WidgetDataEventKit/counting_backend.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace reminders_test {

using namespace event_fixtures;

namespace {

// Thursday 17 December 2026, 10:30 in Berlin.
constexpr auto nowText = "2026-12-17T10:30:00+01:00";
const QTimeZone berlin(QByteArray("Europe/Berlin"));

// A file that cannot be opened reads as empty bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's content lines, unfolded and sorted, without the completion properties and stamps.
QStringList steadyLines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // Folded lines must be joined first: a fold is a line break followed by a space, and it would
    // no longer be found once the breaks are rewritten as plain newlines.
    text.replace(QLatin1String("\r\n "), QString()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    // Ticking off or reopening a to-do may rewrite these, so they are left out before two states
    // of the file are compared.
    static const QStringList changing{"STATUS", "COMPLETED", "PERCENT-COMPLETE", "DTSTAMP", "LAST-MODIFIED"};
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The property name ends at the first colon or semicolon: `DTSTART;VALUE=DATE:20261216`
        // gives `DTSTART`.
        const QString name = line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(';'), 0, 0);
        if (!changing.contains(name)) lines.append(line);
    }
    // Sorting makes the comparison ignore where in the file a property was written back.
    lines.sort();
    return lines;
}

// A store on its own copy of the fixture files, so a test can let the toggle action write to them
// without changing what other tests read. Members are destroyed in reverse order: the store is
// released before the counters and the folder that its backend was given.
struct Fixture {
    QTemporaryDir folder;
    std::atomic<int> queries{0}, reads{0};
    std::shared_ptr<EventStore> store;

    explicit Fixture(EventStoreAccess access = EventStoreAccess::fullAccess) {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(copyFolder(QStringLiteral(REMINDER_FIXTURES), folder.path()));
        store = std::make_shared<EventStore>(QList<EventStoreBackend*>{new CountingBackend(folder.path(), queries, nullptr, &reads)});
        // Access is set for reminders alone; a test can pass another level or change it later on
        // the shared store.
        store->setAuthorizationStatus(EventStoreEntityType::reminder, access);
    }

    // `lists` replaces whatever configuration.lists held, so named lists have to be passed as the
    // first argument. Sources made by one fixture share its store, and so see each other's writes.
    RemindersSource source(QMap<QString, ReminderListQuery> lists = {}, RemindersSource::Configuration configuration = {}) const {
        configuration.lists = std::move(lists);
        return RemindersSource(QStringLiteral("reminders"), std::move(configuration), store);
    }

    QString errands() const { return QDir(folder.path()).filePath(QStringLiteral("errands.ics")); }

    // Looks the id up by title through the store, since ids hold a list part that the tests do not
    // spell out. The first match wins, and an unknown title gives an empty string.
    QString idOf(const QString& title) const {
        for (const EventStoreReminder& reminder : runTask(store->reminders()))
            if (reminder.title == title) return reminder.calendarItemIdentifier;
        return {};
    }
};

// A failed load is recorded as a test failure and then gives empty data, so the caller can go on
// without dereferencing a missing result.
RemindersData loaded(const RemindersSource& source, const WidgetDataContext& context) {
    Result<RemindersData> result = runTask(source.load(context, CancellationToken()));
    EXPECT_TRUE(result.has_value());
    return result ? *result : RemindersData();
}

QStringList titles(const QList<Reminder>& reminders) {
    QStringList found;
    for (const Reminder& reminder : reminders) found.append(reminder.title);
    return found;
}

// Options left out stay absent rather than being set to a default, which matters because the query
// checks which options go together.
ReminderListQuery listQuery(ReminderListQuery::Range range, std::optional<qint64> days = std::nullopt,
                            std::optional<QStringList> lists = std::nullopt, std::optional<bool> doneToday = std::nullopt,
                            std::optional<qint64> limit = std::nullopt,
                            std::optional<ReminderListQuery::Sort> sort = std::nullopt) {
    return ReminderListQuery(range, days, std::move(lists), doneToday, limit, sort);
}

// Makes a reminder whose title equals its id. Any due given counts as a timed one, even at
// midnight, so a test that needs a plain date must clear hasDueTime itself. Giving `completedAt`
// also marks the reminder completed.
Reminder reminder(const char* id, std::optional<const char*> due, std::optional<const char*> priority = std::nullopt,
                  std::optional<const char*> completedAt = std::nullopt, const char* list = "Work") {
    Reminder made;
    made.id = QString::fromUtf8(id);
    made.title = made.id;
    made.list = QString::fromUtf8(list);
    if (due) made.due = ms(*due);
    made.hasDueTime = due.has_value();
    if (priority) made.priority = QString::fromUtf8(*priority);
    if (completedAt) {
        made.completed = true;
        made.completedAt = ms(*completedAt);
    }
    return made;
}

QStringList reminderIds(const QList<Reminder>& reminders) {
    QStringList found;
    for (const Reminder& one : reminders) found.append(one.id);
    return found;
}

TEST(RemindersTest, StoreToDosBecomeRecords) {
    Fixture fixture;
    const WidgetDataContext context = contextAt(nowText);
    QMap<QString, Reminder> byTitle;
    for (const EventStoreReminder& stored : runTask(fixture.store->reminders()))
        byTitle.insert(stored.title, Reminder::make(stored, context));
    const Reminder passport = byTitle.value("Renew passport");
    EXPECT_EQ(passport.due, ms("2026-12-16T00:00:00+01:00"));  // a date: midnight in the load's zone
    EXPECT_FALSE(passport.hasDueTime);
    EXPECT_EQ(passport.priority, "high");
    EXPECT_EQ(passport.list, "Errands");
    EXPECT_EQ(passport.color, "#FF9F0A");
    EXPECT_EQ(passport.openURL, "x-apple-reminderkit://REMCDReminder/" + passport.id);
    EXPECT_TRUE(passport.id.endsWith("/passport"));
    // A time with its own zone keeps its instant: 09:00 at -05:00 is 15:00 in Berlin, which places
    // this one after the 14:00 invoice in the lists below.
    EXPECT_EQ(byTitle.value("Call the plumber").due, ms("2026-12-17T09:00:00-05:00"));
    EXPECT_TRUE(byTitle.value("Call the plumber").hasDueTime);
    EXPECT_EQ(byTitle.value("Call the plumber").priority, "medium");
    EXPECT_EQ(byTitle.value("Sort the photos").priority, "low");
    EXPECT_FALSE(byTitle.value("Sort the photos").due.has_value());
    EXPECT_TRUE(byTitle.value("Buy stamps").completed);
    EXPECT_EQ(byTitle.value("Buy stamps").completedAt, ms("2026-12-17T07:15:00Z"));
    EXPECT_EQ(byTitle.value("Quarterly report").list, "Work");

    // A day and a floating time are read in the load's own zone.
    const WidgetDataContext tokyo = contextAt(nowText, "Asia/Tokyo");
    for (const EventStoreReminder& stored : runTask(fixture.store->reminders())) {
        if (stored.title == "Renew passport") EXPECT_EQ(Reminder::make(stored, tokyo).due, ms("2026-12-16T00:00:00+09:00"));
        if (stored.title == "Send invoice") EXPECT_EQ(Reminder::make(stored, tokyo).due, ms("2026-12-17T14:00:00+09:00"));
    }

    // No title, colour or completion date is set, so the loop below also checks what stands in for
    // them.
    EventStoreReminder bare;
    bare.calendarItemIdentifier = QStringLiteral("x/1");
    bare.isCompleted = true;
    // 1 to 4 is high, 5 is medium and 6 to 9 is low. 0 and 10 lie just outside that range and give
    // no priority.
    for (const auto& [priority, name] : {std::pair{0, ""}, {1, "high"}, {4, "high"}, {5, "medium"}, {6, "low"}, {9, "low"}, {10, ""}}) {
        bare.priority = priority;
        const Reminder made = Reminder::make(bare, context);
        EXPECT_EQ(made.priority.value_or(QString()), QString::fromLatin1(name)) << priority;
        EXPECT_EQ(made.title, "Untitled");
        EXPECT_EQ(made.color, "#8E8E93");
        EXPECT_TRUE(made.completed);
        EXPECT_FALSE(made.completedAt.has_value());
        // Completed without a known time: the member is left out of the JSON instead of being
        // written with a made-up value.
        EXPECT_FALSE(made.toJson().contains("completedAt"));
    }
}

TEST(RemindersTest, MainListWithTheApplicationsConfiguration) {
    Fixture fixture;
    const RemindersSource source = fixture.source();
    fixture.reads = 0;
    const RemindersData data = loaded(source, contextAt(nowText));
    // `to` is the midnight that ends Saturday, so the main list spans today and the two days after
    // it.
    EXPECT_EQ(data.to, ms("2026-12-20T00:00:00+01:00"));
    // Overdue and due by Saturday's end, then the one ticked off today; undated, later and
    // yesterday's done ones are left out.
    EXPECT_EQ(titles(data.reminders),
              QStringList({"Renew passport", "Send invoice", "Call the plumber", "Quarterly report", "Buy stamps"}));
    // Without named lists the member is absent, not an empty object.
    EXPECT_FALSE(data.toJson().contains("lists"));
    // Open and completed reminders are fetched separately. With completed ones switched off a
    // single read is enough, as the lean source in the next test shows.
    EXPECT_EQ(fixture.reads, 2);

    // The limit cuts after sorting, so two places go to the earliest dues. The undated reminder
    // shows up once the limit is raised to 50.
    RemindersSource::Configuration limited;
    limited.limit = 2;
    limited.includesUndated = true;
    limited.includesCompletedToday = false;
    EXPECT_EQ(titles(loaded(fixture.source({}, limited), contextAt(nowText)).reminders),
              QStringList({"Renew passport", "Send invoice"}));
    limited.limit = 50;
    EXPECT_TRUE(titles(loaded(fixture.source({}, limited), contextAt(nowText)).reminders).contains("Sort the photos"));
    // An empty set selects no list at all. That differs from leaving it unset, which let reminders
    // of both Errands and Work through in the first load.
    limited.listIdentifiers = QSet<QString>{};
    EXPECT_TRUE(loaded(fixture.source({}, limited), contextAt(nowText)).reminders.isEmpty());
}

TEST(RemindersTest, NamedListsShareTwoFetchesAndSeeEveryList) {
    Fixture fixture;
    // The part of an id before the slash identifies the list.
    const QString errandsList = fixture.idOf("Renew passport").section(QLatin1Char('/'), 0, 0);
    RemindersSource::Configuration configuration;
    configuration.listIdentifiers = QSet<QString>{errandsList};
    // Each entry asks for something the main list lacks or handles differently: undated reminders,
    // seven days instead of three, another list than the configured one, and an invalid query. The
    // spaces and capitals in `  WORK ` must not stop it from matching Work.
    const RemindersSource source = fixture.source(
        {{"someday", listQuery(ReminderListQuery::Range::noDate)},
         {"work", listQuery(ReminderListQuery::Range::nextDays, 7, QStringList{"  WORK "})},
         {"done", listQuery(ReminderListQuery::Range::doneToday)},
         {"odd", listQuery(ReminderListQuery::Range::today, 0)}},
        configuration);
    fixture.reads = 0;
    const RemindersData data = loaded(source, contextAt(nowText));
    EXPECT_EQ(fixture.reads, 2);
    // The main list keeps to the configured list and to `to`, although the fetch had no end.
    EXPECT_EQ(titles(data.reminders), QStringList({"Renew passport", "Call the plumber", "Buy stamps"}));
    EXPECT_EQ(data.to, ms("2026-12-20T00:00:00+01:00"));
    ASSERT_TRUE(data.lists);
    // The identifiers configured for the main list do not narrow the named ones: `work` below
    // finds reminders outside Errands.
    EXPECT_EQ(titles(data.lists->value("someday").reminders), QStringList({"Sort the photos"}));
    EXPECT_EQ(titles(data.lists->value("work").reminders), QStringList({"Send invoice", "Quarterly report"}));
    EXPECT_EQ(titles(data.lists->value("done").reminders), QStringList({"Buy stamps"}));
    // Two rules are broken at once, 0 is below 1 and the range is not nextDays, and the sentences
    // are joined with a space into one problem.
    EXPECT_EQ(data.lists->value("odd").problem,
              "`days` must be 1\u201360. `days` only goes with `range: \"nextDays\"`.");
    EXPECT_EQ(data.lists->value("odd").count, 0);

    // A list with problems widens nothing; without completed-today nothing asks for done ones.
    RemindersSource::Configuration quiet;
    quiet.includesCompletedToday = false;
    // `bad` asks for done reminders but has `days` with the wrong range. If it still took part in
    // planning the fetches, a second read would be needed.
    const RemindersSource lean = fixture.source(
        {{"bad", listQuery(ReminderListQuery::Range::doneToday, 3)}, {"today", listQuery(ReminderListQuery::Range::today)}},
        quiet);
    fixture.reads = 0;
    const RemindersData leanData = loaded(lean, contextAt(nowText));
    EXPECT_EQ(fixture.reads, 1);
    EXPECT_EQ(titles(leanData.lists->value("today").reminders), QStringList({"Send invoice", "Call the plumber"}));
}

TEST(RemindersTest, ListQueriesAreCheckedAndRead) {
    struct Case {
        ReminderListQuery query;
        QStringList problems;
    };
    // The first case holds the largest values allowed, 60 days and a limit of 100. In the second,
    // `days` without any range is refused just as with a wrong range. A list name made of white
    // space counts as no name, the same as an empty array.
    const Case cases[] = {
        {listQuery(ReminderListQuery::Range::nextDays, 60, std::nullopt, std::nullopt, 100), {}},
        {ReminderListQuery(std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
         {"`days` only goes with `range: \"nextDays\"`."}},
        {listQuery(ReminderListQuery::Range::nextDays, 61), {"`days` must be 1\u201360."}},
        {listQuery(ReminderListQuery::Range::today, std::nullopt, std::nullopt, std::nullopt, 0), {"`limit` must be 1\u2013100."}},
        {listQuery(ReminderListQuery::Range::today, std::nullopt, QStringList{" \t"}),
         {"`lists` needs at least one list name (leave it out for every list)."}},
        {listQuery(ReminderListQuery::Range::today, std::nullopt, QStringList{}),
         {"`lists` needs at least one list name (leave it out for every list)."}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.query.problems, c.problems) << c.query.toJson().size();

    // Four things are wrong here: an unknown range in `b`, a number too large for a 64-bit integer
    // in `c`, a name starting with a digit, and the unknown member `extra`. Three names are still
    // kept, since bad content does not remove an entry but an unusable name does.
    const QJsonObject options = QJsonDocument::fromJson(R"({
        "lists": {"a": {}, "b": {"range": "later"}, "c": {"limit": 99999999999999999999}, "9x": {}},
        "extra": 1
    })").object();
    const NamedQueries<ReminderListQuery> read = ReminderListQuery::manifestLists(options);
    EXPECT_EQ(read.queries.keys(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(read.queries.value("a"), ReminderListQuery());
    EXPECT_EQ(read.queries.value("c").problems, QStringList{"not a valid list."});
    // ASSERT stops the test here, because first() must not be called on an empty list.
    ASSERT_GE(read.problems.size(), 4);
    EXPECT_TRUE(read.problems.first().startsWith("reminders"));
    EXPECT_TRUE(read.problems.contains(
        "reminders.lists: \u201C9x\u201D isn't a usable list name: use letters, digits and _, starting with a letter."));
    EXPECT_TRUE(read.problems.contains("reminders.lists.c: not a valid list."));

    // The request key does not depend on the order names were written in.
    const QMap<QString, ReminderListQuery> one{{"a", listQuery(ReminderListQuery::Range::today)}, {"b", {}}};
    QMap<QString, ReminderListQuery> other;
    other.insert("b", {});
    other.insert("a", listQuery(ReminderListQuery::Range::today));
    EXPECT_EQ(RemindersSource::listsKey(one), RemindersSource::listsKey(other));
    EXPECT_NE(RemindersSource::listsKey(one), RemindersSource::listsKey({{"a", {}}}));
}

TEST(RemindersTest, RangesAndOrdersOfABuiltList) {
    const WidgetDataContext context = contextAt(nowText);
    // The dues sit on the edges that matter: todayMidnight is the first moment of today and
    // nextMonday is exactly a midnight, where a range can end.
    const QList<Reminder> open{
        reminder("yesterdayNoon", "2026-12-16T12:00:00+01:00"),
        reminder("todayMidnight", "2026-12-17T00:00:00+01:00", "low"),
        reminder("todayLate", "2026-12-17T23:00:00+01:00", "high"),
        reminder("nextMonday", "2026-12-21T00:00:00+01:00"),
        reminder("undated", std::nullopt, "medium"),
        reminder("undatedHigh", std::nullopt, "high"),
    };
    // Due and completion days differ on purpose. doneLate was completed today but is due tomorrow,
    // while doneYesterday is due today but was completed yesterday at 23:59.
    const QList<Reminder> done{
        reminder("doneEarly", "2026-12-17T09:00:00+01:00", std::nullopt, "2026-12-17T08:00:00+01:00"),
        reminder("doneLate", "2026-12-18T09:00:00+01:00", "high", "2026-12-17T10:00:00+01:00"),
        reminder("doneYesterday", "2026-12-17T09:00:00+01:00", std::nullopt, "2026-12-16T23:59:00+01:00"),
    };
    using Range = ReminderListQuery::Range;
    using Sort = ReminderListQuery::Sort;
    struct Case {
        ReminderListQuery query;
        QStringList ids;
    };
    // The empty query takes overdue reminders along with today's; Range::today leaves
    // yesterdayNoon out. With `doneToday` set, a completed one must also be due in the range, so
    // doneEarly joins and doneLate, due on the 18th, does not. nextDays counts today as day one: 4
    // days from the 17th end at midnight on the 21st, which leaves out nextMonday, due at that
    // very moment, and 5 days take it in. Range::doneToday goes by completion day and ignores the
    // due.
    const Case cases[] = {
        {ReminderListQuery(), {"yesterdayNoon", "todayMidnight", "todayLate"}},
        {listQuery(Range::today), {"todayMidnight", "todayLate"}},
        {listQuery(Range::today, std::nullopt, std::nullopt, true), {"todayMidnight", "doneEarly", "todayLate"}},
        {listQuery(Range::nextDays, 1), {"todayMidnight", "todayLate"}},
        {listQuery(Range::nextDays, 5), {"todayMidnight", "todayLate", "nextMonday"}},
        {listQuery(Range::nextDays, 4), {"todayMidnight", "todayLate"}},
        {listQuery(Range::noDate), {"undatedHigh", "undated"}},
        {listQuery(Range::incomplete, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Sort::latest),
         {"nextMonday", "todayLate", "todayMidnight", "yesterdayNoon", "undatedHigh", "undated"}},
        {listQuery(Range::incomplete, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Sort::priority),
         {"todayLate", "undatedHigh", "undated", "todayMidnight", "yesterdayNoon", "nextMonday"}},
        {listQuery(Range::doneToday), {"doneEarly", "doneLate"}},
        {listQuery(Range::doneToday, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Sort::latest),
         {"doneLate", "doneEarly"}},
        {listQuery(Range::doneToday, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Sort::priority),
         {"doneLate", "doneEarly"}},
    };
    for (const Case& c : cases) {
        const ReminderList list = ReminderList::build(c.query, open, done, {"Work"}, context);
        // Sort::latest reverses the dated reminders but keeps undated ones last. Sort::priority
        // goes high, medium, low, none, then by due with undated ones after dated ones, so
        // todayLate comes before undatedHigh. Undated reminders among themselves go by priority:
        // by title undated would come before undatedHigh.
        EXPECT_EQ(reminderIds(list.reminders), c.ids) << QJsonDocument(c.query.toJson()).toJson().constData();
        // None of these queries sets a limit, so the count equals the number listed.
        EXPECT_EQ(list.count, c.ids.size());
        EXPECT_FALSE(list.problem);
    }

    // Ties go by title, then id; a reminder given twice is listed once; the limit cuts, the count does not.
    QList<Reminder> twins{reminder("b", "2026-12-17T12:00:00+01:00"), reminder("a", "2026-12-17T12:00:00+01:00")};
    // The helper uses the id as title, so the titles are made equal here to leave the decision to
    // the id.
    twins[0].title = twins[1].title = QStringLiteral("Same");
    twins.append(twins[0]);
    const ReminderList tied = ReminderList::build(ReminderListQuery(), twins, {}, {"Work"}, context);
    EXPECT_EQ(reminderIds(tied.reminders), QStringList({"a", "b"}));
    // All six open reminders match and two are kept. An empty list of known names does no harm,
    // because the query names no lists.
    const ReminderList cut =
        ReminderList::build(listQuery(Range::incomplete, std::nullopt, std::nullopt, std::nullopt, 2), open, done, {}, context);
    EXPECT_EQ(cut.reminders.size(), 2);
    EXPECT_EQ(cut.count, 6);
}

TEST(RemindersTest, ListNamesAreMatchedFoldedAndMissingOnesNamed) {
    const WidgetDataContext context = contextAt(nowText);
    const QList<Reminder> open{reminder("w1", "2026-12-17T09:00:00+01:00", std::nullopt, std::nullopt, "Work"),
                               reminder("w2", "2026-12-17T10:00:00+01:00", std::nullopt, std::nullopt, "Work"),
                               reminder("h", "2026-12-17T11:00:00+01:00", std::nullopt, std::nullopt, "Home"),
                               reminder("c", "2026-12-17T12:00:00+01:00", std::nullopt, std::nullopt, "Caf\u00e9")};
    // Work appears twice, as when two accounts have a list of the same name; the problem sentence
    // must name it once.
    const QStringList lists{"Work", "Home", "Work", "Caf\u00e9"};
    // Matching ignores case, outer spaces and accents, so `work ` finds Work and `CAFE` finds
    // Café. The misspelt name gives a problem but does not empty the list: reminders of the names
    // that were found are still returned.
    const ReminderList list = ReminderList::build(
        listQuery(ReminderListQuery::Range::today, std::nullopt, QStringList{"Wrok", "work ", "CAFE"}), open, {}, lists,
        context);
    EXPECT_EQ(reminderIds(list.reminders), QStringList({"w1", "w2", "c"}));
    EXPECT_EQ(list.problem, "no list called \u201CWrok\u201D. Lists: Caf\u00e9, Home, Work.");
}

TEST(RemindersTest, ToggleTicksOffAndReopensKeepingTheRestOfTheFile) {
    Fixture fixture;
    const RemindersSource source = fixture.source();
    const QString passport = fixture.idOf("Renew passport");
    ASSERT_FALSE(passport.isEmpty());
    // Has to be read before the first toggle, as it is what both later states are compared with.
    const QByteArray before = bytesOf(fixture.errands());
    const WidgetDataContext context = contextAt(nowText);
    const WidgetAction toggle = *WidgetAction::parse("reminders.toggle:" + passport);

    ASSERT_TRUE(runTask(source.perform(toggle, context, CancellationToken())).has_value());
    const QByteArray ticked = bytesOf(fixture.errands());
    // The completion time is the context's now in UTC: 10:30 at +01:00 is 09:30Z.
    EXPECT_TRUE(ticked.contains("COMPLETED:20261217T093000Z"));
    EXPECT_TRUE(ticked.contains("X-FIXTURE-NOTE:keep me"));
    // Apart from the completion properties and stamps, no content line may be lost, added or
    // altered, including properties the store has no use for.
    EXPECT_EQ(steadyLines(ticked), steadyLines(before));
    const auto stored = runTask(fixture.store->reminder(passport));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isCompleted);

    // The same action again reopens the reminder: toggle goes by the stored state, not by anything
    // in the action.
    ASSERT_TRUE(runTask(source.perform(toggle, context, CancellationToken())).has_value());
    const QByteArray reopened = bytesOf(fixture.errands());
    EXPECT_FALSE(reopened.contains("COMPLETED:20261217T093000Z"));
    EXPECT_EQ(steadyLines(reopened), steadyLines(before));
    EXPECT_FALSE(runTask(fixture.store->reminder(passport))->isCompleted);
}

TEST(RemindersTest, ActionsThatCannotBeCarriedOutSayWhy) {
    Fixture fixture;
    const RemindersSource source = fixture.source();
    const QString passport = fixture.idOf("Renew passport");
    // Built on the passport's list part, so the list exists but no reminder is found under the id.
    const QString lunch = passport.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/lunch");
    const WidgetDataContext context = contextAt(nowText);
    struct Case {
        QString action;
        QString sentence;
    };
    // Action names are case-sensitive, and a missing argument is treated like an empty one. The id
    // that looks like a path is reported as not found, like any other unknown id.
    const Case cases[] = {
        {"reminders.Toggle:" + passport, "Unsupported action 'reminders.Toggle:" + passport + "'"},
        {"reminders.toggle", "Missing or invalid argument in 'reminders.toggle'"},
        {"reminders.toggle:", "Missing or invalid argument in 'reminders.toggle:'"},
        {"reminders.toggle:" + lunch, "Not found: reminder " + lunch},
        {"reminders.toggle:../errands.ics", "Not found: reminder ../errands.ics"},
    };
    const QByteArray before = bytesOf(fixture.errands());
    for (const Case& c : cases) {
        // Dereferencing is fine for these texts, as parse() accepts them all; they are refused
        // later, in perform().
        const Result<void> result = runTask(source.perform(*WidgetAction::parse(c.action), context, CancellationToken()));
        ASSERT_FALSE(result.has_value()) << c.action.toStdString();
        EXPECT_EQ(result.error().message, c.sentence);
    }

    // Without the grant the store finds nothing and writes nothing.
    fixture.store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::denied);
    // The source was made while access was granted. It shares the store, so it meets the new
    // status without being rebuilt.
    const Result<void> refused =
        runTask(source.perform(*WidgetAction::parse("reminders.toggle:" + passport), context, CancellationToken()));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Not found: reminder " + passport);
    // Compared with the bytes from before the first case, so this covers the refused actions above
    // as well.
    EXPECT_EQ(bytesOf(fixture.errands()), before);
    EXPECT_EQ(source.currentAuthorization(), WidgetDataAuthorization::denied);
    EXPECT_TRUE(runTask(source.lists()).isEmpty());
}

TEST(RemindersTest, MomentsAreTheOpenTimedDuesAfterNow) {
    Fixture fixture;
    RemindersData data;
    // Seen from 13:00, `a` is still to come, `b` has passed, and `c` lies ahead but is completed.
    data.reminders = {reminder("a", "2026-12-17T14:00:00+01:00"), reminder("b", "2026-12-17T09:00:00+01:00"),
                      reminder("c", "2026-12-17T16:00:00+01:00", std::nullopt, "2026-12-17T08:00:00+01:00")};
    Reminder day = reminder("d", "2026-12-18T00:00:00+01:00");
    // A plain date has no moment of its own, so `d` must not give one at midnight.
    day.hasDueTime = false;
    data.reminders.append(day);
    // The named list repeats `a` and adds `e`. Moments are gathered from the main list and the
    // named ones, and 14:00 is expected once although it occurs in both.
    data.lists = QMap<QString, ReminderList>{{"x", ReminderList{{data.reminders[0], reminder("e", "2026-12-17T15:00:00+01:00")}, 2, {}}}};
    const RemindersSource source = fixture.source();
    EXPECT_EQ(source.moments(data, contextAt("2026-12-17T13:00:00+01:00")),
              QList<Instant>({at("2026-12-17T14:00:00+01:00"), at("2026-12-17T15:00:00+01:00")}));
    // A due equal to now is no longer a moment; what counts is strictly after.
    EXPECT_EQ(source.moments(data, contextAt("2026-12-17T14:00:00+01:00")), QList<Instant>({at("2026-12-17T15:00:00+01:00")}));
}

TEST(RemindersTest, SamplesAndDescriptor) {
    const WidgetDataContext context = contextAt(nowText);
    const RemindersData sample = RemindersSource::samplePayload(context, RemindersSource::demoLists());
    EXPECT_EQ(sample.to, ms("2026-12-20T00:00:00+01:00"));
    EXPECT_EQ(titles(sample.reminders), QStringList({"Renew passport", "Buy flowers for Ilse", "Call the bank",
                                                     "Send invoice", "Book flights", "Water the plants"}));
    // Sample ids are made from the title in lower case without spaces. Punctuation goes too, as
    // the apostrophe in the last assertion on sample ids shows.
    EXPECT_EQ(sample.reminders[0].id, "sample-renewpassport");
    ASSERT_TRUE(sample.lists);
    EXPECT_EQ(sample.lists->keys(), QStringList({"someday", "today"}));
    EXPECT_EQ(titles(sample.lists->value("today").reminders),
              QStringList({"Renew passport", "Buy flowers for Ilse", "Call the bank", "Send invoice"}));
    EXPECT_EQ(titles(sample.lists->value("someday").reminders),
              QStringList({"Fix the bike's brakes", "Plan a trip to the Halden Peaks", "Read \u201CThe Quiet Orchard\u201D"}));
    // Covers both groups of samples, so a second completed sample reminder in either one would
    // fail here.
    for (const Reminder& reminder : sample.reminders + RemindersSource::sampleMoreReminders(context))
        EXPECT_EQ(reminder.completed, reminder.title == "Call the bank");
    EXPECT_EQ(RemindersSource::sampleMoreReminders(context).last().id, "sample-fixthebikesbrakes");

    Fixture fixture;
    // configuredSample() applies the source's own named queries to the sample reminders. The
    // quarterly report is not in the sample's main list, so named lists draw on the additional
    // samples as well.
    const RemindersSource work = fixture.source(
        {{"work", listQuery(ReminderListQuery::Range::nextDays, 7, QStringList{"Work"})}});
    const ReminderList workList = work.configuredSample(context).lists->value("work");
    EXPECT_EQ(titles(workList.reminders), QStringList({"Send invoice", "Book flights", "Prepare the quarterly report"}));
    // The names offered are those of the sample: the fixture's store has an Errands list, which is
    // not mentioned.
    const RemindersSource missing = fixture.source(
        {{"x", listQuery(ReminderListQuery::Range::today, std::nullopt, QStringList{"Garden"})}});
    EXPECT_EQ(missing.configuredSample(context).lists->value("x").problem,
              "no list called \u201CGarden\u201D. Lists: Personal, Someday, Work.");

    const WidgetDataDescriptor descriptor = work.descriptor();
    EXPECT_EQ(descriptor.title, "Reminders");
    ASSERT_EQ(descriptor.actions.size(), 1);
    EXPECT_EQ(descriptor.actions[0].name, "toggle");
    EXPECT_EQ(descriptor.actions[0].argument, "reminder id");
    EXPECT_EQ(descriptor.notes.size(), 4);
    EXPECT_EQ(work.changeNotifications(), QStringList{"EventStoreChanged"});
    // The payload must satisfy its own schema and survive writing and reading back without loss.
    EXPECT_TRUE(RemindersData::schema().validate(QJsonValue(sample.toJson())).isEmpty());
    EXPECT_EQ(RemindersData::fromJson(sample.toJson()), sample);
    EXPECT_EQ(RemindersSource::sampleLists().size(), 3);
}

TEST(RemindersTest, PageCopyCarriesTheListsAndTheirProblems) {
    // `odd` has a range that cannot be read and `fine` is valid, so both kinds of entry make the
    // trip.
    const QJsonObject options =
        QJsonDocument::fromJson(R"({"lists": {"odd": {"range": "soon"}, "fine": {"range": "today"}}})").object();
    const NamedQueries<ReminderListQuery> read = ReminderListQuery::manifestLists(options);
    QJsonObject coded;
    // Problems are coded next to the options because a query's JSON holds its options, and an
    // entry that failed to read could not be told from an empty one by those.
    for (auto entry = read.queries.cbegin(); entry != read.queries.cend(); ++entry)
        coded.insert(entry.key(), codedNamedQuery(entry->toJson(), entry->problems));
    Fixture fixture;
    const RemindersSource copy = fixture.source().withCodedQueries({{QStringLiteral("lists"), coded}});
    EXPECT_EQ(copy.configuration().lists, read.queries);
    // The lists are replaced and the rest of the configuration stays: the fixture's source sets no
    // limit, so 50 is the default carried over.
    EXPECT_EQ(copy.configuration().limit, 50);
}

}  // namespace

}  // namespace reminders_test
