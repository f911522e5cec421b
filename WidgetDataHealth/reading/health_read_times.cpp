/*
 * Collects the timings of one read and formats them for the log. A HealthReadStep takes its start
 * on construction and passes it to record when done, which may happen on several threads, so the
 * entries sit behind a lock. The log sink is process-wide and has a lock of its own.
 */
#include "WidgetDataHealth/reading/health_read_times.h"

#include <QMutexLocker>
#include <QStringList>
#include <algorithm>

namespace {

struct SinkHolder {
    QMutex lock;
    HealthReadTimes::Sink sink;
};

SinkHolder& sinkHolder() {
    static SinkHolder holder;
    return holder;
}

// Cuts off fractions: 3.9 ms is written as 3.
qint64 wholeMilliseconds(HealthReadTimes::Duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

// The start is read from the member, since the parameter has already been moved from; clock_ must
// stay declared before started_.
HealthReadTimes::HealthReadTimes(Clock clock) : clock_(std::move(clock)), started_(clock_()) {}

HealthReadTimes::Duration HealthReadTimes::elapsed() const { return clock_() - started_; }

void HealthReadTimes::record(const QString& name, Duration from) {
    // Taken before the lock, so waiting for it doesn't lengthen the entry.
    const Duration to = elapsed();
    const QMutexLocker locker(&lock_);
    took_.append({name, from, to});
}

QList<HealthReadTimes::Entry> HealthReadTimes::took() const {
    const QMutexLocker locker(&lock_);
    return took_;
}

void HealthReadTimes::log() const {
    const Duration total = elapsed();
    if (total < slowRead) return;
    const Sink sink = logSink();
    if (!sink) return;
    // Sorts a copy, which leaves the recorded order as it was.
    QList<Entry> entries = took();
    std::ranges::stable_sort(entries, {}, &Entry::to);
    QStringList parts;
    for (const Entry& entry : entries)
        parts.append(entry.name + QLatin1Char(' ') + QString::number(wholeMilliseconds(entry.from)) + QChar(0x2013) +
                     QString::number(wholeMilliseconds(entry.to)));
    sink(QStringLiteral("health took ") + QString::number(wholeMilliseconds(total)) + QStringLiteral("ms: ") +
         parts.join(QStringLiteral(", ")));
}

void HealthReadTimes::setLogSink(Sink sink) {
    SinkHolder& holder = sinkHolder();
    const QMutexLocker locker(&holder.lock);
    holder.sink = std::move(sink);
}

HealthReadTimes::Sink HealthReadTimes::logSink() {
    SinkHolder& holder = sinkHolder();
    const QMutexLocker locker(&holder.lock);
    // Returns a copy, so the sink is called with the lock released and may itself replace the
    // sink.
    return holder.sink;
}

QString HealthReadTimes::stepName(const QString& seriesName, const QString& word) {
    return seriesName.isEmpty() ? word : seriesName + QLatin1Char(' ') + word;
}

HealthReadStep::HealthReadStep(std::shared_ptr<HealthReadTimes> times, QString name)
    : times_(std::move(times)), name_(std::move(name)) {
    if (times_) from_ = times_->elapsed();
}

void HealthReadStep::done() {
    if (!times_) return;
    times_->record(name_, from_);
    // Dropping the pointer makes a second call do nothing.
    times_.reset();
}
