// The rules that choose a draw's redraw instants: regular runs of instants, the moments the
// sources ask for, and the next midnight, at most `limit` instants with now first.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QList>
#include <QtGlobal>

struct TimelinePolicy {
    // A regular run of instants; all values in seconds.
    struct Cadence {
        // Distance between two instants of the run; at least 60.
        double every = 60;
        // How long after now the run lasts.
        double for_ = 0;
        // Shift of the run's grid against the start of the day.
        double offset = 0;

        // `every` below 60, not a number, or with a whole-minute count that does not fit 64 bits
        // stops the program; so does a non-finite offset.
        Cadence(double every, double for_, double offset = 0);

        friend bool operator==(const Cadence&, const Cadence&) = default;
    };

    QList<Cadence> cadences;
    // A source moment counts only when it is earlier than now plus horizon.
    double horizon = 0;
    bool includesMidnight = false;
    // Most instants in the answer, now included; at least 1.
    qint64 limit = 1;

    // A limit below 1 stops the program.
    TimelinePolicy(QList<Cadence> cadences, double horizon, bool includesMidnight, qint64 limit);

    // Every five minutes for half an hour, every quarter hour for an hour and a half, source
    // moments of the coming day and the next midnight; 18 instants at most.
    static TimelinePolicy application();

    // Ascending instants: now first, then at most limit - 1 instants later than now.
    QList<Instant> moments(Instant now, const WidgetCalendar& calendar,
                           const QList<Instant>& sourceMoments) const;

    friend bool operator==(const TimelinePolicy&, const TimelinePolicy&) = default;
};
