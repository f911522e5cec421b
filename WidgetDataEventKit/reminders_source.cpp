/*
 * Loads a page's reminders from the event store, ticks them off or reopens them, and makes sample
 * payloads of the same shape. loadPayload does the work itself when no named lists are configured
 * and otherwise hands over to loadNamedLists, which serves the default list and the named ones
 * from the same fetches. Both turn store records into Reminder values first, then sort and cut the
 * default list last. No method changes a source: withQueries and withCodedQueries return copies
 * over the same store, which is how a page gets its own lists. The samples go through
 * ReminderList::build just as the live lists do.
 */
#include "WidgetDataEventKit/reminders_source.h"

#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataEventKit/request_key.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/schema.h"
#include "platform/eventstore/event_store.h"

#include <QJsonArray>
#include <mutex>

// MARK: - Payload

PAYLOAD_RECORD_CODING(RemindersData)

// MARK: - Source

RemindersSource::RemindersSource(QString key, Configuration configuration, std::shared_ptr<EventStore> store)
    : key_(std::move(key)), configuration_(std::move(configuration)), store_(std::move(store)) {}

// The source is built on the first call and shared from then on. Its configuration keeps the
// defaults and has no named lists, so pages that ask for lists work on copies made from it.
std::shared_ptr<const RemindersSource> RemindersSource::shared() {
    static const std::shared_ptr<const RemindersSource> source = [] {
        // The shared store lives for the process.
        std::shared_ptr<EventStore> store(&EventStore::shared(), [](EventStore*) {});
        // The no-op deleter above means that releasing the last copy of this pointer leaves the
        // store alone; an ordinary deleter would delete an object this source does not own.
        return std::make_shared<const RemindersSource>(QStringLiteral("reminders"), Configuration(), std::move(store));
    }();
    return source;
}

// The given lists replace those already configured; they are not merged. Key, store and the other
// settings carry over, so the copy differs from this source only in its named lists.
RemindersSource RemindersSource::withQueries(QMap<QString, ReminderListQuery> lists) const {
    Configuration configuration = configuration_;
    configuration.lists = std::move(lists);
    return RemindersSource(key_, std::move(configuration), store_);
}

// A missing "lists" value, or one that is not an object, reads as an empty object. The coded form
// of a query leaves its problems out, so validate goes along with fromJson to work them out again.
RemindersSource RemindersSource::withCodedQueries(const QJsonObject& queries) const {
    return withQueries(decodeCodedQueries<ReminderListQuery>(queries.value(QStringLiteral("lists")).toObject(),
                                                             ReminderListQuery::fromJson, ReminderListQuery::validate));
}

QCoro::Task<QList<EventCalendar>> RemindersSource::lists() const {
    co_return co_await EventCalendar::all(EventStoreEntityType::reminder, *store_);
}

// Reads the status without waiting and without asking the user. authorization() wraps the same
// answer in a task, while requestAuthorization() makes the store request full access.
WidgetDataAuthorization RemindersSource::currentAuthorization() const {
    return widgetDataAuthorization(store_->authorizationStatus(EventStoreEntityType::reminder));
}

QString RemindersSource::listsKey(const QMap<QString, ReminderListQuery>& lists) { return stableRequestKey(lists); }

QCoro::Task<WidgetDataAuthorization> RemindersSource::authorization() const { co_return currentAuthorization(); }

QCoro::Task<WidgetDataAuthorization> RemindersSource::requestAuthorization() const {
    co_return widgetDataAuthorization(co_await store_->requestFullAccess(EventStoreEntityType::reminder));
}

QStringList RemindersSource::changeNotifications() const {
    return {QString::fromLatin1(EventStore::changedNotification)};
}

namespace {

// Gives one record per fetched reminder, in the same order. loadNamedLists relies on this: it
// pairs records and fetched reminders by index, so skipping an entry here would match reminders
// with the wrong list.
QList<Reminder> reminderRecords(const QList<EventStoreReminder>& fetched, const WidgetDataContext& context) {
    QList<Reminder> records;
    records.reserve(fetched.size());
    for (const EventStoreReminder& reminder : fetched) records.append(Reminder::make(reminder, context));
    return records;
}

// In the configured reminder lists: every one when none are configured; a to-do without a list
// is in none.
bool inReminderScope(const std::optional<QSet<QString>>& scope, const EventStoreReminder& reminder) {
    // An unset scope and an empty one differ: unset lets every reminder through, an empty set lets
    // none through.
    if (!scope) return true;
    const QString& list = reminder.calendar.calendarIdentifier;
    return !list.isEmpty() && scope->contains(list);
}

// Sorting has to come before the cut, so that what falls off is the end of the sorted order and
// not whatever was fetched last. With a limit of 50, 60 reminders become the first 50; a negative
// limit counts as 0 and empties the list.
void keepFirstReminders(QList<Reminder>& reminders, qint64 limit) {
    sortReminders(reminders);
    if (reminders.size() > limit) reminders.resize(qsizetype(std::max<qint64>(limit, 0)));
}

}  // namespace

QCoro::Task<Result<RemindersData>> RemindersSource::loadPayload(WidgetDataContext context,
                                                                CancellationToken token) const {
    // Without named lists, data.lists stays unset, which is how a payload tells "none asked for"
    // from a map of lists.
    if (!configuration_.lists.isEmpty()) co_return co_await loadNamedLists(std::move(context), std::move(token));
    // The bound is the first instant after the last day covered, hence the + 1: with daysAhead 2
    // it is startOfDay(3), the midnight that ends the day after tomorrow. Reminders due exactly
    // then are out.
    const Instant end = context.startOfDay(int(configuration_.daysAhead + 1));
    RemindersData data;
    data.to = end.millisecondsSince1970();
    std::optional<QStringList> lists;
    // A set has no dependable order, so the identifiers are sorted to give the store the same
    // argument for the same configuration. With no scope configured, lists stays unset.
    if (configuration_.listIdentifiers) {
        lists = QStringList(configuration_.listIdentifiers->cbegin(), configuration_.listIdentifiers->cend());
        lists->sort();
    }
    // A due bound would leave out reminders without a date, so when those are wanted the fetch has
    // no bound and the loop below drops the ones due too late.
    const std::optional<Instant> dueBefore = configuration_.includesUndated ? std::nullopt : std::optional(end);
    const QList<EventStoreReminder> open = co_await store_->incompleteReminders(dueBefore, lists);
    // Cancellation is checked after each wait on the store, so a load cancelled meanwhile ends as
    // a failure and never as a half-filled payload.
    if (token.isCancelled()) co_return failure(cancellationError());
    for (const Reminder& reminder : reminderRecords(open, context)) {
        // Needed only after the unbounded fetch. A reminder without a due date passes, and one due
        // at or after data.to is dropped.
        if (configuration_.includesUndated && reminder.due && *reminder.due >= data.to) continue;
        data.reminders.append(reminder);
    }
    if (configuration_.includesCompletedToday) {
        // The span runs from the start of today to the start of tomorrow, so a reminder ticked off
        // yesterday is not fetched, whatever its due date.
        const QList<EventStoreReminder> done =
            co_await store_->completedReminders(context.startOfToday(), context.startOfDay(1), lists);
        if (token.isCancelled()) co_return failure(cancellationError());
        data.reminders.append(reminderRecords(done, context));
    }
    // The limit covers open and completed reminders together: 45 open and 10 completed make 55,
    // and with a limit of 50 the last five in sort order go, whichever kind they are.
    keepFirstReminders(data.reminders, configuration_.limit);
    co_return data;
}

// Fetches once for all the lists: the queries are first merged into one set of needs, then the
// default list and each named list are picked from the same records in memory. The fetches are not
// narrowed to the configured list identifiers, because those limit only the default list.
QCoro::Task<Result<RemindersData>> RemindersSource::loadNamedLists(WidgetDataContext context,
                                                                   CancellationToken token) const {
    using Range = ReminderListQuery::Range;
    const Instant end = context.startOfDay(int(configuration_.daysAhead + 1));
    RemindersData data;
    data.to = end.millisecondsSince1970();

    // Starts at the default list's own bound and only ever grows. With daysAhead 2, a "today"
    // query leaves it at startOfDay(3), while "nextDays" with 7 days moves it to startOfDay(7).
    Instant horizon = end;
    bool openEnded = configuration_.includesUndated;
    bool needsDone = configuration_.includesCompletedToday;
    for (const ReminderListQuery& query : configuration_.lists) {
        // A query with problems does not widen the fetch, but it still goes to ReminderList::build
        // below and so keeps its entry in the result.
        if (!query.problems.isEmpty()) continue;
        switch (query.effectiveRange()) {
        case Range::overdueAndToday:
        case Range::today: horizon = std::max(horizon, context.startOfDay(1)); break;
        case Range::nextDays: horizon = std::max(horizon, context.startOfDay(int(query.effectiveDays()))); break;
        // Neither range has a last day, so a single such query lifts the due bound for the whole
        // fetch, whatever horizon the other queries reached.
        case Range::noDate:
        case Range::incomplete: openEnded = true; break;
        case Range::doneToday: break;
        }
        // Completed reminders come from a separate fetch, made when the default list or at least
        // one valid query wants them. An absent includeDoneToday counts as false.
        if (query.effectiveRange() == Range::doneToday || query.includeDoneToday.value_or(false)) needsDone = true;
    }

    const QList<EventStoreReminder> openFetched =
        co_await store_->incompleteReminders(openEnded ? std::nullopt : std::optional(horizon));
    if (token.isCancelled()) co_return failure(cancellationError());
    QList<EventStoreReminder> doneFetched;
    if (needsDone) {
        doneFetched = co_await store_->completedReminders(context.startOfToday(), context.startOfDay(1));
        if (token.isCancelled()) co_return failure(cancellationError());
    }
    // Titles come from the store's lists and not from the fetched reminders, so a list with
    // nothing in it is still among the names that build receives.
    QStringList titles;
    for (const EventStoreCalendar& calendar : co_await store_->calendars(EventStoreEntityType::reminder))
        titles.append(calendar.title);
    if (token.isCancelled()) co_return failure(cancellationError());

    const QList<Reminder> open = reminderRecords(openFetched, context);
    const QList<Reminder> done = reminderRecords(doneFetched, context);
    for (qsizetype index = 0; index < open.size(); ++index) {
        if (!inReminderScope(configuration_.listIdentifiers, openFetched[index])) continue;
        const Reminder& reminder = open[index];
        // The fetch may reach further than the default list does, so its bound is applied again
        // here. If a query moved the horizon to startOfDay(7), a reminder due on day 5 is
        // available to the named lists but stays out of data.reminders, whose bound is
        // startOfDay(3). Undated ones enter only if configured.
        if (reminder.due ? *reminder.due < data.to : configuration_.includesUndated) data.reminders.append(reminder);
    }
    if (configuration_.includesCompletedToday) {
        for (qsizetype index = 0; index < done.size(); ++index)
            if (inReminderScope(configuration_.listIdentifiers, doneFetched[index])) data.reminders.append(done[index]);
    }

    QMap<QString, ReminderList> lists;
    // Each query gets the full open and completed records, before the default list's scope and
    // limit are applied, so a named list can hold reminders that data.reminders lacks.
    for (auto entry = configuration_.lists.cbegin(); entry != configuration_.lists.cend(); ++entry)
        lists.insert(entry.key(), ReminderList::build(entry.value(), open, done, titles, context));
    data.lists = std::move(lists);
    keepFirstReminders(data.reminders, configuration_.limit);
    co_return data;
}

// Collects the future due times at which an open reminder in the payload becomes overdue. Day-only
// reminders are passed over, since their due value is not a time of day. The result follows
// payload order and is not sorted by time.
QList<Instant> RemindersSource::moments(const RemindersData& payload, const WidgetDataContext& context) const {
    // Pointers avoid copying the reminders; they stay valid because the payload is neither changed
    // nor released during the call.
    QList<const Reminder*> reminders;
    for (const Reminder& reminder : payload.reminders) reminders.append(&reminder);
    if (payload.lists) {
        for (const ReminderList& list : *payload.lists)
            for (const Reminder& reminder : list.reminders) reminders.append(&reminder);
    }
    QList<Instant> moments;
    QSet<double> seen;
    for (const Reminder* reminder : std::as_const(reminders)) {
        if (!reminder->hasDueTime || reminder->completed || !reminder->due) continue;
        const Instant instant = Instant::fromMillisecondsSince1970(*reminder->due);
        // A due time equal to now is already past for this purpose. The same reminder often stands
        // in both the default list and a named one, and different reminders can share a due time,
        // so each instant is added once.
        if (instant.secondsSince1970 <= context.now.secondsSince1970 || seen.contains(*reminder->due)) continue;
        seen.insert(*reminder->due);
        moments.append(instant);
    }
    return moments;
}

QCoro::Task<Result<void>> RemindersSource::perform(WidgetAction action, WidgetDataContext context,
                                                   CancellationToken token) const {
    if (action.name != QLatin1String("toggle"))
        co_return failure(WidgetDataError::unsupportedAction(action.rawValue()).error());
    const Result<QString> argument = action.requireArgument();
    if (!argument) co_return failure(argument.error());
    // The identifier is looked up in the store's own index; without the grant it finds nothing.
    const std::optional<EventStoreReminder> found = co_await store_->reminder(*argument);
    // The lookup is needed for more than the error: the toggle is the opposite of the completion
    // state read here.
    if (!found) co_return failure(WidgetDataError::notFound(QStringLiteral("reminder ") + *argument).error());
    // The last point at which cancelling has an effect here; once the save below has begun, its
    // outcome is reported as it is.
    if (token.isCancelled()) co_return failure(cancellationError());
    Result<void> saved = co_await store_->setReminderCompleted(*argument, !found->isCompleted, context.now);
    // The reminder can disappear between the lookup and the save. That case gets the same error as
    // a failed lookup, and other store errors pass through unchanged.
    if (!saved && saved.error().code == QLatin1String("notFound"))
        co_return failure(WidgetDataError::notFound(QStringLiteral("reminder ") + *argument).error());
    co_return saved;
}

// MARK: - Descriptor

WidgetDataDescriptor RemindersSource::descriptor() const {
    // Built once and shared by all copies, so the texts are fixed and do not follow
    // configuration_. They describe the default settings, two days ahead with today's completed
    // reminders, and need changing along with those defaults.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Reminders"),
        QStringLiteral("Incomplete reminders due by the end of the day after tomorrow (overdue ones included), and "
                       "reminders completed today. Plus the lists of reminders the manifest asks for: overdue and "
                       "today, today, the next so many days, without a date, done today, or everything not done; by "
                       "list, soonest, latest or by priority, with a limit and a count."),
        RemindersData::schema(), ReminderListQuery::optionsSchema(),
        {WidgetActionDescriptor(QStringLiteral("toggle"), QStringLiteral("reminder id"),
                                QStringLiteral("Marks the reminder completed, or not completed if it already is."))},
        {QStringLiteral("Full reminders access: the user grants it on the app's data-access page. The widget "
                        "extension uses the app's permission.")},
        {QStringLiteral("Overdue: `!completed && due < now` for timed reminders; for `hasDueTime: false`, once the due "
                        "day is over."),
         QStringLiteral("Completed reminders stay in the list until midnight, with `completed: true`: draw them ticked "
                        "(e.g. struck through) or filter them out."),
         QStringLiteral("For a list of reminders (\"what's due today\", \"my Work list\", \"things without a date\"), "
                        "ask for it in the manifest: `\"reminders\": { \"lists\": { \"work\": { \"range\": "
                        "\"nextDays\", \"days\": 7, \"lists\": [\"Work\"], \"limit\": 5 } } }`, then draw "
                        "`W.data.reminders.lists.work.reminders` and `count`. A reminder ticked off (with "
                        "`reminders.toggle:<id>`) leaves a list of incomplete ones on the next load, unless the list "
                        "has `includeDoneToday: true`. (The sample below has two lists, to show them.)"),
         QStringLiteral("A list with a `problem` (an unknown list name, a bad option) says why it's empty or short: "
                        "list names are the user's own, and the problem lists the ones there are.")});
    return descriptor;
}

// MARK: - Samples

namespace {

// The samples fill this by position, and title, list and color have the same type, so reordering
// those fields would still compile and put values in the wrong place.
struct ReminderSampleSpec {
    QString title;
    QString list;
    QString color;
    std::optional<Instant> due;
    bool dayOnly = false;
    std::optional<Instant> completedAt;
    std::optional<QString> priority;
};

Reminder reminderSample(const ReminderSampleSpec& spec) {
    Reminder reminder;
    // The id is made from the title, so samples need titles that differ, and renaming one changes
    // its id and its openURL.
    reminder.id = QStringLiteral("sample-") + sampleIdLetters(spec.title);
    reminder.title = spec.title;
    reminder.list = spec.list;
    reminder.color = spec.color;
    if (spec.due) reminder.due = spec.due->millisecondsSince1970();
    // Only a due value without dayOnly counts as timed: "Call the bank" at 9:00 gives true, while
    // "Renew passport" with its bare day, and samples with no due date, give false.
    reminder.hasDueTime = spec.due.has_value() && !spec.dayOnly;
    reminder.completed = spec.completedAt.has_value();
    if (spec.completedAt) reminder.completedAt = spec.completedAt->millisecondsSince1970();
    reminder.priority = spec.priority;
    reminder.openURL = QString::fromUtf16(Reminder::openURLPrefix) + reminder.id;
    return reminder;
}

const QString& reminderSamplePersonal() {
    static const QString name = QStringLiteral("Personal");
    return name;
}

}  // namespace

// Titles and colours repeat those of the sample reminders below and have to be kept in step with
// them.
const QList<EventCalendar>& RemindersSource::sampleLists() {
    static const QList<EventCalendar> lists{
        {QStringLiteral("sample-personal"), QStringLiteral("Personal"), QStringLiteral("#FF9F0A"), QStringLiteral("iCloud"), 0},
        {QStringLiteral("sample-someday"), QStringLiteral("Someday"), QStringLiteral("#BF5AF2"), QStringLiteral("iCloud"), 0},
        {QStringLiteral("sample-work"), QStringLiteral("Work"), QStringLiteral("#0A84FF"), QStringLiteral("iCloud"), 0},
    };
    return lists;
}

// The descriptor's notes mention these two lists. "today" sets includeDoneToday so that the sample
// ticked off at 9:12 can appear in it. "someday" is only a key: its query selects by missing date
// and names no list, so it is not tied to the list titled "Someday".
const QMap<QString, ReminderListQuery>& RemindersSource::demoLists() {
    static const QMap<QString, ReminderListQuery> lists{
        {QStringLiteral("today"), ReminderListQuery(ReminderListQuery::Range::overdueAndToday, std::nullopt, std::nullopt,
                                                    true, std::nullopt, std::nullopt)},
        {QStringLiteral("someday"), ReminderListQuery(ReminderListQuery::Range::noDate, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, std::nullopt)},
    };
    return lists;
}

// Dates are relative to the context's today, so the samples never age. All are due before data.to,
// the same startOfDay(3) that a live load has by default. They are not in sorted order;
// samplePayload sorts them.
RemindersData RemindersSource::sampleReminders(const WidgetDataContext& context) {
    const auto at = [&](int day, int hour, int minute) {
        return context.startOfDay(day).addingSeconds(hour * 3600.0 + minute * 60.0);
    };
    const QString personal = reminderSamplePersonal(), work = QStringLiteral("Work");
    const QString orange = QStringLiteral("#FF9F0A"), blue = QStringLiteral("#0A84FF");
    RemindersData data;
    data.to = context.startOfDay(3).millisecondsSince1970();
    data.reminders = {
        reminderSample({QStringLiteral("Renew passport"), personal, orange, context.startOfDay(-1), true, std::nullopt,
                        QStringLiteral("high")}),
        reminderSample({QStringLiteral("Call the bank"), personal, orange, at(0, 9, 0), false, at(0, 9, 12), std::nullopt}),
        reminderSample({QStringLiteral("Send invoice"), work, blue, at(0, 15, 0), false, std::nullopt, std::nullopt}),
        reminderSample({QStringLiteral("Buy flowers for Ilse"), personal, orange, context.startOfToday(), true,
                        std::nullopt, QStringLiteral("medium")}),
        reminderSample({QStringLiteral("Book flights"), work, blue, at(1, 10, 0), false, std::nullopt, std::nullopt}),
        reminderSample({QStringLiteral("Water the plants"), personal, orange, context.startOfDay(2), true, std::nullopt,
                        std::nullopt}),
    };
    return data;
}

// None of these belongs in the default list: two are due on days 5 and 9, past its bound of
// startOfDay(3), and the others have no date. They exist to give the named lists something more to
// show.
QList<Reminder> RemindersSource::sampleMoreReminders(const WidgetDataContext& context) {
    const QString personal = reminderSamplePersonal(), someday = QStringLiteral("Someday");
    const QString orange = QStringLiteral("#FF9F0A"), violet = QStringLiteral("#BF5AF2");
    return {
        reminderSample({QStringLiteral("Prepare the quarterly report"), QStringLiteral("Work"), QStringLiteral("#0A84FF"),
                        context.startOfDay(5).addingSeconds(12 * 3600.0), false, std::nullopt, QStringLiteral("high")}),
        reminderSample({QStringLiteral("Pay the rent"), personal, orange, context.startOfDay(9), true, std::nullopt,
                        std::nullopt}),
        reminderSample({QStringLiteral("Read \u201CThe Quiet Orchard\u201D"), someday, violet, std::nullopt, false,
                        std::nullopt, std::nullopt}),
        reminderSample({QStringLiteral("Plan a trip to the Halden Peaks"), someday, violet, std::nullopt, false,
                        std::nullopt, std::nullopt}),
        reminderSample({QStringLiteral("Fix the bike's brakes"), personal, orange, std::nullopt, false, std::nullopt,
                        QStringLiteral("low")}),
    };
}

RemindersData RemindersSource::samplePayload(const WidgetDataContext& context,
                                             const QMap<QString, ReminderListQuery>& lists) {
    RemindersData data = sampleReminders(context);
    sortReminders(data.reminders);
    // The extra reminders join only this working copy, which feeds the named lists; data.reminders
    // keeps just the default samples.
    const QList<Reminder> all = data.reminders + sampleMoreReminders(context);
    QStringList titles;
    QList<Reminder> open, done;
    for (const Reminder& reminder : all) {
        // With no store to ask, the titles are gathered from the samples, each once, and sorted
        // below into Personal, Someday, Work.
        if (!titles.contains(reminder.list)) titles.append(reminder.list);
        (reminder.completed ? done : open).append(reminder);
    }
    titles.sort();
    if (!lists.isEmpty()) {
        QMap<QString, ReminderList> built;
        for (auto entry = lists.cbegin(); entry != lists.cend(); ++entry)
            built.insert(entry.key(), ReminderList::build(entry.value(), open, done, titles, context));
        data.lists = std::move(built);
    }
    return data;
}

RemindersData RemindersSource::sample(const WidgetDataContext& context) const {
    return samplePayload(context, demoLists());
}

// Shows the page's own lists filled with sample reminders, and falls back to the demo lists when
// it has none. sample() uses the demo lists regardless of the configuration.
RemindersData RemindersSource::configuredSample(const WidgetDataContext& context) const {
    return samplePayload(context, configuration_.lists.isEmpty() ? demoLists() : configuration_.lists);
}

// MARK: - Page copies

void installRemindersSourceOptions() {
    static std::once_flag once;
    std::call_once(once, [] {
        PageSourceOptions options;
        // The shared source is fetched when a page copy is made, not at installation, so
        // installing does not yet touch the event store.
        options.withQueries = [](const QJsonObject& queries) -> AnyWidgetDataSource {
            return makeDataSource<RemindersSource>(RemindersSource::shared()->withCodedQueries(queries));
        };
        // Options already registered under "reminders" are kept, so whoever registers first wins.
        if (!pageSourceOptions(QStringLiteral("reminders"))) setPageSourceOptions(QStringLiteral("reminders"), options);
    });
}
