#include "WidgetDataEventKit/reminder.h"

#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/schema.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/eventstore/event_store_reminder.h"
#include "platform/foundation/text.h"

#include <QJsonValue>
#include <algorithm>

Reminder Reminder::make(const EventStoreReminder& reminder, const WidgetDataContext& context) {
    Reminder record;
    record.id = reminder.calendarItemIdentifier;
    record.title = reminder.title.isEmpty() ? QString::fromUtf16(untitled) : reminder.title;
    const bool hasList = !reminder.calendar.calendarIdentifier.isEmpty();
    record.list = hasList ? reminder.calendar.title : QString();
    record.color = hasList ? widgetHex(reminder.calendar.color) : QString::fromUtf16(defaultColor);
    if (reminder.floatingDue) {
        if (const std::optional<Instant> due = context.calendar.date(*reminder.floatingDue))
            record.due = due->millisecondsSince1970();
    } else if (reminder.dueDate) {
        record.due = reminder.dueDate->millisecondsSince1970();
    }
    record.hasDueTime = reminder.dueDate.has_value() && reminder.hasDueTime;
    record.completed = reminder.isCompleted;
    if (reminder.isCompleted && reminder.completionDate)
        record.completedAt = reminder.completionDate->millisecondsSince1970();
    record.priority = priorityName(reminder.priority);
    record.openURL = QString::fromUtf16(openURLPrefix) + reminder.calendarItemIdentifier;
    return record;
}

std::optional<QString> Reminder::priorityName(int priority) {
    if (priority >= 1 && priority <= 4) return QStringLiteral("high");
    if (priority == 5) return QStringLiteral("medium");
    if (priority >= 6 && priority <= 9) return QStringLiteral("low");
    return std::nullopt;
}

QJsonObject Reminder::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("list"), list},
        {QStringLiteral("color"), color},
        {QStringLiteral("hasDueTime"), hasDueTime},
        {QStringLiteral("completed"), completed},
        {QStringLiteral("openURL"), openURL},
    };
    if (due) object.insert(QStringLiteral("due"), *due);
    if (completedAt) object.insert(QStringLiteral("completedAt"), *completedAt);
    if (priority) object.insert(QStringLiteral("priority"), *priority);
    return object;
}

std::optional<Reminder> Reminder::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    Reminder reminder;
    const auto text = [&](const char* key, QString& into) {
        const QJsonValue member = object.value(QLatin1String(key));
        into = member.toString();
        return member.isString();
    };
    const auto flag = [&](const char* key, bool& into) {
        const QJsonValue member = object.value(QLatin1String(key));
        into = member.toBool();
        return member.isBool();
    };
    const auto optionalNumber = [&](const char* key, std::optional<double>& into) {
        const QJsonValue member = object.value(QLatin1String(key));
        if (member.isUndefined()) return true;
        if (!member.isDouble()) return false;
        into = member.toDouble();
        return true;
    };
    if (!text("id", reminder.id) || !text("title", reminder.title) || !text("list", reminder.list) ||
        !text("color", reminder.color) || !text("openURL", reminder.openURL) ||
        !flag("hasDueTime", reminder.hasDueTime) || !flag("completed", reminder.completed) ||
        !optionalNumber("due", reminder.due) || !optionalNumber("completedAt", reminder.completedAt))
        return std::nullopt;
    const QJsonValue priority = object.value(QLatin1String("priority"));
    if (!priority.isUndefined()) {
        if (!priority.isString()) return std::nullopt;
        reminder.priority = priority.toString();
    }
    return reminder;
}

const Schema& Reminder::schema() {
    static const Schema shared = Schema::object(
        QStringLiteral("Reminder"),
        {
            Schema::Field::required(QStringLiteral("id"), Schema::string(),
                                    QStringLiteral("Identifier; the argument of `reminders.toggle:<id>`.")),
            Schema::Field::required(QStringLiteral("title"), Schema::string(),
                                    QStringLiteral("Title (\"Untitled\" if empty).")),
            Schema::Field::required(QStringLiteral("list"), Schema::string(), QStringLiteral("Name of the list it's in.")),
            Schema::Field::required(QStringLiteral("color"), Schema::color(), QStringLiteral("The list's colour.")),
            Schema::Field::optional(QStringLiteral("due"), Schema::timestamp(),
                                    QStringLiteral("When it's due. If `hasDueTime` is false, local midnight of the due "
                                                   "day. Absent if undated.")),
            Schema::Field::required(QStringLiteral("hasDueTime"), Schema::boolean(),
                                    QStringLiteral("The due date has a time of day (not just a day).")),
            Schema::Field::required(QStringLiteral("completed"), Schema::boolean(),
                                    QStringLiteral("Ticked off (only reminders completed today are included).")),
            Schema::Field::optional(QStringLiteral("completedAt"), Schema::timestamp(),
                                    QStringLiteral("When it was completed.")),
            Schema::Field::optional(QStringLiteral("priority"),
                                    Schema::oneOf({QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")}),
                                    QStringLiteral("Priority; absent if none.")),
            Schema::Field::required(QStringLiteral("openURL"), Schema::url(),
                                    QStringLiteral("Opens this reminder in the Reminders app.")),
        });
    return shared;
}

int reminderPriorityRank(const std::optional<QString>& priority) {
    if (priority == QLatin1String("high")) return 0;
    if (priority == QLatin1String("medium")) return 1;
    if (priority == QLatin1String("low")) return 2;
    return 3;
}

bool reminderOrderLess(const Reminder& a, const Reminder& b) {
    if (a.due != b.due) {
        if (!a.due || !b.due) return a.due.has_value();
        return *a.due < *b.due;
    }
    if (const int ra = reminderPriorityRank(a.priority), rb = reminderPriorityRank(b.priority); ra != rb) return ra < rb;
    if (const int order = codePointCompare(a.title, b.title); order != 0) return order < 0;
    return codePointCompare(a.id, b.id) < 0;
}

void sortReminders(QList<Reminder>& reminders) {
    std::stable_sort(reminders.begin(), reminders.end(), reminderOrderLess);
}
