// One reminder as pages see it: the record with its one field declaration (JSON form and
// schema), its conversion from a to-do of the store, and the main order of reminders.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct EventStoreReminder;
struct Schema;
struct WidgetDataContext;

struct Reminder {
    // The store's calendar-item identifier; the argument of "reminders.toggle:".
    QString id;
    QString title;
    QString list;
    QString color;
    std::optional<double> due;  // milliseconds since 1970, whole
    bool hasDueTime = false;
    bool completed = false;
    std::optional<double> completedAt;
    std::optional<QString> priority;  // "high", "medium", "low"
    QString openURL;

    static constexpr auto untitled = u"Untitled";
    static constexpr auto defaultColor = u"#8E8E93";
    static constexpr auto openURLPrefix = u"x-apple-reminderkit://REMCDReminder/";

    // A due day or floating due time is read in the context's calendar.
    static Reminder make(const EventStoreReminder& reminder, const WidgetDataContext& context);
    // "high" for 1–4, "medium" for 5, "low" for 6–9; none otherwise.
    static std::optional<QString> priorityName(int priority);

    // A null optional field is refused, as a value of the wrong type.
    static constexpr auto payload() {
        using R = Reminder;
        return payloadRecord(
            "Reminder", PayloadNulls::refused,
            payloadField("id", &R::id, "Identifier; the argument of `reminders.toggle:<id>`."),
            payloadField("title", &R::title, "Title (\"Untitled\" if empty)."),
            payloadField("list", &R::list, "Name of the list it's in."),
            payloadField("color", &R::color, colorKind, "The list's colour."),
            payloadField("due", &R::due, timestampKind,
                         "When it's due. If `hasDueTime` is false, local midnight of the due day. Absent if undated."),
            payloadField("hasDueTime", &R::hasDueTime, "The due date has a time of day (not just a day)."),
            payloadField("completed", &R::completed, "Ticked off (only reminders completed today are included)."),
            payloadField("completedAt", &R::completedAt, timestampKind, "When it was completed."),
            payloadField("priority", &R::priority, oneOfWords("high|medium|low"), "Priority; absent if none."),
            payloadField("openURL", &R::openURL, urlKind, "Opens this reminder in the Reminders app."));
    }

    QJsonObject toJson() const;
    static Result<Reminder> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const Reminder&, const Reminder&) = default;
};

// "high" 0, "medium" 1, "low" 2, anything else 3.
int reminderPriorityRank(const std::optional<QString>& priority);
// The main order: due ascending (undated last), priority rank, title, id (code points); stable.
bool reminderOrderLess(const Reminder& a, const Reminder& b);
void sortReminders(QList<Reminder>& reminders);
