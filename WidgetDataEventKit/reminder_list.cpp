/*
 * Reads a page's query for reminders, checks it, and builds the list that answers it. A query
 * carries its own problems: build answers a faulty one with their text alone. Otherwise it gathers
 * candidates from the incomplete and the done-today reminders, filters them by id, list name and
 * range, sorts them, counts them and only then cuts to the limit. The range test relies on build
 * having already separated done from not done.
 */
#include "WidgetDataEventKit/reminder_list.h"

#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/text.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Taken from the enum's cases, so the words the schema offers are the ones toJson writes.
template <typename E>
QStringList reminderOptionValues() {
    QStringList values;
    for (const E value : allCases<E>()) values.append(rawValue(value));
    return values;
}

}  // namespace

ReminderListQuery::ReminderListQuery(std::optional<Range> range_, std::optional<qint64> days_,
                                     std::optional<QStringList> lists_, std::optional<bool> includeDoneToday_,
                                     std::optional<qint64> limit_, std::optional<Sort> sort_)
    : range(range_), days(days_), lists(std::move(lists_)), includeDoneToday(includeDoneToday_), limit(limit_),
      sort(sort_) {
    // Runs after the members are set, because validate reads them from the object. Assigning a
    // field later doesn't refresh `problems`; whoever does so must validate again.
    problems = validate(*this);
}

// Absent gives the default; 0 becomes 1, and anything above the maximum becomes the maximum. The
// bound also keeps the value small enough for the cast to int in matchesRange.
qint64 ReminderListQuery::effectiveDays() const { return days ? std::clamp<qint64>(*days, 1, maxDays) : defaultDays; }

NamedQueries<ReminderListQuery> ReminderListQuery::manifestLists(const QJsonValue& remindersOptions) {
    // The section may keep a pointer to the options schema because that schema is a function-local
    // static and outlives the call.
    const NamedQuerySection section{QStringLiteral("reminders"), QStringLiteral("lists"), &optionsSchema(),
                                    maxNamedQueries, true};
    return readNamedQueries<ReminderListQuery>(remindersOptions, section, parse);
}

// Both steps are needed: fromJson settles only whether the fields have the right types, validate
// whether their values make sense together.
ReminderListQuery ReminderListQuery::parse(const QJsonValue& value) {
    return parseNamedQuery<ReminderListQuery>(value, schema(), fromJson, validate);
}

// Gathers all problems instead of stopping at the first. A query with `days` 0 and range `today`
// gets two sentences: one for the number, one for the range it doesn't go with.
QStringList ReminderListQuery::validate(const ReminderListQuery& query) {
    QStringList problems;
    if (query.days && (*query.days < 1 || *query.days > maxDays))
        problems.append(QStringLiteral("`days` must be 1\u201360."));
    // An absent range differs from `nextDays` as well, so `days` on its own is also a problem.
    if (query.days && query.range != Range::nextDays)
        problems.append(QStringLiteral("`days` only goes with `range: \"nextDays\"`."));
    if (query.limit && (*query.limit < 1 || *query.limit > maxLimit))
        problems.append(QStringLiteral("`limit` must be 1\u2013100."));
    if (query.lists) {
        const auto blank = [](const QString& name) {
            // True for an empty name too, since all_of holds when there are no characters.
            return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
        };
        // An empty array is refused rather than read as "every list"; leaving the key out means
        // that.
        if (query.lists->isEmpty() || std::any_of(query.lists->begin(), query.lists->end(), blank))
            problems.append(QStringLiteral("`lists` needs at least one list name (leave it out for every list)."));
    }
    return problems;
}

// Looks at the due time only and not at `completed`. Days run from midnight up to, but not
// including, the next midnight, so a reminder due at 00:00 tomorrow isn't today's. Undated
// reminders fail each test that needs a due time.
bool ReminderListQuery::matchesRange(const Reminder& reminder, const WidgetDataContext& context) const {
    const double today = context.startOfToday().millisecondsSince1970();
    const double tomorrow = context.startOfDay(1).millisecondsSince1970();
    switch (effectiveRange()) {
    // No lower bound: whatever was due before today counts as overdue.
    case Range::overdueAndToday: return reminder.due && *reminder.due < tomorrow;
    case Range::today: return reminder.due && *reminder.due >= today && *reminder.due < tomorrow;
    case Range::nextDays:
        // The end is the start of the day `days` after today. With 1 that is tomorrow's midnight,
        // so only today fits; with 7 it takes today and the next six days.
        return reminder.due && *reminder.due >= today &&
               *reminder.due < context.startOfDay(int(effectiveDays())).millisecondsSince1970();
    case Range::noDate: return !reminder.due;
    // Nothing left to test for these two: build chose the candidates by whether they are done.
    case Range::doneToday:
    case Range::incomplete: return true;
    }
    return true;
}

// Writes just the fields that were set, so a default stays implicit and reading the object back
// gives an absent field again. `problems` is not written.
QJsonObject ReminderListQuery::toJson() const {
    QJsonObject object;
    if (range) object.insert(QStringLiteral("range"), rawValue(*range));
    if (days) object.insert(QStringLiteral("days"), *days);
    if (lists) object.insert(QStringLiteral("lists"), QJsonArray::fromStringList(*lists));
    if (includeDoneToday) object.insert(QStringLiteral("includeDoneToday"), *includeDoneToday);
    if (limit) object.insert(QStringLiteral("limit"), *limit);
    if (sort) object.insert(QStringLiteral("sort"), rawValue(*sort));
    return object;
}

std::optional<ReminderListQuery> ReminderListQuery::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    ReminderListQuery query;
    // One field of the wrong type refuses the whole query instead of dropping that field. Number
    // ranges aren't checked here, and `problems` stays empty until validate has run.
    if (!readOptionalRaw(object, QStringLiteral("range"), query.range) || !readOptionalInteger(object, QStringLiteral("days"), query.days) ||
        !readOptionalTexts(object, QStringLiteral("lists"), query.lists) ||
        !readOptionalBool(object, QStringLiteral("includeDoneToday"), query.includeDoneToday) ||
        !readOptionalInteger(object, QStringLiteral("limit"), query.limit) || !readOptionalRaw(object, QStringLiteral("sort"), query.sort))
        return std::nullopt;
    return query;
}

const Schema& ReminderListQuery::schema() {
    // Built on the first call and shared from then on, so references to it stay valid. The bounds
    // of `days` and `limit` appear only in the descriptions; validate enforces them, so the two
    // must change together.
    static const Schema shared = Schema::object(
        QStringLiteral("ReminderListQuery"),
        {
            Schema::Field::optional(
                QStringLiteral("range"), Schema::oneOf(reminderOptionValues<Range>()),
                QStringLiteral("Which reminders, moving with the date: `overdueAndToday` (the default: not done, due "
                               "today or before), `today` (not done, due today), `nextDays` (not done, due today or in "
                               "the next days), `noDate` (not done, no due date), `doneToday` (ticked off today), "
                               "`incomplete` (everything not done).")),
            Schema::Field::optional(
                QStringLiteral("days"), Schema::integer(),
                QStringLiteral("With `nextDays`: how many days, today included, 1\u2013%1. Default %2.")
                    .arg(maxDays)
                    .arg(defaultDays)),
            Schema::Field::optional(QStringLiteral("lists"), Schema::array(Schema::string()),
                                    QStringLiteral("Only reminders in the lists with these names (as the Reminders app "
                                                   "shows them, any case). Default: every list.")),
            Schema::Field::optional(
                QStringLiteral("includeDoneToday"), Schema::boolean(),
                QStringLiteral("`true`: also keep reminders of the range ticked off today (`completed: true`), so a "
                               "ticked item stays in place until midnight instead of disappearing. Default `false`.")),
            Schema::Field::optional(
                QStringLiteral("limit"), Schema::integer(),
                QStringLiteral("Most reminders listed, 1\u2013%1. Default %2. `count` counts them all.")
                    .arg(maxLimit)
                    .arg(defaultLimit)),
            Schema::Field::optional(
                QStringLiteral("sort"), Schema::oneOf(reminderOptionValues<Sort>()),
                QStringLiteral("`soonest` (the default: due first, undated last, then priority), `latest` (due last "
                               "first), or `priority` (high first, then due). For `doneToday`, `soonest` and `latest` "
                               "go by when they were ticked off.")),
        });
    return shared;
}

const Schema& ReminderListQuery::optionsSchema() {
    // Each value of the dictionary follows the query schema above; the rule for names stands in
    // the description and is tested by isUsableQueryName.
    static const Schema shared = Schema::object(
        QStringLiteral("RemindersOptions"),
        {Schema::Field::optional(QStringLiteral("lists"), Schema::dictionary(schema()),
                                 QStringLiteral("Lists of reminders, by a name you choose (letters, digits and `_`, "
                                                "starting with a letter), up to %1. Each arrives as "
                                                "`W.data.reminders.lists[name]`.")
                                     .arg(maxNamedQueries))});
    return shared;
}

// Equal queries must give equal hashes, so a field that equality ignores must not be added here.
size_t qHash(const ReminderListQuery& query, size_t seed) {
    hashOptional(seed, query.range);
    hashOptional(seed, query.days);
    hashOptional(seed, query.lists);
    hashOptional(seed, query.includeDoneToday);
    hashOptional(seed, query.limit);
    hashOptional(seed, query.sort);
    return qHashMulti(seed, query.problems);
}

ReminderList ReminderList::build(const ReminderListQuery& query, const QList<Reminder>& incomplete,
                                 const QList<Reminder>& completedToday, const QStringList& listTitles,
                                 const WidgetDataContext& context) {
    ReminderList list;
    // A faulty query lists nothing, so its values, such as a limit of 0, don't reach the code
    // below.
    if (!query.problems.isEmpty()) {
        list.problem = query.problems.join(QLatin1Char(' '));
        return list;
    }
    const double today = context.startOfToday().millisecondsSince1970();
    const double tomorrow = context.startOfDay(1).millisecondsSince1970();

    // Requested list names match titles by the calendar name key.
    std::optional<QSet<QString>> wanted;
    // Without `lists`, `wanted` stays absent and reminders of every list pass; once set, only the
    // names in it do.
    if (query.lists) {
        QSet<QString> titleKeys;
        for (const QString& title : listTitles) titleKeys.insert(calendarNameKey(title));
        wanted.emplace();
        QStringList missing;
        for (const QString& name : *query.lists) {
            const QString key = calendarNameKey(name);
            wanted->insert(key);
            // An unknown name is reported but doesn't stop the rest. With the lists Home and Work,
            // asking for "Home" and "Wrok" still lists Home's reminders, along with: no list
            // called “Wrok”. Lists: Home, Work.
            if (!titleKeys.contains(key)) missing.append(QStringLiteral("\u201C") + name + QStringLiteral("\u201D"));
        }
        if (!missing.isEmpty()) {
            QStringList known;
            for (const QString& title : listTitles)
                if (!known.contains(title)) known.append(title);
            std::sort(known.begin(), known.end(), codePointLess);
            list.problem = QStringLiteral("no list called ") + missing.join(QStringLiteral(", ")) +
                           QStringLiteral(". Lists: ") + known.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
    }

    QList<Reminder> doneToday;
    for (const Reminder& reminder : completedToday) {
        // The day is checked again against this context, from today's midnight up to tomorrow's,
        // so a reminder ticked off yesterday drops out even if the caller passed it.
        if (reminder.completed && reminder.completedAt && *reminder.completedAt >= today &&
            *reminder.completedAt < tomorrow)
            doneToday.append(reminder);
    }
    const bool doneRange = query.effectiveRange() == ReminderListQuery::Range::doneToday;
    QList<Reminder> candidates;
    if (doneRange) {
        // `includeDoneToday` has no effect here, as this range consists of the done ones already.
        candidates = doneToday;
    } else {
        for (const Reminder& reminder : incomplete)
            if (!reminder.completed) candidates.append(reminder);
        // Appended after the incomplete ones, so if an id is in both, the incomplete copy is the
        // one kept below.
        if (query.includeDoneToday.value_or(false)) candidates.append(doneToday);
    }

    QSet<QString> seen;
    QList<Reminder> kept;
    for (const Reminder& candidate : std::as_const(candidates)) {
        if (seen.contains(candidate.id)) continue;
        // Marked before the list and range tests: when the first copy fails them, a later one with
        // the same id isn't tried either.
        seen.insert(candidate.id);
        if (wanted && !wanted->contains(calendarNameKey(candidate.list))) continue;
        // Applies to added done reminders too: with range `today`, one ticked off today but due
        // next week stays out.
        if (!query.matchesRange(candidate, context)) continue;
        kept.append(candidate);
    }
    sortReminders(kept, query.effectiveSort(), doneRange);
    // Counted before the cut: with 130 matches and a limit of 100, `count` is 130 and `reminders`
    // holds 100. Sorting has to come first as well, or the cut would keep the wrong ones.
    list.count = kept.size();
    // A negative length would make mid return everything; validate reports limits below 1, and a
    // query with problems has returned by now.
    list.reminders = kept.mid(0, qsizetype(query.limit.value_or(ReminderListQuery::defaultLimit)));
    return list;
}

// Builds one comparison out of smaller rules. A rule gives no value when the two are equal under
// it, which passes the choice to the next rule; title and id come last.
void ReminderList::sortReminders(QList<Reminder>& reminders, ReminderListQuery::Sort sort, bool doneToday) {
    using Sort = ReminderListQuery::Sort;
    const auto titleThenId = [](const Reminder& a, const Reminder& b) {
        if (const int order = codePointCompare(a.title, b.title); order != 0) return order < 0;
        return codePointCompare(a.id, b.id) < 0;
    };
    // Due time, undated last; none when equal.
    const auto dueOrder = [](const Reminder& a, const Reminder& b, bool descending) -> std::optional<bool> {
        if (a.due == b.due) return std::nullopt;
        // Comes before the direction is looked at, so undated reminders stay last in descending
        // order too.
        if (!a.due || !b.due) return a.due.has_value();
        return descending ? *a.due > *b.due : *a.due < *b.due;
    };
    const auto rankOrder = [](const Reminder& a, const Reminder& b) -> std::optional<bool> {
        const int ra = reminderPriorityRank(a.priority), rb = reminderPriorityRank(b.priority);
        if (ra == rb) return std::nullopt;
        return ra < rb;
    };
    std::function<bool(const Reminder&, const Reminder&)> less;
    // Tested before `doneToday`, so done reminders sorted by priority go by rank and due time, not
    // by when they were ticked off.
    if (sort == Sort::priority) {
        less = [=](const Reminder& a, const Reminder& b) {
            // The condition asks whether the rule decided, not which way: a held false is returned
            // as well.
            if (const auto rank = rankOrder(a, b)) return *rank;
            if (const auto due = dueOrder(a, b, false)) return *due;
            return titleThenId(a, b);
        };
    } else if (doneToday) {
        const bool descending = sort == Sort::latest;
        less = [=](const Reminder& a, const Reminder& b) {
            // The fallback 0 puts a reminder without a completion time first when ascending; those
            // build passes in for this range all have one.
            const double at = a.completedAt.value_or(0), bt = b.completedAt.value_or(0);
            if (at != bt) return descending ? at > bt : at < bt;
            return titleThenId(a, b);
        };
    } else if (sort == Sort::latest) {
        // Only the due time is reversed. Among equal due times high priority still comes first,
        // and titles still ascend.
        less = [=](const Reminder& a, const Reminder& b) {
            if (const auto due = dueOrder(a, b, true)) return *due;
            if (const auto rank = rankOrder(a, b)) return *rank;
            return titleThenId(a, b);
        };
    } else {
        // `soonest` is the main order of reminders, so it shares that function instead of
        // repeating its rules.
        less = reminderOrderLess;
    }
    std::stable_sort(reminders.begin(), reminders.end(), less);
}

PAYLOAD_RECORD_CODING(ReminderList)
