// The timings of one health read: each timed piece of work records when it began and ended,
// measured from the read's start on a monotonic clock, and a slow read writes them as one line
// to the process-wide log sink.
#pragma once

#include "platform/foundation/continuous_clock.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

class HealthReadTimes {
public:
    using Duration = ContinuousClock::Duration;
    using Clock = std::function<Duration()>;
    using Sink = std::function<void(const QString& line)>;

    struct Entry {
        QString name;
        Duration from{};
        Duration to{};
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Reads below this take no line.
    static constexpr Duration slowRead = std::chrono::milliseconds(200);

    // `started` is the clock's now; tests hand in a clock of their own.
    explicit HealthReadTimes(Clock clock = &ContinuousClock::now);
    HealthReadTimes(const HealthReadTimes&) = delete;
    HealthReadTimes& operator=(const HealthReadTimes&) = delete;

    // The time since `started`: the `from` of a piece of work that begins now.
    Duration elapsed() const;
    // Appends (name, from, now − started).
    void record(const QString& name, Duration from);
    QList<Entry> took() const;

    // "health took 412ms: steps 3–120, week 5–188" to the sink, entries by their end (equal ends
    // in recording order); nothing under 200 ms or without a sink.
    void log() const;

    // The sink every read logs to; none drops the lines.
    static void setLogSink(Sink sink);
    static Sink logSink();

    // "<series name> <word>", or the word alone for an unnamed series.
    static QString stepName(const QString& seriesName, const QString& word);

private:
    Clock clock_;
    Duration started_;
    mutable QMutex lock_;
    QList<Entry> took_;
};

// Times one piece of work when read times are given: `from` is taken on construction, `done`
// records the entry once.
class HealthReadStep {
public:
    HealthReadStep(std::shared_ptr<HealthReadTimes> times, QString name);
    void done();

private:
    std::shared_ptr<HealthReadTimes> times_;
    QString name_;
    HealthReadTimes::Duration from_{};
};
