/*
 * Times a flash that runs down a list's rows, each starting `kRowPulseStagger` after the one
 * above. One clock serves all rows: `follow` starts it on a new counter, and `phase` works out a
 * row's state from its elapsed time.
 */
#include "widget/canvas/marks/row_pulses.h"

#include "widget/canvas/marks/copy_pulse.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace canvas {

RowPulses::RowPulses(std::optional<qint64> seen, QObject* parent)
    : QObject(parent), counter_(seen), clock_(new QVariantAnimation(this)) {
    clock_->setStartValue(0.0);
    clock_->setEndValue(1.0);
    connect(clock_, &QVariantAnimation::valueChanged, this, &RowPulses::changed);
    // By then the clock is no longer running, so this last signal lets listeners read phase 0.
    connect(clock_, &QAbstractAnimation::finished, this, &RowPulses::changed);
}

void RowPulses::follow(qint64 counter, const QString& list, qsizetype rows) {
    if (counter_ == counter) return;
    // Stored even when there are no rows, so that counter won't play later once rows appear.
    counter_ = counter;
    list_ = list;
    clock_->stop();
    if (rows <= 0) return;
    // The last row starts latest, so its duration covers them all; rounding up keeps the clock
    // from ending early.
    const CopyPulse last{int(counter), double(rows - 1) * kRowPulseStagger};
    clock_->setDuration(int(std::ceil(last.duration() * 1000)));
    clock_->start();
}

std::optional<QString> RowPulses::playing() const {
    if (clock_->state() != QAbstractAnimation::Running) return std::nullopt;
    return list_;
}

double RowPulses::phase(qsizetype row) const {
    if (clock_->state() != QAbstractAnimation::Running) return 0;
    const CopyPulse pulse{int(counter()), double(row) * kRowPulseStagger};
    return pulse.phase(clock_->currentTime() / 1000.0);
}

}  // namespace canvas
