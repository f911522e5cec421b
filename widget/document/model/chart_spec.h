// The settings of a chart layer; the same value carries the chart part of a look's change.
// Every field is optional: none means the drawing's default.
#pragma once

#include "widget/document/model/raw_text.h"
#include "widget/document/model/style.h"
#include "widget/document/model/value_compare.h"
#include "widget/document/model/web_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

enum class ChartType { line, bar, pie };
constexpr auto rawTable(ChartType) { return std::to_array<std::string_view>({"line", "bar", "pie"}); }

enum class ChartSource { health, workouts, hours, weatherDays, events, reminders, own, web };
constexpr auto rawTable(ChartSource) {
    return std::to_array<std::string_view>(
        {"health", "workouts", "hours", "weatherDays", "events", "reminders", "own", "web"});
}

enum class ChartScales { auto_, together, each };
constexpr auto rawTable(ChartScales) { return std::to_array<std::string_view>({"auto", "together", "each"}); }

enum class ChartCurve { straight, smooth, step };
constexpr auto rawTable(ChartCurve) { return std::to_array<std::string_view>({"straight", "smooth", "step"}); }

enum class ChartPieLabels { none, inside, outside };
constexpr auto rawTable(ChartPieLabels) { return std::to_array<std::string_view>({"none", "inside", "outside"}); }

enum class ChartCenter { none, total, biggest, latest, text };
constexpr auto rawTable(ChartCenter) {
    return std::to_array<std::string_view>({"none", "total", "biggest", "latest", "text"});
}

enum class ChartHighlight { none, last, max, min };
constexpr auto rawTable(ChartHighlight) { return std::to_array<std::string_view>({"none", "last", "max", "min"}); }

enum class ChartLabels { none, last, max, all };
constexpr auto rawTable(ChartLabels) { return std::to_array<std::string_view>({"none", "last", "max", "all"}); }

enum class ChartLegend { auto_, off, top, bottom };
constexpr auto rawTable(ChartLegend) { return std::to_array<std::string_view>({"auto", "off", "top", "bottom"}); }

enum class ChartAxisSide { left, right };
constexpr auto rawTable(ChartAxisSide) { return std::to_array<std::string_view>({"left", "right"}); }

// One point of the user's own numbers.
struct ChartRow {
    QString id;
    QString label;
    // One value per series; none is a gap.
    QList<std::optional<double>> values;

    auto fields() const { return std::tie(id, label, values); }
    friend bool operator==(const ChartRow& a, const ChartRow& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const ChartRow& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The user's own numbers: one column per series name, one row per point.
struct ChartOwn {
    QStringList names;
    QList<ChartRow> rows;

    auto fields() const { return std::tie(names, rows); }
    friend bool operator==(const ChartOwn& a, const ChartOwn& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const ChartOwn& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// `VisualWidgetDocument.ChartOwn.addSeries`: one more name, "Series N" with N the new count;
// the rows stay.
void addSeries(ChartOwn& own);
// `VisualWidgetDocument.ChartOwn.removeSeries`: drops the last name and every row value beyond
// the names left. The numbers keep at least one name: with fewer than two nothing changes.
void removeSeries(ChartOwn& own);

// A further measurement drawn on the same days.
struct ChartAlso {
    ChartSource source = ChartSource::health;
    std::optional<QString> metric;
    std::optional<ChartType> type;
    std::optional<bool> area;
    std::optional<ChartAxisSide> axis;
    std::optional<Paint> color;

    auto fields() const { return std::tie(source, metric, type, area, axis, color); }
    friend bool operator==(const ChartAlso& a, const ChartAlso& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const ChartAlso& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// One list element read on its own: none when it cannot be read.
template <typename T>
struct ChartLenient {
    std::optional<T> value;
};

struct ChartSpec {
    std::optional<ChartType> type;
    std::optional<ChartSource> source;
    std::optional<QString> metric;
    std::optional<QString> range;
    std::optional<bool> compare;
    std::optional<QStringList> calendars;
    std::optional<QStringList> lists;
    std::optional<QStringList> activities;
    std::optional<ChartOwn> own;
    std::optional<WebChart> web;
    std::optional<QList<ChartAlso>> also;
    std::optional<ChartScales> scales;
    std::optional<QString> style;
    std::optional<ChartCurve> curve;
    std::optional<bool> area;
    std::optional<bool> points;
    std::optional<double> lineWidth;
    std::optional<bool> horizontal;
    std::optional<bool> stacked;
    std::optional<double> barWidth;
    std::optional<double> barRadius;
    std::optional<double> hole;
    std::optional<bool> rose;
    std::optional<ChartPieLabels> pieLabels;
    std::optional<ChartCenter> center;
    std::optional<QString> centerText;
    std::optional<ChartHighlight> highlight;
    std::optional<double> goal;
    std::optional<ChartLabels> labels;
    std::optional<bool> xAxis;
    std::optional<bool> yAxis;
    std::optional<bool> grid;
    std::optional<Paint> axisColor;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<bool> zero;
    std::optional<ChartLegend> legend;
    std::optional<bool> short_;
    std::optional<int> decimals;
    std::optional<bool> unit;
    std::optional<QString> palette;
    std::optional<QList<std::optional<Paint>>> colors;
    std::optional<bool> gradient;

    // The 43 JSON keys in declaration order.
    static QStringList codingKeys();

    auto fields() const {
        return std::tie(type, source, metric, range, compare, calendars, lists, activities, own, web, also, scales,
                        style, curve, area, points, lineWidth, horizontal, stacked, barWidth, barRadius, hole, rose,
                        pieLabels, center, centerText, highlight, goal, labels, xAxis, yAxis, grid, axisColor, min,
                        max, zero, legend, short_, decimals, unit, palette, colors, gradient);
    }
    friend bool operator==(const ChartSpec& a, const ChartSpec& b);
};
size_t qHash(const ChartSpec& value, size_t seed = 0);

}  // namespace document
