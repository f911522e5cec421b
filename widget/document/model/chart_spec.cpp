/*
 * Adds and drops series in a chart's own numbers, and gives chart settings their key list,
 * equality and hash. Equality and hash both read ChartSpec::fields(), so a setting left out of
 * that tuple would be ignored by both.
 */
#include "widget/document/model/chart_spec.h"

namespace document {

void addSeries(ChartOwn& own) {
    own.names.append(QStringLiteral("Series %1").arg(own.names.size() + 1));
}

void removeSeries(ChartOwn& own) {
    if (own.names.size() < 2)
        return;
    // The name goes first, because the loop cuts rows to the new count: when three names become
    // two, a row of three values loses its last, while a row of one value stays as it is.
    own.names.removeLast();
    for (ChartRow& row : own.rows) {
        if (row.values.size() > own.names.size())
            row.values.resize(own.names.size());
    }
}

QStringList ChartSpec::codingKeys() {
    // Built on the first call and kept for later ones. The key "short" belongs to the field
    // short_, since short is a C++ keyword.
    static const QStringList keys = {
        QStringLiteral("type"),       QStringLiteral("source"),     QStringLiteral("metric"),
        QStringLiteral("range"),      QStringLiteral("compare"),    QStringLiteral("calendars"),
        QStringLiteral("lists"),      QStringLiteral("activities"), QStringLiteral("own"),
        QStringLiteral("web"),        QStringLiteral("also"),       QStringLiteral("scales"),
        QStringLiteral("style"),      QStringLiteral("curve"),      QStringLiteral("area"),
        QStringLiteral("points"),     QStringLiteral("lineWidth"),  QStringLiteral("horizontal"),
        QStringLiteral("stacked"),    QStringLiteral("barWidth"),   QStringLiteral("barRadius"),
        QStringLiteral("hole"),       QStringLiteral("rose"),       QStringLiteral("pieLabels"),
        QStringLiteral("center"),     QStringLiteral("centerText"), QStringLiteral("highlight"),
        QStringLiteral("goal"),       QStringLiteral("labels"),     QStringLiteral("xAxis"),
        QStringLiteral("yAxis"),      QStringLiteral("grid"),       QStringLiteral("axisColor"),
        QStringLiteral("min"),        QStringLiteral("max"),        QStringLiteral("zero"),
        QStringLiteral("legend"),     QStringLiteral("short"),      QStringLiteral("decimals"),
        QStringLiteral("unit"),       QStringLiteral("palette"),    QStringLiteral("colors"),
        QStringLiteral("gradient"),
    };
    return keys;
}

bool operator==(const ChartSpec& a, const ChartSpec& b) {
    return fieldsEqual(a.fields(), b.fields());
}

size_t qHash(const ChartSpec& value, size_t seed) {
    return hashFields(value.fields(), seed);
}

}  // namespace document
