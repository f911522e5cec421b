/*
 * Builds a draw's JSON and its fingerprint from the source results, encoding each source
 * separately so that one bad payload cannot spoil the rest. Each result is written twice, in full
 * for the page and in comparable form for the fingerprints, and the pieces are joined in key
 * order. Statuses, errors and moments are gathered only afterwards, so they reflect any result
 * that encoding turned into a failure.
 */
#include "WidgetDataKit/data_snapshot.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/text.h"

#include <algorithm>


namespace {

QByteArray written(const QJsonObject& entry, QString* problem) {
    const Result<QByteArray> bytes = JsonWriter::compact(entry);
    if (bytes) return *bytes;
    // Keeps the first problem when both forms of a result fail to encode.
    if (problem->isEmpty()) *problem = bytes.error().message;
    return {};
}

// The object of the written members, keys in the order the writer sorts them: the same bytes
// as writing the whole object at once, with every member written only once.
QByteArray objectOf(const QList<std::pair<QString, QByteArray>>& members) {
    QByteArray object("{");
    for (const auto& [key, member] : members) {
        // A size above one means a member already follows the opening brace, so a comma is due.
        if (object.size() > 1) object.append(',');
        object.append(JsonWriter::quoted(key, JsonWriter::Options{}));
        object.append(':');
        object.append(member);
    }
    object.append('}');
    return object;
}

}  // namespace

WidgetDataSnapshot composeWidgetDataSnapshot(const QList<SourceResult>& results,
                                             const WidgetDataContext& context,
                                             const TimelinePolicy& timeline,
                                             const WidgetDataDiagnostics& diagnostics) {
    // If two results share a key, the later one replaces the earlier.
    QMap<QString, SourceResult> keyed;
    for (const SourceResult& result : results) keyed.insert(result.key, result);
    QStringList keys = keyed.keys();
    // QMap orders strings by UTF-16 unit, which can differ from code point order outside the basic
    // plane, hence the second sort.
    std::sort(keys.begin(), keys.end(), codePointLess);

    WidgetDataSnapshot snapshot;
    QList<std::pair<QString, QByteArray>> entries;
    QList<std::pair<QString, QByteArray>> comparables;
    for (const QString& key : std::as_const(keys)) {
        SourceResult& result = keyed[key];
        QString problem;
        QByteArray entry = written(result.json(), &problem);
        QByteArray comparable = written(result.comparableJson(), &problem);
        if (!problem.isEmpty()) {
            // Only this source is kept out: its entry says why, the others stay.
            if (diagnostics) diagnostics(QStringLiteral("could not encode widget data: %1: %2").arg(key, problem));
            // The reference points into the map, so the loop below also sees the failure.
            result = SourceResult::failed(key, problem);
            entry = written(result.json(), &problem);
            // The failure entry stands in for the comparable form, so the fingerprint covers the
            // failure too.
            comparable = entry;
        }
        entries.append({key, entry});
        comparables.append({key, comparable});
        snapshot.fingerprints.insert(key, QString::fromUtf8(comparable));
    }
    snapshot.json = QString::fromUtf8(objectOf(entries));
    snapshot.fingerprint = QString::fromUtf8(objectOf(comparables));

    QList<Instant> sourceMoments;
    for (const SourceResult& result : std::as_const(keyed)) {
        sourceMoments.append(result.moments);
        snapshot.statuses.insert(result.key, result.status);
        if (result.error) snapshot.errors.insert(result.key, *result.error);
    }
    snapshot.moments = timeline.moments(context.now, context.calendar, sourceMoments);
    return snapshot;
}
