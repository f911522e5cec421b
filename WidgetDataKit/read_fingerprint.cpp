// The fingerprint of exactly the data a page read during its draw: it changes when something
// the page read changes, and only then.
#include "WidgetDataKit/data_snapshot.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace {

// A read path cut at its first inner dot; without a part, the path stands for the whole key.
struct SplitPath {
    QString key;
    std::optional<QString> part;
};

// Leading dots are skipped; the key runs to the next "."; the part is everything after it.
std::optional<SplitPath> splitOnce(const QString& path) {
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == QLatin1Char('.')) ++start;
    if (start == path.size()) return std::nullopt;
    const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
    if (dot < 0) return SplitPath{path.mid(start), std::nullopt};
    // ".a.b.c" gives the key "a" and the part "b.c"; "a." leaves an empty part and so counts as
    // the whole key "a".
    const QString part = path.mid(dot + 1);
    return SplitPath{path.mid(start, dot - start),
                     part.isEmpty() ? std::nullopt : std::optional<QString>(part)};
}

// The member at the part's path; array elements are never entered.
std::optional<QJsonValue> walk(const std::optional<QJsonObject>& object, const QString& part) {
    if (!object) return std::nullopt;
    QJsonValue current = *object;
    // Empty pieces are skipped, so "b..c" walks like "b.c", and a part made only of dots gives the
    // whole object.
    for (const QString& piece : part.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (!current.isObject()) return std::nullopt;
        const QJsonObject members = current.toObject();
        const auto member = members.constFind(piece);
        if (member == members.constEnd()) return std::nullopt;
        current = *member;
    }
    return current;
}

// A missing member and a value that cannot be written both give empty text, so a fingerprint does
// not tell them apart.
QString valueText(const std::optional<QJsonValue>& value) {
    if (!value) return {};
    const auto written = JsonWriter::compactEscapingSlashes(*value);
    return written ? QString::fromUtf8(*written) : QString();
}

}  // namespace

// Sorts the paths into whole keys and parts of keys, then writes one "path=value" line for each.
// The sets drop repeated paths, and paths without a key, such as "" or "..", add no line.
QString WidgetDataSnapshot::fingerprintOf(const QStringList& paths) const {
    QSet<QString> wholeKeys;
    QMap<QString, QSet<QString>> partSets;
    for (const QString& path : paths) {
        const auto split = splitOnce(path);
        if (!split) continue;
        if (split->part)
            partSets[split->key].insert(*split->part);
        else
            wholeKeys.insert(split->key);
    }

    QStringList lines;
    for (const QString& key : std::as_const(wholeKeys))
        lines.append(key + QLatin1Char('=') + fingerprints.value(key));

    for (auto it = partSets.cbegin(); it != partSets.cend(); ++it) {
        // The whole key's line already covers its parts, so listing them too would add nothing.
        if (wholeKeys.contains(it.key())) continue;
        std::optional<QJsonObject> object;
        const auto text = fingerprints.constFind(it.key());
        // A key that is missing, or whose text is not a JSON object, leaves the object empty; its
        // parts then still get lines, with nothing after the "=".
        if (text != fingerprints.constEnd()) {
            const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
            if (document.isObject()) object = document.object();
        }
        QSet<QString> parts = it.value();
        // These two count for every key read in parts, so a change of either shows even when the
        // page read only other members.
        parts.insert(QStringLiteral("status"));
        parts.insert(QStringLiteral("error"));
        for (const QString& part : std::as_const(parts))
            lines.append(it.key() + QLatin1Char('.') + part + QLatin1Char('=') + valueText(walk(object, part)));
    }

    // QSet iterates in no fixed order; without the sort, the same paths and data could give
    // different texts.
    std::sort(lines.begin(), lines.end(), codePointLess);
    return lines.join(QLatin1Char('\n'));
}

// The set's order does not matter here, as the list version sorts its lines.
QString WidgetDataSnapshot::fingerprintOf(const QSet<QString>& paths) const {
    return fingerprintOf(QStringList(paths.cbegin(), paths.cend()));
}
