// Named lists of reminders that a page's manifest asks for: the query with its options, how the
// manifest's "reminders" value is read into queries, and the list built from the fetched
// reminders.
#pragma once

#include "WidgetDataKit/named_queries.h"
#include "WidgetDataEventKit/reminder.h"
#include "platform/foundation/raw_text.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;
struct WidgetDataContext;

struct ReminderListQuery {
    enum class Range { overdueAndToday, today, nextDays, noDate, doneToday, incomplete };
    friend constexpr auto rawTable(Range) {
        return std::to_array<std::string_view>(
            {"overdueAndToday", "today", "nextDays", "noDate", "doneToday", "incomplete"});
    }
    enum class Sort { soonest, latest, priority };
    friend constexpr auto rawTable(Sort) { return std::to_array<std::string_view>({"soonest", "latest", "priority"}); }
    friend size_t qHash(Range range, size_t seed = 0) { return qHash(rawValue(range), seed); }
    friend size_t qHash(Sort sort, size_t seed = 0) { return qHash(rawValue(sort), seed); }

    static constexpr qint64 defaultDays = 7;
    static constexpr qint64 maxDays = 60;
    static constexpr qint64 defaultLimit = 10;
    static constexpr qint64 maxLimit = 100;
    static constexpr int maxNamedQueries = 8;

    std::optional<Range> range;
    std::optional<qint64> days;
    std::optional<QStringList> lists;
    std::optional<bool> includeDoneToday;
    std::optional<qint64> limit;
    std::optional<Sort> sort;
    QStringList problems;

    ReminderListQuery() = default;
    // A query whose problems are those of its options.
    ReminderListQuery(std::optional<Range> range, std::optional<qint64> days, std::optional<QStringList> lists,
                      std::optional<bool> includeDoneToday, std::optional<qint64> limit, std::optional<Sort> sort);

    Range effectiveRange() const { return range.value_or(Range::overdueAndToday); }
    // `days` clamped into 1–60, else 7.
    qint64 effectiveDays() const;
    Sort effectiveSort() const { return sort.value_or(Sort::soonest); }

    // The named lists under the "reminders" value's "lists", with the whole options checked.
    static NamedQueries<ReminderListQuery> manifestLists(const QJsonValue& remindersOptions);
    static ReminderListQuery parse(const QJsonValue& value);
    static QStringList validate(const ReminderListQuery& query);
    // Whether the reminder's due date fits the effective range; completion is not looked at.
    bool matchesRange(const Reminder& reminder, const WidgetDataContext& context) const;

    // Only the options that are present; `problems` is never written or read.
    QJsonObject toJson() const;
    // Each key when present, other keys ignored; none when a present key does not decode.
    static std::optional<ReminderListQuery> fromJson(const QJsonValue& value);

    static const Schema& schema();
    // "RemindersOptions": the reminders source's manifest options.
    static const Schema& optionsSchema();

    friend bool operator==(const ReminderListQuery&, const ReminderListQuery&) = default;
};

size_t qHash(const ReminderListQuery& query, size_t seed = 0);

struct ReminderList {
    QList<Reminder> reminders;
    qint64 count = 0;
    std::optional<QString> problem;

    static ReminderList build(const ReminderListQuery& query, const QList<Reminder>& incomplete,
                              const QList<Reminder>& completedToday, const QStringList& listTitles,
                              const WidgetDataContext& context);
    // In the sort's order; `doneToday` orders by completion time.
    static void sortReminders(QList<Reminder>& reminders, ReminderListQuery::Sort sort, bool doneToday);

    static constexpr auto payload() {
        using R = ReminderList;
        return payloadRecord(
            "ReminderList", PayloadNulls::refused,
            payloadField("reminders", &R::reminders,
                         "The reminders, in the list's `sort` order, at most its `limit`. Tick one off with "
                         "`reminders.toggle:<id>`."),
            payloadField("count", &R::count,
                         "How many reminders are in the range (after the list's filters), including those past the "
                         "`limit`."),
            payloadField("problem", &R::problem,
                         "Why the list couldn't be made as asked (bad option, no list with that name). It's then "
                         "empty, or lists what it could."));
    }
    QJsonObject toJson() const;
    static Result<ReminderList> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const ReminderList&, const ReminderList&) = default;
};
