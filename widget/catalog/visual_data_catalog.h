// The catalog of every bindable data field, joined once from its eleven families in a fixed
// order, with the lookup by id, the search and the tables the Health fields are shaped by. Every
// list is made on first use (function-local statics) and read without locks afterwards.
#pragma once

#include "widget/catalog/visual_data_field.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

struct HealthMetric;

namespace document {
struct DataFieldFacts;
}

namespace VisualDataCatalog {

// One row of the weather measurement tables.
struct WeatherMeasurement {
    QString key;
    QString title;
    QString unit;
    QString example;
    // A kind of the path-field builder.
    QString kind;
    int decimals = 0;
    friend bool operator==(const WeatherMeasurement&, const WeatherMeasurement&) = default;
};

// The curated presentation of a Health metric.
struct HealthOverride {
    QString title;
    QStringList keywords;
    std::optional<QString> name;
    double sample = 0;
    std::optional<double> goal;
    std::optional<double> staleHours;
};

// A family of the catalog by its name, in catalog order.
struct Family {
    QString name;
    const QList<VisualDataField>* fields = nullptr;
};

// The eleven families in catalog order.
const QList<Family>& families();
const QList<VisualDataField>& fields();
// Id to the index in `fields()`; the first field of a repeated id wins.
const QHash<QString, qsizetype>& fieldsByID();
// The field with exactly this id; null when there is none.
const VisualDataField* field(const QString& id);

// The fields matching every word of the text, best rank first, catalog order among equals;
// never the field "web" nor a "Photos" field. A blank text gives every candidate.
QList<const VisualDataField*> search(const QString& text);
// As `search`; when that finds nothing, reads a range phrase out of the text and keeps the
// fields of the rest that offer the range.
std::pair<QList<const VisualDataField*>, std::optional<document::DataRange>> searchWithRange(const QString& text);

// The families.
const QList<VisualDataField>& dateTimeFields();
const QList<VisualDataField>& healthMetricFields();
const QList<VisualDataField>& healthProfileFields();
const QList<VisualDataField>& weatherNowFields();
const QList<VisualDataField>& weatherMeasurementFields();
const QList<VisualDataField>& calendarFields();
const QList<VisualDataField>& deviceStatusFields();
const QList<VisualDataField>& deviceFields();
const QList<VisualDataField>& locationFields();
const QList<VisualDataField>& webFields();

// The weather measurement tables: current (17), hourly (19), daily base (38) and day-part (29)
// rows, and the daily list (125): the base rows, then each day part's rows under the part's name.
const QList<WeatherMeasurement>& currentWeatherMeasurements();
const QList<WeatherMeasurement>& hourlyWeatherMeasurements();
const QList<WeatherMeasurement>& dailyWeatherBaseMeasurements();
const QList<WeatherMeasurement>& dayPartWeatherMeasurements();
const QList<WeatherMeasurement>& dailyWeatherMeasurements();
// The weather measurement field of a current row and of a daily row.
VisualDataField currentWeatherField(const WeatherMeasurement& row);
VisualDataField todayWeatherField(const WeatherMeasurement& row);

// Metric key to its curated row (47 rows).
const QHash<QString, HealthOverride>& healthOverrides();
// "metric/range" of the five readings the health payload carries itself.
const QSet<QString>& payloadHealthReadings();

// The builders the families share.
VisualDataField pathField(const QString& id, const QString& title, const QString& category, const QString& group,
                          const QString& source, const QString& path, const QString& example, const QString& unit,
                          const QString& kind, int decimals, const std::optional<QString>& help);
VisualDataField healthField(const HealthMetric& metric);
// A field with its words and source; the rest is left at its defaults, the search text unset.
VisualDataField makeField(QString id, QString category, QString group, QString title, QStringList keywords,
                          std::optional<QString> source);
// The texts of UTF-8 literals, in order.
QStringList utf8Texts(std::initializer_list<const char*> list);
// Sets the search text from the title, group, category, id and keywords.
void finishSearchText(VisualDataField& field);

// The facts the document's readings ask of a field; none for an unknown id.
std::optional<document::DataFieldFacts> dataFieldFacts(const QString& id);

}  // namespace VisualDataCatalog

// The shown unit of a metric: a fixed unit's label, a preferred unit's metric unit ("km/h",
// "°C", "µg", "fl oz" for the store's spellings), else "min" for sleep and minute counts and
// "times" for other counts.
QString healthUnitLabel(const HealthMetric& metric);
// The title's words lower-cased, except words with a capital after their first character or
// with a digit: "Heart rate variability (HRV)" gives "heart rate variability (HRV)".
QString healthReadingName(const QString& title);
// The example text of a Health field's sample: a duration for sleep and minute counts, "N
// times" for other counts, else the number with the field's decimals in US English and its unit.
QString healthSampleText(const VisualDataField::Health& health);
