// Statistics of one quantity type over a window or over each interval of a collection. A sum
// adds each sample's value × the share of its duration inside the window (a zero-length sample
// counts whole in the window holding its instant); average, minimum and maximum are over the
// matching samples. Every field is absent without samples.
#pragma once

#include "platform/foundation/instant.h"

#include <QFlags>
#include <QString>
#include <optional>

namespace healthstore {

enum class StatisticsOption {
    cumulativeSum = 0x1,
    discreteAverage = 0x2,
    discreteMin = 0x4,
    discreteMax = 0x8,
};
Q_DECLARE_FLAGS(StatisticsOptions, StatisticsOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(StatisticsOptions)

struct Statistics {
    QString type;
    // The window (or the collection's interval) the statistics are about; unbounded sides of a
    // plain statistics query take the matching samples' earliest start and latest end.
    Instant start;
    Instant end;
    std::optional<double> sum;
    std::optional<double> average;
    std::optional<double> minimum;
    std::optional<double> maximum;

    friend bool operator==(const Statistics&, const Statistics&) = default;
};

// The step between the intervals of a collection, in calendar components: hours are elapsed
// time, days, months and years wall-clock steps in the caller's calendar.
struct IntervalComponents {
    int years = 0;
    int months = 0;
    int days = 0;
    int hours = 0;

    bool isValid() const { return years >= 0 && months >= 0 && days >= 0 && hours >= 0 && (years || months || days || hours); }
    friend bool operator==(const IntervalComponents&, const IntervalComponents&) = default;
};

}  // namespace healthstore
