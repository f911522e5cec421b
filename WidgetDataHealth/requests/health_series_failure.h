// The series that answers a named series the source cannot read as asked: the reason in
// `problem`, no points and nothing else.
#pragma once

#include <QStringList>

struct HealthSeries;
struct HealthSeriesQuery;

// The catalog key (else the metric as written), the bucket by the query's rule, empty points
// and the problems joined by one space.
HealthSeries healthSeriesFailure(const HealthSeriesQuery& query, const QStringList& problems);
