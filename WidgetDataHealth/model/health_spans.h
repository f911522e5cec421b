// The time covered by a set of spans, overlaps counted once.
#pragma once

#include "platform/foundation/date_interval.h"

#include <QList>

// Seconds covered by the union of the spans; touching spans merge. 0 for none.
double coveredSeconds(QList<DateInterval> spans);
