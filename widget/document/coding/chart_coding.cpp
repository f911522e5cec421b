/*
 * Turns chart settings into JSON objects and back. decodeChartSpec checks once that it has an
 * object, then fills each field by itself; the chart's own table, web charts, colours and further
 * measurements go through decoders of their own, called from there. A setting missing in the JSON
 * stays unset, and encodeChartSpec leaves unset settings out again, so a round trip adds no
 * defaults at the top level. Ranges and list limits are applied on reading only.
 */
#include "widget/document/coding/chart_coding.h"

#include "platform/foundation/text.h"
#include "platform/foundation/uuid.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/style_coding.h"
#include "widget/document/coding/web_coding.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace document {

using namespace coding;

namespace {

constexpr qsizetype kMaxAlso = 7;
constexpr qsizetype kMaxNames = 4;
constexpr qsizetype kMaxRows = 24;
// Bound on both sides of zero for goal, min and max: 3e15 is read as 1e12 and -3e15 as -1e12.
constexpr double kMaxAxisValue = 1e12;

// A finite number brought into [low, high]; anything else is absent.
std::optional<double> clamped(std::optional<double> number, double low, double high) {
    // The finite test has to come before the clamp: infinity would turn into the upper bound and
    // look like a real setting, and NaN has no place in the order std::clamp relies on.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // A number outside the range moves to the nearer bound and is not dropped: with 1 to 8, 12
    // gives 8 and 0.5 gives 1. low must not exceed high, or std::clamp is undefined.
    return std::clamp(*number, low, high);
}

// Treats an empty text like a missing key, so metric and range are either unset or hold at least
// one character. style, centerText and palette are read without this step.
std::optional<QString> nonEmptyText(const QJsonObject& object, QStringView key) {
    auto text = decodeStringIfPresent(object, key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// Texts of an array with other elements and empty texts dropped; an array that ends up empty
// stays present.
std::optional<QStringList> nonEmptyTexts(const QJsonValue& value) {
    auto texts = lenientTexts(value);
    if (!texts) return std::nullopt;
    texts->removeIf([](const QString& text) { return text.isEmpty(); });
    return texts;
}

}  // namespace

Result<ChartSpec> decodeChartSpec(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    ChartSpec chart;
    chart.type = decodeRawIfPresent<ChartType>(o, u"type");
    chart.source = decodeRawIfPresent<ChartSource>(o, u"source");
    chart.metric = nonEmptyText(o, u"metric");
    chart.range = nonEmptyText(o, u"range");
    chart.compare = decodeBoolIfPresent(o, u"compare");
    chart.calendars = nonEmptyTexts(o.value(u"calendars"));
    chart.lists = nonEmptyTexts(o.value(u"lists"));
    chart.activities = nonEmptyTexts(o.value(u"activities"));
    chart.own = decodeNestedIfPresent<ChartOwn>(o, u"own", decodeChartOwn);
    chart.web = decodeNestedIfPresent<WebChart>(o, u"web", decodeWebChart);
    // The list decoder returns a plain list, which cannot say that the key was missing. The array
    // test keeps also unset in that case, while an array without one usable entry gives a list
    // that is present and empty.
    if (o.value(u"also").isArray()) {
        QList<ChartAlso> also = decodeLenientList<ChartAlso>(o, u"also", decodeChartAlso);
        // Broken entries are gone by now and take up no places: nine entries with two broken ones
        // still give seven. resize would also lengthen a short list with default entries, hence
        // the size test.
        if (also.size() > kMaxAlso) also.resize(kMaxAlso);
        chart.also = also;
    }
    chart.scales = decodeRawIfPresent<ChartScales>(o, u"scales");
    chart.style = decodeStringIfPresent(o, u"style");
    chart.curve = decodeRawIfPresent<ChartCurve>(o, u"curve");
    chart.area = decodeBoolIfPresent(o, u"area");
    chart.points = decodeBoolIfPresent(o, u"points");
    chart.lineWidth = clamped(decodeNumberIfPresent(o, u"lineWidth"), 1, 8);
    chart.horizontal = decodeBoolIfPresent(o, u"horizontal");
    chart.stacked = decodeBoolIfPresent(o, u"stacked");
    chart.barWidth = clamped(decodeNumberIfPresent(o, u"barWidth"), 15, 100);
    chart.barRadius = clamped(decodeNumberIfPresent(o, u"barRadius"), 0, 99);
    chart.hole = clamped(decodeNumberIfPresent(o, u"hole"), 0, 90);
    chart.rose = decodeBoolIfPresent(o, u"rose");
    chart.pieLabels = decodeRawIfPresent<ChartPieLabels>(o, u"pieLabels");
    chart.center = decodeRawIfPresent<ChartCenter>(o, u"center");
    chart.centerText = decodeStringIfPresent(o, u"centerText");
    chart.highlight = decodeRawIfPresent<ChartHighlight>(o, u"highlight");
    chart.goal = clamped(decodeNumberIfPresent(o, u"goal"), -kMaxAxisValue, kMaxAxisValue);
    chart.labels = decodeRawIfPresent<ChartLabels>(o, u"labels");
    chart.xAxis = decodeBoolIfPresent(o, u"xAxis");
    chart.yAxis = decodeBoolIfPresent(o, u"yAxis");
    chart.grid = decodeBoolIfPresent(o, u"grid");
    chart.axisColor = decodeNestedIfPresent<Paint>(o, u"axisColor", decodePaint);
    chart.min = clamped(decodeNumberIfPresent(o, u"min"), -kMaxAxisValue, kMaxAxisValue);
    chart.max = clamped(decodeNumberIfPresent(o, u"max"), -kMaxAxisValue, kMaxAxisValue);
    chart.zero = decodeBoolIfPresent(o, u"zero");
    chart.legend = decodeRawIfPresent<ChartLegend>(o, u"legend");
    // The underscore is there because short is a C++ keyword; the JSON key has none.
    chart.short_ = decodeBoolIfPresent(o, u"short");
    // Clamped as a 64-bit number before the cast to int: 4294967296 gives 3, while casting first
    // would wrap it to 0.
    if (auto decimals = decodeIntegerIfPresent(o, u"decimals"))
        chart.decimals = int(std::clamp<qint64>(*decimals, 0, 3));
    chart.unit = decodeBoolIfPresent(o, u"unit");
    chart.palette = decodeStringIfPresent(o, u"palette");
    const QJsonValue colors = o.value(u"colors");
    if (colors.isArray()) {
        // A colour that fails to decode leaves an empty slot, since dropping it would shift those
        // after it: if the second of three is broken, the third is still at index 2.
        QList<std::optional<Paint>> slots;
        for (const QJsonValue& element : colors.toArray()) {
            Result<Paint> paint = decodePaint(element);
            slots.append(paint ? std::optional<Paint>(*paint) : std::nullopt);
        }
        chart.colors = slots;
    }
    chart.gradient = decodeBoolIfPresent(o, u"gradient");
    return chart;
}

// Writes the keys decodeChartSpec reads, so a new setting needs a line in both. No range is
// applied here; a number set outside its range in memory is brought back only at the next read.
QJsonObject encodeChartSpec(const ChartSpec& chart) {
    QJsonObject object;
    putRaw(object, QStringLiteral("type"), chart.type);
    putRaw(object, QStringLiteral("source"), chart.source);
    putText(object, QStringLiteral("metric"), chart.metric);
    putText(object, QStringLiteral("range"), chart.range);
    putBool(object, QStringLiteral("compare"), chart.compare);
    putTexts(object, QStringLiteral("calendars"), chart.calendars);
    putTexts(object, QStringLiteral("lists"), chart.lists);
    putTexts(object, QStringLiteral("activities"), chart.activities);
    if (chart.own) object.insert(QStringLiteral("own"), encodeChartOwn(*chart.own));
    if (chart.web) object.insert(QStringLiteral("web"), encodeWebChart(*chart.web));
    // An empty list is written as [] and not left out, so the difference between unset and empty
    // survives a round trip.
    if (chart.also) {
        QJsonArray also;
        for (const ChartAlso& entry : *chart.also) also.append(encodeChartAlso(entry));
        object.insert(QStringLiteral("also"), also);
    }
    putRaw(object, QStringLiteral("scales"), chart.scales);
    putText(object, QStringLiteral("style"), chart.style);
    putRaw(object, QStringLiteral("curve"), chart.curve);
    putBool(object, QStringLiteral("area"), chart.area);
    putBool(object, QStringLiteral("points"), chart.points);
    putNumber(object, QStringLiteral("lineWidth"), chart.lineWidth);
    putBool(object, QStringLiteral("horizontal"), chart.horizontal);
    putBool(object, QStringLiteral("stacked"), chart.stacked);
    putNumber(object, QStringLiteral("barWidth"), chart.barWidth);
    putNumber(object, QStringLiteral("barRadius"), chart.barRadius);
    putNumber(object, QStringLiteral("hole"), chart.hole);
    putBool(object, QStringLiteral("rose"), chart.rose);
    putRaw(object, QStringLiteral("pieLabels"), chart.pieLabels);
    putRaw(object, QStringLiteral("center"), chart.center);
    putText(object, QStringLiteral("centerText"), chart.centerText);
    putRaw(object, QStringLiteral("highlight"), chart.highlight);
    putNumber(object, QStringLiteral("goal"), chart.goal);
    putRaw(object, QStringLiteral("labels"), chart.labels);
    putBool(object, QStringLiteral("xAxis"), chart.xAxis);
    putBool(object, QStringLiteral("yAxis"), chart.yAxis);
    putBool(object, QStringLiteral("grid"), chart.grid);
    if (chart.axisColor) object.insert(QStringLiteral("axisColor"), encodePaint(*chart.axisColor));
    putNumber(object, QStringLiteral("min"), chart.min);
    putNumber(object, QStringLiteral("max"), chart.max);
    putBool(object, QStringLiteral("zero"), chart.zero);
    putRaw(object, QStringLiteral("legend"), chart.legend);
    putBool(object, QStringLiteral("short"), chart.short_);
    if (chart.decimals) object.insert(QStringLiteral("decimals"), *chart.decimals);
    putBool(object, QStringLiteral("unit"), chart.unit);
    putText(object, QStringLiteral("palette"), chart.palette);
    if (chart.colors) {
        QJsonArray colors;
        // An empty slot becomes null, which holds its index for the colours after it.
        for (const std::optional<Paint>& slot : *chart.colors)
            colors.append(slot ? QJsonValue(encodePaint(*slot)) : QJsonValue(QJsonValue::Null));
        object.insert(QStringLiteral("colors"), colors);
    }
    putBool(object, QStringLiteral("gradient"), chart.gradient);
    return object;
}

Result<ChartOwn> decodeChartOwn(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    ChartOwn own;
    own.names = lenientTexts(object->value(u"names")).value_or(QStringList{});
    // Covers a missing key as well as a list without one readable text, so a table that was read
    // has at least one name. Empty texts are not filtered out here as they are for calendars and
    // lists.
    if (own.names.isEmpty()) own.names = QStringList{QStringLiteral("Value")};
    if (own.names.size() > kMaxNames) own.names.resize(kMaxNames);
    own.rows = decodeLenientList<ChartRow>(*object, u"rows", decodeChartRow);
    if (own.rows.size() > kMaxRows) own.rows.resize(kMaxRows);
    // Ids are compared in NFC, so an é stored as one code point and one stored as e plus an accent
    // count as the same id; the row keeps its own spelling. The first holder keeps an id: a,
    // empty, a becomes a, fresh, fresh. Rows over the limit are already cut and claim no ids.
    QSet<QString> seen;
    for (ChartRow& row : own.rows) {
        if (row.id.isEmpty() || seen.contains(nfc(row.id))) row.id = freshUUIDString();
        seen.insert(nfc(row.id));
    }
    return own;
}

QJsonObject encodeChartOwn(const ChartOwn& own) {
    QJsonArray rows;
    for (const ChartRow& row : own.rows) rows.append(encodeChartRow(row));
    return QJsonObject{{QStringLiteral("names"), QJsonArray::fromStringList(own.names)},
                       {QStringLiteral("rows"), rows}};
}

// Sees one row at a time, so it can only supply an id when none is readable; empty and repeated
// ids are settled in decodeChartOwn.
Result<ChartRow> decodeChartRow(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    ChartRow row;
    row.id = decodeStringIfPresent(*object, u"id").value_or(freshUUIDString());
    row.label = decodeStringIfPresent(*object, u"label").value_or(QString());
    const QJsonValue values = object->value(u"values");
    if (values.isArray()) {
        for (const QJsonValue& element : values.toArray()) {
            const std::optional<double> number = asNumber(element);
            // A value that is no finite number leaves an empty slot, so the values after it keep
            // their index.
            row.values.append(number && std::isfinite(*number) ? number : std::nullopt);
        }
    }
    return row;
}

QJsonObject encodeChartRow(const ChartRow& row) {
    // Empty slots are written as null, which keeps the array as long as row.values.
    QJsonArray values;
    for (const std::optional<double>& slot : row.values)
        values.append(slot ? QJsonValue(*slot) : QJsonValue(QJsonValue::Null));
    return QJsonObject{{QStringLiteral("id"), row.id},
                       {QStringLiteral("label"), row.label},
                       {QStringLiteral("values"), values}};
}

Result<ChartAlso> decodeChartAlso(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    ChartAlso also;
    // A further measurement always has a source, with health as the fallback, while the source of
    // the chart itself may stay unset.
    also.source = decodeRawIfPresent<ChartSource>(*object, u"source").value_or(ChartSource::health);
    also.metric = nonEmptyText(*object, u"metric");
    also.type = decodeRawIfPresent<ChartType>(*object, u"type");
    also.area = decodeBoolIfPresent(*object, u"area");
    also.axis = decodeRawIfPresent<ChartAxisSide>(*object, u"axis");
    also.color = decodeNestedIfPresent<Paint>(*object, u"color", decodePaint);
    return also;
}

QJsonObject encodeChartAlso(const ChartAlso& also) {
    QJsonObject object;
    // source is a plain value and not an optional, so it is written each time and an entry never
    // becomes {}.
    object.insert(QStringLiteral("source"), rawValue(also.source));
    putText(object, QStringLiteral("metric"), also.metric);
    putRaw(object, QStringLiteral("type"), also.type);
    putBool(object, QStringLiteral("area"), also.area);
    putRaw(object, QStringLiteral("axis"), also.axis);
    if (also.color) object.insert(QStringLiteral("color"), encodePaint(*also.color));
    return object;
}

}  // namespace document
