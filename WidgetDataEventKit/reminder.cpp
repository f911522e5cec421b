/*
 * Turns a to-do of the store into the record pages see, and defines the order reminders are listed
 * in. The order works on the converted record, so it compares priority words by rank instead of
 * the store's numbers. ReminderList uses the same comparison for its default sort.
 */
#include "WidgetDataEventKit/reminder.h"

#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/eventstore/event_store_reminder.h"
#include "platform/foundation/text.h"

#include <QJsonValue>
#include <algorithm>

PAYLOAD_RECORD_CODING(Reminder)

Reminder Reminder::make(const EventStoreReminder& reminder, const WidgetDataContext& context) {
    Reminder record;
    record.id = reminder.calendarItemIdentifier;
    record.title = reminder.title.isEmpty() ? QString::fromUtf16(untitled) : reminder.title;
    // An empty calendar identifier stands for no list: the name stays empty and the colour falls
    // back to the default.
    const bool hasList = !reminder.calendar.calendarIdentifier.isEmpty();
    record.list = hasList ? reminder.calendar.title : QString();
    record.color = hasList ? widgetHex(reminder.calendar.color) : QString::fromUtf16(defaultColor);
    // A floating due date has no fixed instant, so the context's calendar decides it. If that
    // gives no date, `due` stays absent and `dueDate` isn't tried.
    if (reminder.floatingDue) {
        if (const std::optional<Instant> due = context.calendar.date(*reminder.floatingDue))
            record.due = due->millisecondsSince1970();
    } else if (reminder.dueDate) {
        record.due = reminder.dueDate->millisecondsSince1970();
    }
    record.hasDueTime = reminder.dueDate.has_value() && reminder.hasDueTime;
    record.completed = reminder.isCompleted;
    // A completion date left on a reminder that isn't completed is not passed on.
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

int reminderPriorityRank(const std::optional<QString>& priority) {
    if (priority == QLatin1String("high")) return 0;
    if (priority == QLatin1String("medium")) return 1;
    if (priority == QLatin1String("low")) return 2;
    return 3;
}

bool reminderOrderLess(const Reminder& a, const Reminder& b) {
    if (a.due != b.due) {
        // The two differ, so at most one is absent; the dated one comes first.
        if (!a.due || !b.due) return a.due.has_value();
        return *a.due < *b.due;
    }
    if (const int ra = reminderPriorityRank(a.priority), rb = reminderPriorityRank(b.priority); ra != rb) return ra < rb;
    if (const int order = codePointCompare(a.title, b.title); order != 0) return order < 0;
    // The id settles the order of reminders alike in due time, rank and title, so it doesn't
    // depend on the order they came in.
    return codePointCompare(a.id, b.id) < 0;
}

void sortReminders(QList<Reminder>& reminders) {
    std::stable_sort(reminders.begin(), reminders.end(), reminderOrderLess);
}
