// Activity summaries, one per civil day (no zone), and the day components that name the day.
#pragma once

#include <QString>
#include <compare>
#include <optional>

namespace healthstore {

struct DayComponents {
    int year = 1970;
    int month = 1;
    int day = 1;

    bool isValid() const;
    // "yyyy-MM-dd"; also the order the store keeps days in.
    QString text() const;
    // None for a text that is not "yyyy-MM-dd" or not a date.
    static std::optional<DayComponents> fromText(const QString& text);

    friend auto operator<=>(const DayComponents&, const DayComponents&) = default;
};

struct ActivitySummary {
    DayComponents day;
    qint64 moveMode = 1;  // 1 active energy, 2 Move Time
    std::optional<double> moveTime;  // minutes
    std::optional<double> moveTimeGoal;
    std::optional<double> activeEnergy;  // kcal
    std::optional<double> activeEnergyGoal;
    std::optional<double> exerciseTime;  // minutes
    std::optional<double> exerciseTimeGoal;
    std::optional<double> standHours;  // count
    std::optional<double> standHoursGoal;

    friend bool operator==(const ActivitySummary&, const ActivitySummary&) = default;
};

}  // namespace healthstore
