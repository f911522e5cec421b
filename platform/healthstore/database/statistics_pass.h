// Statistics made in one ordered pass over a type's matching samples, fed one row at a time as
// the database reads them (by start, ascending). A window's sum adds each sample's value × the
// share of its duration inside the window; in a collection that share is taken per interval, and
// a discrete value goes to the interval holding the sample's start.
#pragma once

#include "platform/foundation/result.h"
#include "platform/foundation/widget_calendar.h"
#include "platform/healthstore/model/sample_predicate.h"
#include "platform/healthstore/model/statistics.h"

#include <QList>
#include <QString>
#include <vector>

namespace healthstore {

// Running sum, count, minimum and maximum of one window or interval.
struct StatisticsTally {
    bool any = false;
    double sum = 0;
    double total = 0;  // of the values, for the average
    qint64 count = 0;
    double minimum = 0;
    double maximum = 0;

    void addShare(double part);
    void addValue(double value);
    Statistics result(const QString& type, Instant start, Instant end, StatisticsOptions options) const;
};

// The share of [start, end) inside [from, to) (unbounded sides as none); a zero-length sample
// counts whole when its instant lies in the window.
double shareInside(double start, double end, std::optional<double> from, std::optional<double> to);

class WindowStatistics {
public:
    WindowStatistics(QString type, SamplePredicate predicate, StatisticsOptions options);
    void add(double start, double end, double value);
    // None without samples.
    std::optional<Statistics> finish() const;

private:
    QString type_;
    SamplePredicate predicate_;
    StatisticsOptions options_;
    StatisticsTally tally_;
    double earliest_ = 0;
    double latest_ = 0;
};

// The boundaries anchor + k × step in a calendar, made as they are needed.
class CollectionIntervals {
public:
    CollectionIntervals(Instant anchor, IntervalComponents step, WidgetCalendar calendar);
    // The index k of the interval [boundary(k), boundary(k + 1)) holding the instant, searched
    // from `hint`; none when the calendar cannot name a boundary on the way.
    std::optional<qint64> indexOf(double instant, qint64 hint);
    std::optional<double> boundary(qint64 index);

private:
    Instant anchor_;
    IntervalComponents step_;
    WidgetCalendar calendar_;
    double approximateSeconds_ = 0;
    qint64 first_ = 0;
    std::vector<double> bounds_;  // boundary(first_ + i)
    bool started_ = false;
};

class CollectionStatistics {
public:
    CollectionStatistics(QString type, SamplePredicate predicate, bool cumulative, StatisticsOptions options,
                         Instant anchor, IntervalComponents step, WidgetCalendar calendar);
    // False when an interval boundary could not be made.
    bool add(double start, double end, double value);
    // The intervals with samples, in time order.
    QList<Statistics> finish();

private:
    StatisticsTally& tallyAt(qint64 index);

    QString type_;
    SamplePredicate predicate_;
    bool cumulative_ = true;
    StatisticsOptions options_;
    CollectionIntervals intervals_;
    qint64 cursor_ = 0;
    bool started_ = false;
    qint64 firstIndex_ = 0;
    std::vector<StatisticsTally> tallies_;  // interval firstIndex_ + i
};

}  // namespace healthstore
