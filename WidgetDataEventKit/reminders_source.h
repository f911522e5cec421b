// The reminders source ("reminders"): the open reminders due by the end of the day after
// tomorrow with those ticked off today, the named lists a page asks for, and the "toggle" action
// that ticks a reminder off or reopens it; its reminder lists to pick, descriptor and samples.
#pragma once

#include "WidgetDataEventKit/reminder.h"
#include "WidgetDataEventKit/reminder_list.h"
#include "WidgetDataKit/widget_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class EventStore;
struct EventCalendar;

struct RemindersData {
    double to = 0;
    QList<Reminder> reminders;
    std::optional<QMap<QString, ReminderList>> lists;

    static constexpr auto payload() {
        using R = RemindersData;
        return payloadRecord(
            "RemindersData", PayloadNulls::refused,
            payloadField("to", &R::to, timestampKind,
                         "Incomplete reminders due before this are included (end of the day after tomorrow)."),
            payloadField("reminders", &R::reminders, "Sorted by due date, then priority, then title. At most 50."),
            payloadField("lists", &R::lists,
                         "Only when the manifest asks for `reminders.lists`: each list, by its name."));
    }
    QJsonObject toJson() const;
    static Result<RemindersData> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const RemindersData&, const RemindersData&) = default;
};

class RemindersSource final : public WidgetDataSource<RemindersData> {
public:
    struct Configuration {
        qint64 daysAhead = 2;
        bool includesUndated = false;
        bool includesCompletedToday = true;
        qint64 limit = 50;
        // None: every reminder list.
        std::optional<QSet<QString>> listIdentifiers;
        QMap<QString, ReminderListQuery> lists;
    };

    RemindersSource(QString key, Configuration configuration, std::shared_ptr<EventStore> store);

    // "reminders" with the application's configuration over the shared store.
    static std::shared_ptr<const RemindersSource> shared();
    // A copy with the page's named lists.
    RemindersSource withQueries(QMap<QString, ReminderListQuery> lists) const;
    // A copy carrying the coded queries {"lists": {...}}; entries that do not decode are left out.
    RemindersSource withCodedQueries(const QJsonObject& queries) const;

    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<EventStore>& store() const { return store_; }

    // The reminder lists to pick; empty without full access.
    QCoro::Task<QList<EventCalendar>> lists() const;
    WidgetDataAuthorization currentAuthorization() const;
    static QString listsKey(const QMap<QString, ReminderListQuery>& lists);

    // Sample data.
    static const QList<EventCalendar>& sampleLists();
    static const QMap<QString, ReminderListQuery>& demoLists();
    static RemindersData sampleReminders(const WidgetDataContext& context);
    static QList<Reminder> sampleMoreReminders(const WidgetDataContext& context);
    static RemindersData samplePayload(const WidgetDataContext& context, const QMap<QString, ReminderListQuery>& lists);

    // WidgetDataSource
    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    RemindersData sample(const WidgetDataContext& context) const override;
    RemindersData configuredSample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    QList<Instant> moments(const RemindersData& payload, const WidgetDataContext& context) const override;
    // "toggle:<id>": ticks the reminder off, or reopens it when it is ticked off.
    QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                      CancellationToken token) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<RemindersData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    QCoro::Task<Result<RemindersData>> loadNamedLists(WidgetDataContext context, CancellationToken token) const;

    QString key_;
    Configuration configuration_;
    std::shared_ptr<EventStore> store_;
};

// Puts the reminders source's page copies in place (once per process).
void installRemindersSourceOptions();
