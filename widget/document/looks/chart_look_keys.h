// The chart's side of looks: which chart keys a look may change and how a look's chart change is
// applied, recorded and carried over. Everything works on the chart settings as a dictionary of
// JSON values (their written form), so every key is handled alike whatever its type. The page
// applies a look's chart change with the same two key lists and rules.
#pragma once

#include "widget/document/model/chart_spec.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace document {

// The 16 keys that say what a chart measures; no look changes them.
const QSet<QString>& chartSharedKeys();
// The 16 keys only a look with layout permission changes (type, variant, series, labels, axes).
const QSet<QString>& chartLayoutKeys();

// The chart settings as written, key to JSON value; empty when they cannot be written.
QJsonObject chartKeyValues(const ChartSpec& chart);
// `VisualWidgetDocument.ChartSpec.fromKeyValues`: read back by the chart reader (its clamps
// apply); none when the dictionary cannot be written or read.
std::optional<ChartSpec> chartFromKeyValues(const QJsonObject& keyValues);

// `VisualWidgetDocument.ChartSpec.applyingLook`: the open keys of the change set, the open
// "chart." keys of `cleared` removed; the settings unchanged when the result cannot be read.
ChartSpec applyingLook(const ChartSpec& chart, const std::optional<ChartSpec>& change, const QStringList& cleared,
                       bool layoutPermission);

// `VisualWidgetDocument.ChartSpec.lookChange`: the chart change that turns base into edited (none
// when nothing is recorded) and the "chart." entries for the cleared list, in key order.
std::pair<std::optional<ChartSpec>, QStringList> lookChange(const ChartSpec& base, const ChartSpec& edited,
                                                            bool layoutPermission);

// `VisualWidgetDocument.ChartSpec.changeBetween`: `lookChange` under the name the look recording uses.
inline std::pair<std::optional<ChartSpec>, QStringList> changeBetween(const ChartSpec& before,
                                                                      const ChartSpec& after, bool includeLayout) {
    return lookChange(before, after, includeLayout);
}

// `VisualWidgetDocument.ChartSpec.takingLookKeys`: every open key taken from the other settings
// (removed where they lack it); the shared keys stay.
ChartSpec takingLookKeys(const ChartSpec& chart, const ChartSpec& other, bool layoutPermission);

}  // namespace document
