// The special days source ("specialDays"): the user's special days from the special-days file,
// with every day that follows a calendar event brought up to date from the event store; and the
// link between special days and the store: events as special-day occurrences, the occurrences
// of a day's event, every occurrence in a span (the event picker's list) and the special-day
// repeat of a recurrence rule.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/special_day_occurrence.h"
#include "WidgetDataKit/special_day_store.h"
#include "WidgetDataKit/widget_data_source.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class EventStore;
struct EventStoreEvent;
struct RecurrenceRule;

struct SpecialDaysData {
    // Every day in the file's order, linked days brought up to date.
    QList<SpecialDay> days;

    QJsonObject toJson() const;
    // The key "days" is required; an entry that does not read fails the whole payload.
    static std::optional<SpecialDaysData> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const SpecialDaysData&, const SpecialDaysData&) = default;
};

// The special-day repeat of a series' rule, judged on the weekday of the series' first start in
// the calendar; none when special days cannot say it (an end, days of the month, several
// months, days or weeks of the year, other intervals, weekdays or frequencies).
std::optional<std::pair<SpecialDayRepeats, SpecialDayMonthDay>> specialDayRepeat(const RecurrenceRule& rule,
                                                                                 Instant seriesStart,
                                                                                 const WidgetCalendar& calendar);

class SpecialDaysSource final : public WidgetDataSource<SpecialDaysData> {
public:
    static constexpr auto applicationKey = "specialDays";
    // A repeating event that a day follows once is searched this far either side of its day.
    static constexpr double linkWindowSeconds = 34'560'000;
    // Spans are asked of the store in chunks of this many years.
    static constexpr int spanChunkYears = 3;

    SpecialDaysSource(QString key, SpecialDayStore days, std::shared_ptr<EventStore> store);

    // "specialDays", the file of the application group, the shared event store; made on first use.
    static std::shared_ptr<const SpecialDaysSource> shared();

    const SpecialDayStore& days() const { return days_; }
    const std::shared_ptr<EventStore>& store() const { return store_; }

    // One answer per given day, in order. The store is asked only when some day has a link and
    // the event access is full; otherwise the days come back unchanged.
    QCoro::Task<QList<SpecialDay>> resolveDays(QList<SpecialDay> days, WidgetDataContext context) const;
    // The occurrences of the event the day's link names, in the store's order; empty without a
    // link or when the event is not found. The caller checks the access.
    QCoro::Task<QList<SpecialDayOccurrence>> linkOccurrences(SpecialDay day, WidgetDataContext context) const;
    // Every occurrence in [from, to) in every event calendar, cancelled ones left out, each
    // once, sorted by start and then title in code-point order; empty without full event access
    // or when `to` is not after `from`.
    QCoro::Task<QList<SpecialDayOccurrence>> occurrences(Instant from, Instant to, WidgetDataContext context) const;
    // One occurrence and its series (the event itself when it does not repeat).
    static SpecialDayOccurrence makeOccurrence(const EventStoreEvent& occurrence, const EventStoreEvent& series,
                                               const WidgetDataContext& context);

    // The object schemas "SpecialDay" and "SpecialDayLink".
    static const Schema& daySchema();
    static const Schema& linkSchema();
    // The sample's made-up names.
    static constexpr auto sampleCity = u"Valmora";
    static constexpr auto sampleChild = u"Mila";

    // WidgetDataSource
    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    SpecialDaysData sample(const WidgetDataContext& context) const override;
    SpecialDaysData configuredSample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    QList<Instant> moments(const SpecialDaysData& payload, const WidgetDataContext& context) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<SpecialDaysData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    QString key_;
    SpecialDayStore days_;
    std::shared_ptr<EventStore> store_;
};
