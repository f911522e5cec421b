/*
 * Answers a failing query with a series that has no points but still names its metric and bucket,
 * so callers get the same type as for a successful read.
 */
#include "WidgetDataHealth/requests/health_series_failure.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/requests/health_queries.h"

HealthSeries healthSeriesFailure(const HealthSeriesQuery& query, const QStringList& problems) {
    HealthSeries series;
    const std::optional<HealthMetric> metric = query.catalogMetric();
    series.metric = metric ? metric->key : query.metric;
    series.bucket = rawValue(query.effectiveBucket());
    series.problem = problems.join(QLatin1Char(' '));
    return series;
}
