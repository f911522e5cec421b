/*
 * Turns one catalog field into what a page and its loader need, and ranks it in a search.
 * pageEntry() wraps the field's script bodies into a JavaScript object literal. needs() gathers
 * the sources and Health series to load, asking Health::seriesQuery() for the query and
 * healthSeriesName() for the key it is stored under. searchRank() normalises the field's title and
 * category and passes them to searchRankOf(), which expects a query normalised the same way.
 */
#include "widget/catalog/visual_data_field.h"

#include "WidgetDataHealth/requests/health_queries.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/text.h"
#include "widget/catalog/script_quoting.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

QString normalizedSearchText(const QString& text) {
    // Qt does not count the subscript two as a decimal digit, so left in place it would split
    // words like a space and "CO₂" would lose its 2.
    const QString folded = foldText(text).replace(QChar(0x2082), QLatin1Char('2'));
    QString result;
    result.reserve(folded.size());
    bool inWord = false;
    // Walking code points rather than UTF-16 units keeps letters outside the basic plane whole.
    for (const char32_t character : folded.toUcs4()) {
        if (QChar::isLetter(character) || QChar::isDigit(character)) {
            // The space is written only when a later word starts, so "a -- b!" gives "a b" with no
            // space at either end.
            if (!inWord && !result.isEmpty())
                result += QLatin1Char(' ');
            inWord = true;
            result += QString::fromUcs4(&character, 1);
        } else {
            inWord = false;
        }
    }
    return result;
}

QString healthSeriesName(const QString& metricKey, document::DataRange range) {
    return QStringLiteral("ve_") % metricKey % QLatin1Char('_') % rawValue(range);
}

int searchRankOf(const QString& normalizedTitle, const QString& normalizedCategory, bool plainHealthMetric,
                 const QString& normalizedQuery) {
    // The tests run from strongest to weakest and the first hit wins, so a title equal to the
    // query never falls through to the prefix or substring ranks.
    int rank = 4;
    if (normalizedTitle == normalizedQuery)
        rank = 0;
    else if (normalizedCategory == normalizedQuery)
        rank = 1;
    else if (normalizedTitle.startsWith(normalizedQuery))
        rank = 2;
    else if (normalizedTitle.contains(normalizedQuery))
        rank = 3;
    // Adding 5 moves plain metrics to 5 through 9, so even an exact title match there (5) sorts
    // after a curated field that matches nothing (4).
    return plainHealthMetric ? rank + 5 : rank;
}

std::optional<HealthSeriesQuery> VisualDataField::Health::seriesQuery(document::DataRange range) const {
    using document::DataRange;
    // Readings listed as "key/range" come with the health payload itself, so they get no series
    // query.
    if (VisualDataCatalog::payloadHealthReadings().contains(key + QLatin1Char('/') + rawValue(range)))
        return std::nullopt;
    HealthSeriesQuery query;
    query.metric = key;
    switch (range) {
    case DataRange::latest:
        query.dates.days = 1;
        query.bucket = HealthBucket::all;
        break;
    case DataRange::today:
        query.dates.period = HealthPeriod::day;
        query.bucket = HealthBucket::all;
        break;
    case DataRange::yesterday:
        query.dates.period = HealthPeriod::day;
        query.dates.offset = -1;
        query.bucket = HealthBucket::all;
        break;
    case DataRange::thisWeek:
        query.dates.period = HealthPeriod::week;
        query.bucket = HealthBucket::all;
        break;
    case DataRange::last7Days:
        query.dates.days = 7;
        // Over seven days the "sleep" kind asks for day buckets; the other kinds ask for
        // HealthBucket::all.
        query.bucket = kind == QLatin1String("sleep") ? HealthBucket::day : HealthBucket::all;
        break;
    case DataRange::thisMonth:
        query.dates.period = HealthPeriod::month;
        query.bucket = HealthBucket::all;
        break;
    // The bucket is not set here, so it keeps the default of HealthSeriesQuery.
    case DataRange::lastNight:
        query.dates.days = 1;
        break;
    }
    return query;
}

QString VisualDataField::pageEntry() const {
    QStringList parts;
    // The first range acts as the default, and needs() falls back to the same one, so the order of
    // the list matters.
    parts << QStringLiteral("range:") % (ranges.isEmpty() ? QStringLiteral("null") : catalog::jsString(rawValue(ranges.first())));
    parts << QStringLiteral("percent:") % (isPercent ? QStringLiteral("true") : QStringLiteral("false"));
    parts << QStringLiteral("text:(W,o)=>{") % textJS % QLatin1Char('}');
    if (valueJS)
        parts << QStringLiteral("value:(W,o)=>{") % *valueJS % QLatin1Char('}');
    if (goal) {
        if (goal->kind == Goal::Kind::data)
            parts << QStringLiteral("goal:W=>{") % goal->script % QLatin1Char('}');
        else
            parts << QStringLiteral("goal:()=>") % catalog::jsNumber(goal->number);
    }
    return QLatin1Char('{') % parts.join(QLatin1Char(',')) % QLatin1Char('}');
}

VisualDataNeeds VisualDataField::needs(std::optional<document::DataRange> range) const {
    VisualDataNeeds needs;
    if (source)
        needs.sources.insert(*source);
    if (id.startsWith(QLatin1String("health.profile.")))
        needs.healthProfile = true;
    // These Wi-Fi readings need the location source in addition to the field's own source.
    if (id == QLatin1String("device.wifiName") || id == QLatin1String("device.wifiBSSID") ||
        id == QLatin1String("device.wifiSecurity"))
        needs.sources.insert(QStringLiteral("location"));
    if (health) {
        // A field without ranges leaves the range empty here, and then no series is requested.
        if (!range && !ranges.isEmpty())
            range = ranges.first();
        if (range) {
            if (const std::optional<HealthSeriesQuery> query = health->seriesQuery(*range))
                needs.series.insert(healthSeriesName(health->key, *range), query->toJson());
        }
    }
    return needs;
}

int VisualDataField::searchRank(const QString& normalizedQuery) const {
    const bool plain = health && !VisualDataCatalog::healthOverrides().contains(health->key);
    return searchRankOf(normalizedSearchText(title), normalizedSearchText(category), plain, normalizedQuery);
}
