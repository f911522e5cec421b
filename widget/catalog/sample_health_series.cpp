/*
 * Fills in missing Health series in a data text so that a page has something to draw from sample
 * data. The text passes a row of checks, and a failed one returns it untouched; then the caller's
 * completions change the parsed object, and after them a one-point series is added for each named
 * series that is still absent and has a known metric. Past the checks the text is written anew,
 * even when no series was added.
 */
#include "widget/catalog/sample_health_series.h"

#include "platform/foundation/numbers.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/catalog/data_needs.h"
#include "widget/catalog/script_quoting.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Searches the Health metric fields in order for the metric key; the first match wins, and null
// means no field has it. The pointer is into the catalog's own list, so the caller does not own
// it.
const VisualDataField* metricField(const QString& metric) {
    for (const VisualDataField& field : VisualDataCatalog::healthMetricFields()) {
        if (field.health && field.health->key == metric)
            return &field;
    }
    return nullptr;
}

}  // namespace

QString addSampleHealthSeries(const QString& dataJSON, const VisualDataNeeds& needs, Instant drawTime,
                              const SampleDataCompletions& completions) {
    if (!needs.hasQueries())
        return dataJSON;
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(dataJSON.toUtf8(), &error);
    // The top level must be an object: a valid JSON list is returned unchanged, just like broken
    // JSON.
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return dataJSON;
    QJsonObject data = parsed.object();
    if (!data.value(QStringLiteral("health")).isObject())
        return dataJSON;
    // A missing status is an undefined value, which does not equal "ok", so it ends here too.
    if (data.value(QStringLiteral("health")).toObject().value(QStringLiteral("status")) != QLatin1String("ok"))
        return dataJSON;

    if (completions.charts)
        completions.charts(data, needs, drawTime);
    if (completions.lists)
        completions.lists(data, needs, drawTime);

    // Read only now, after the completions, so that their changes to health are not overwritten
    // when it is put back below.
    QJsonObject health = data.value(QStringLiteral("health")).toObject();
    QJsonObject series = health.value(QStringLiteral("series")).toObject();
    // The one point starts five minutes (300000 ms) before the draw, rounded to a whole
    // millisecond: a draw at 1000000 gives 700000.
    const double start = roundHalfAway(drawTime.millisecondsSince1970() - 300000);
    const QString day = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(drawTime.millisecondsSince1970()),
                                                       WidgetCalendar::current().timeZone())
                            .toString(QStringLiteral("yyyy-MM-dd"));
    for (auto entry = needs.series.cbegin(); entry != needs.series.cend(); ++entry) {
        // A series already there wins, whether it came with the text or from a completion.
        if (series.contains(entry.key()))
            continue;
        const QString metric = entry.value().value(QStringLiteral("metric")).toString();
        const VisualDataField* field = metricField(metric);
        if (!field)
            continue;
        // With a single point, the total, average, min, max and latest all equal it: a sample of
        // 72 gives 72 in each.
        const double sample = field->health->sample;
        // A missing or non-string bucket becomes "day".
        const QJsonValue bucket = entry.value().value(QStringLiteral("bucket"));
        series.insert(entry.key(),
                      QJsonObject{{QStringLiteral("metric"), metric},
                                  {QStringLiteral("unit"), field->health->unit},
                                  {QStringLiteral("kind"), field->health->kind},
                                  {QStringLiteral("bucket"), bucket.isString() ? bucket : QJsonValue(QStringLiteral("day"))},
                                  {QStringLiteral("points"), QJsonArray{QJsonObject{{QStringLiteral("start"), start},
                                                                                     {QStringLiteral("day"), day},
                                                                                     {QStringLiteral("value"), sample}}}},
                                  {QStringLiteral("total"), sample},
                                  {QStringLiteral("average"), sample},
                                  {QStringLiteral("min"), sample},
                                  {QStringLiteral("max"), sample},
                                  {QStringLiteral("latest"), QJsonObject{{QStringLiteral("start"), start},
                                                                         {QStringLiteral("end"), start},
                                                                         {QStringLiteral("value"), sample},
                                                                         {QStringLiteral("source"), QStringLiteral("Sample")}}}});
    }
    // QJsonObject hands out its values as copies, so series must go back into health and health
    // into data; without both steps the additions would be lost.
    health.insert(QStringLiteral("series"), series);
    data.insert(QStringLiteral("health"), health);
    // A NaN or infinity left in the data costs the whole text, as scriptJSON then gives "{}".
    return catalog::scriptJSON(data);
}
