/*
 * Compares and merges chart settings key by key on behalf of looks. Settings are written to JSON
 * values, only keys that isOpen lets through are changed, and the result is read back into a
 * chart. A difference is recorded by lookChange as a pair, values to set and "chart." entries to
 * remove, and applyingLook replays that same pair. Each call checks the layout permission again,
 * so a layout key recorded with it is skipped when applied without it.
 */
#include "widget/document/looks/chart_look_keys.h"

#include "platform/foundation/json_writer.h"
#include "widget/document/coding/chart_coding.h"

#include <algorithm>

namespace document {

namespace {

// The shared keys are tested first, so permission cannot open them. A key in neither list is open
// to every look, which is what a newly added chart key gets until it is listed.
bool isOpen(const QString& key, bool layoutPermission) {
    if (chartSharedKeys().contains(key))
        return false;
    return layoutPermission || !chartLayoutKeys().contains(key);
}

// The union of both key sets, each key once. Keys b, c and a, c give a, b, c; sorting keeps the
// recorded entries in a fixed order.
QStringList sortedKeys(const QJsonObject& a, const QJsonObject& b) {
    QStringList keys = a.keys();
    for (const QString& key : b.keys()) {
        if (!a.contains(key))
            keys << key;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. No key is in both this set and
// the layout set.
const QSet<QString>& chartSharedKeys() {
    static const QSet<QString> keys{
        QStringLiteral("source"), QStringLiteral("metric"), QStringLiteral("range"), QStringLiteral("calendars"),
        QStringLiteral("lists"),  QStringLiteral("activities"), QStringLiteral("own"), QStringLiteral("web"),
        QStringLiteral("also"),   QStringLiteral("scales"), QStringLiteral("style"), QStringLiteral("goal"),
        QStringLiteral("min"),    QStringLiteral("max"),    QStringLiteral("zero"), QStringLiteral("unit")};
    return keys;
}

const QSet<QString>& chartLayoutKeys() {
    static const QSet<QString> keys{
        QStringLiteral("type"),   QStringLiteral("curve"),   QStringLiteral("area"),    QStringLiteral("horizontal"),
        QStringLiteral("stacked"), QStringLiteral("hole"),   QStringLiteral("rose"),    QStringLiteral("compare"),
        QStringLiteral("legend"), QStringLiteral("labels"),  QStringLiteral("pieLabels"), QStringLiteral("center"),
        QStringLiteral("xAxis"),  QStringLiteral("yAxis"),   QStringLiteral("short"),   QStringLiteral("decimals")};
    return keys;
}

QJsonObject chartKeyValues(const ChartSpec& chart) {
    QJsonObject object = encodeChartSpec(chart);
    // A value JSON cannot hold (NaN) makes the whole form unwritable.
    if (!JsonWriter::compact(object))
        return {};
    return object;
}

std::optional<ChartSpec> chartFromKeyValues(const QJsonObject& keyValues) {
    if (!JsonWriter::compact(keyValues))
        return std::nullopt;
    Result<ChartSpec> chart = decodeChartSpec(keyValues);
    if (!chart)
        return std::nullopt;
    return *chart;
}

ChartSpec applyingLook(const ChartSpec& chart, const std::optional<ChartSpec>& change, const QStringList& cleared,
                       bool layoutPermission) {
    QJsonObject values = chartKeyValues(chart);
    if (change) {
        const QJsonObject changed = chartKeyValues(*change);
        // A change can only set keys: one it lacks is left as it was. That is why removals need
        // the separate cleared list.
        for (auto it = changed.begin(); it != changed.end(); ++it) {
            if (isOpen(it.key(), layoutPermission))
                values.insert(it.key(), it.value());
        }
    }
    // Runs after the change is set, so a key named in both ends up removed.
    for (const QString& entry : cleared) {
        if (!entry.startsWith(QLatin1String("chart.")))
            continue;
        // Skips the 6 characters of "chart.", so "chart.legend" gives "legend".
        const QString key = entry.mid(6);
        if (isOpen(key, layoutPermission))
            values.remove(key);
    }
    return chartFromKeyValues(values).value_or(chart);
}

std::pair<std::optional<ChartSpec>, QStringList> lookChange(const ChartSpec& base, const ChartSpec& edited,
                                                            bool layoutPermission) {
    const QJsonObject before = chartKeyValues(base);
    const QJsonObject after = chartKeyValues(edited);
    QJsonObject changes;
    QStringList entries;
    for (const QString& key : sortedKeys(before, after)) {
        if (!isOpen(key, layoutPermission))
            continue;
        const bool inBefore = before.contains(key);
        const bool inAfter = after.contains(key);
        if (inBefore && inAfter && before.value(key) == after.value(key))
            continue;
        // A new or different value is recorded as a change; a key the edited chart lacks becomes
        // an entry. If decimals goes from 1 to 2, the change holds 2; if it is gone, the entries
        // hold "chart.decimals".
        if (inAfter)
            changes.insert(key, after.value(key));
        else
            entries << QStringLiteral("chart.") + key;
    }
    std::optional<ChartSpec> change;
    if (!changes.isEmpty())
        change = chartFromKeyValues(changes);
    return {change, entries};
}

ChartSpec takingLookKeys(const ChartSpec& chart, const ChartSpec& other, bool layoutPermission) {
    QJsonObject values = chartKeyValues(chart);
    const QJsonObject taken = chartKeyValues(other);
    // Walks the keys of both sides, so that keys only the other chart has are added and keys only
    // this one has are removed. Unlike in applyingLook, absence in the other chart counts as a
    // removal.
    for (const QString& key : sortedKeys(values, taken)) {
        if (!isOpen(key, layoutPermission))
            continue;
        if (taken.contains(key))
            values.insert(key, taken.value(key));
        else
            values.remove(key);
    }
    // An unreadable result returns the whole original chart, never a partly merged one.
    return chartFromKeyValues(values).value_or(chart);
}

}  // namespace document
