/*
 * Adds up samples into statistics, either for one window or for a run of calendar intervals
 * counted from an anchor. Samples are fed one at a time to `add`, and `finish` then turns the
 * tallies into results. Cumulative values are split by the share of the sample's time that falls
 * inside, while discrete values count whole. The interval boundaries are computed on demand and
 * cached, and each search starts from the last sample's interval, so samples in order of time are
 * the cheapest.
 */
#include "platform/healthstore/database/statistics_pass.h"

#include <algorithm>
#include <cmath>

namespace healthstore {

// Leaves `count` at 0, so a tally fed by shares alone yields a sum but no average, minimum or
// maximum.
void StatisticsTally::addShare(double part) {
    any = true;
    sum += part;
}

// The first value sets both extremes, so their initial contents never take part in the comparison.
void StatisticsTally::addValue(double value) {
    if (count == 0) {
        minimum = value;
        maximum = value;
    } else {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    any = true;
    total += value;
    ++count;
}

// Figures that were not asked for, or have no data, stay empty. The values 60, 70 and 80 give an
// average of 70, a minimum of 60 and a maximum of 80.
Statistics StatisticsTally::result(const QString& type, Instant start, Instant end, StatisticsOptions options) const {
    Statistics statistics{type, start, end, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (!any) return statistics;
    if (options.testFlag(StatisticsOption::cumulativeSum)) statistics.sum = sum;
    if (count > 0) {
        if (options.testFlag(StatisticsOption::discreteAverage)) statistics.average = total / double(count);
        if (options.testFlag(StatisticsOption::discreteMin)) statistics.minimum = minimum;
        if (options.testFlag(StatisticsOption::discreteMax)) statistics.maximum = maximum;
    }
    return statistics;
}

// The part of a sample's duration inside the bounds, from 0 to 1: a sample from 0 to 100 has a
// share of 0.25 in 75 to 200. A sample without length counts fully or not at all, by its start;
// `from` is included and `to` is not, so adjoining windows count it once.
double shareInside(double start, double end, std::optional<double> from, std::optional<double> to) {
    if (end <= start) return (!from || *from <= start) && (!to || start < *to) ? 1.0 : 0.0;
    const double lower = from ? std::max(start, *from) : start;
    const double upper = to ? std::min(end, *to) : end;
    return upper > lower ? (upper - lower) / (end - start) : 0.0;
}

namespace {
std::optional<double> seconds(const std::optional<Instant>& instant) {
    if (!instant) return std::nullopt;
    return instant->secondsSince1970;
}
}  // namespace

WindowStatistics::WindowStatistics(QString type, SamplePredicate predicate, StatisticsOptions options)
    : type_(std::move(type)), predicate_(predicate), options_(options) {}

void WindowStatistics::add(double start, double end, double value) {
    // Must be tested before the tally below sets `any`, as the first sample seeds both extremes.
    if (!tally_.any) {
        earliest_ = start;
        latest_ = end;
    }
    earliest_ = std::min(earliest_, start);
    latest_ = std::max(latest_, end);
    if (options_.testFlag(StatisticsOption::cumulativeSum))
        tally_.addShare(value * shareInside(start, end, seconds(predicate_.start), seconds(predicate_.end)));
    else
        tally_.addValue(value);
}

// An open side of the window is reported as the earliest start or latest end seen. Without samples
// there is no result at all.
std::optional<Statistics> WindowStatistics::finish() const {
    if (!tally_.any) return std::nullopt;
    return tally_.result(type_, predicate_.start.value_or(Instant{earliest_}), predicate_.end.value_or(Instant{latest_}),
                         options_);
}

CollectionIntervals::CollectionIntervals(Instant anchor, IntervalComponents step, WidgetCalendar calendar)
    : anchor_(anchor), step_(step), calendar_(std::move(calendar)) {
    // Average lengths, with a month of 30.436875 days being a twelfth of 365.2425. They merely
    // size the jump in `indexOf`; real boundaries come from `boundary`.
    approximateSeconds_ = step.years * 365.2425 * 86400 + step.months * 30.436875 * 86400 + step.days * 86400.0 +
                          step.hours * 3600.0;
}

// Index 0 is the anchor and negative indices lie before it. `bounds_` is a run without gaps whose
// element i belongs to index `first_` + i.
std::optional<double> CollectionIntervals::boundary(qint64 index) {
    if (started_ && index >= first_ && index < first_ + qint64(bounds_.size())) return bounds_[size_t(index - first_)];
    const auto make = [this](qint64 k) -> std::optional<double> {
        if (std::llabs(k) > 1000000) return std::nullopt;
        std::optional<Instant> at = anchor_;
        // Counts from the anchor and not from the previous boundary, so a day shortened by a brief
        // month does not carry over. A step of 1 year and 2 months at index 3 is 42 months.
        const qint64 months = k * (qint64(step_.years) * 12 + step_.months);
        if (months != 0) at = calendar_.addingMonths(*at, int(months));
        if (at && step_.days != 0) at = calendar_.addingDays(*at, int(k * step_.days));
        if (!at) return std::nullopt;
        return at->secondsSince1970 + double(k) * step_.hours * 3600.0;
    };
    if (!started_) {
        const std::optional<double> made = make(index);
        if (!made) return std::nullopt;
        first_ = index;
        bounds_ = {*made};
        started_ = true;
        return made;
    }
    // Extend the cached run to reach the index, so that later look-ups near it cost nothing.
    while (index < first_) {
        // A failure here leaves the cached run shorter but still without gaps.
        const std::optional<double> made = make(first_ - 1);
        if (!made) return std::nullopt;
        bounds_.insert(bounds_.begin(), *made);
        --first_;
    }
    while (index >= first_ + qint64(bounds_.size())) {
        const std::optional<double> made = make(first_ + qint64(bounds_.size()));
        if (!made) return std::nullopt;
        bounds_.push_back(*made);
    }
    return bounds_[size_t(index - first_)];
}

// Finds the index whose boundary is at or before the instant and whose next one is after it. The
// hint affects the cost, not the answer, provided that boundaries rise with the index.
std::optional<qint64> CollectionIntervals::indexOf(double instant, qint64 hint) {
    qint64 index = hint;
    std::optional<double> low = boundary(index);
    if (!low) return std::nullopt;
    // A far instant jumps close by the step's approximate length first.
    if (std::fabs(instant - *low) > 4 * approximateSeconds_) {
        index += qint64(std::floor((instant - *low) / approximateSeconds_));
        low = boundary(index);
        if (!low) return std::nullopt;
    }
    // The jump may land on either side, so this walks back first and the loop below walks forward.
    while (*low > instant) {
        low = boundary(--index);
        if (!low) return std::nullopt;
    }
    for (;;) {
        const std::optional<double> high = boundary(index + 1);
        if (!high) return std::nullopt;
        if (instant < *high) return index;
        ++index;
    }
}

CollectionStatistics::CollectionStatistics(QString type, SamplePredicate predicate, bool cumulative,
                                           StatisticsOptions options, Instant anchor, IntervalComponents step,
                                           WidgetCalendar calendar)
    : type_(std::move(type)), predicate_(predicate), cumulative_(cumulative), options_(options),
      intervals_(anchor, step, std::move(calendar)) {}

// Grows the run of tallies at either end; asking for index 3 when it begins at 5 puts two empty
// ones in front. The reference holds until the next call, which may move the storage.
StatisticsTally& CollectionStatistics::tallyAt(qint64 index) {
    if (!started_) {
        firstIndex_ = index;
        started_ = true;
    }
    if (index < firstIndex_) {
        tallies_.insert(tallies_.begin(), size_t(firstIndex_ - index), StatisticsTally{});
        firstIndex_ = index;
    }
    if (index >= firstIndex_ + qint64(tallies_.size())) tallies_.resize(size_t(index - firstIndex_ + 1));
    return tallies_[size_t(index - firstIndex_)];
}

// Returns false when a boundary cannot be computed; shares added before that remain.
bool CollectionStatistics::add(double start, double end, double value) {
    const std::optional<qint64> first = intervals_.indexOf(start, cursor_);
    if (!first) return false;
    cursor_ = *first;
    if (!cumulative_) {
        tallyAt(*first).addValue(value);
        return true;
    }
    const std::optional<double> from = seconds(predicate_.start);
    const std::optional<double> to = seconds(predicate_.end);
    if (end <= start) {
        if (shareInside(start, end, from, to) > 0) tallyAt(*first).addShare(value);
        return true;
    }
    // With hourly intervals from 0, a value of 60 spread from 1800 to 5400 gives 30 to each of the
    // first two.
    for (qint64 index = *first;; ++index) {
        const std::optional<double> low = intervals_.boundary(index);
        const std::optional<double> high = intervals_.boundary(index + 1);
        if (!low || !high) return false;
        if (*low >= end) break;
        // Narrows the interval to the predicate; if nothing remains, lower exceeds upper and the
        // share is 0.
        const double lower = std::max(*low, from.value_or(*low));
        const double upper = std::min(*high, to.value_or(*high));
        const double share = shareInside(start, end, lower, upper);
        if (share > 0) tallyAt(index).addShare(value * share);
    }
    return true;
}

// Intervals come in order of time, without the empty ones, and carry their full bounds even where
// the predicate cuts them.
QList<Statistics> CollectionStatistics::finish() {
    QList<Statistics> result;
    for (size_t i = 0; i < tallies_.size(); ++i) {
        if (!tallies_[i].any) continue;
        const qint64 index = firstIndex_ + qint64(i);
        const std::optional<double> low = intervals_.boundary(index);
        const std::optional<double> high = intervals_.boundary(index + 1);
        if (!low || !high) continue;
        result.append(tallies_[i].result(type_, Instant{*low}, Instant{*high}, options_));
    }
    return result;
}

}  // namespace healthstore
