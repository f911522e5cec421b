#include "WidgetDataKit/data_snapshot.h"

#include "platform/foundation/json_writer.h"

#include <QJsonObject>

namespace {

// The entries of one composition, with the written per-source fingerprints.
struct Entries {
    QMap<QString, SourceResult> results;
    QJsonObject json;
    QJsonObject comparable;
    QMap<QString, QString> fingerprints;
};

void put(Entries& entries, const SourceResult& result) {
    entries.results.insert(result.key, result);
    entries.json.insert(result.key, result.json());
    entries.comparable.insert(result.key, result.comparableJson());
}

// Keeps the source out of the page data: its entry becomes a failed one saying why.
void keepOut(Entries& entries, const QString& key, const QString& reason,
             const WidgetDataDiagnostics& diagnostics) {
    if (diagnostics) diagnostics(QStringLiteral("could not encode widget data: %1: %2").arg(key, reason));
    const SourceResult failed = SourceResult::failed(key, reason);
    put(entries, failed);
    const auto written = JsonWriter::compact(failed.comparableJson());
    entries.fingerprints.insert(key, written ? QString::fromUtf8(*written) : QString());
}

}  // namespace

WidgetDataSnapshot composeWidgetDataSnapshot(const QList<SourceResult>& results,
                                             const WidgetDataContext& context,
                                             const TimelinePolicy& timeline,
                                             const WidgetDataDiagnostics& diagnostics) {
    Entries entries;
    for (const SourceResult& result : results) put(entries, result);

    // Each comparable entry alone; one that cannot be written keeps its source out.
    const QStringList keys = entries.results.keys();
    for (const QString& key : keys) {
        const auto written = JsonWriter::compact(entries.comparable.value(key));
        if (written)
            entries.fingerprints.insert(key, QString::fromUtf8(*written));
        else
            keepOut(entries, key, written.error().message, diagnostics);
    }

    WidgetDataSnapshot snapshot;
    auto json = JsonWriter::compact(entries.json);
    if (!json) {
        // Find the entries that cannot be written and keep only those out.
        for (const QString& key : keys) {
            const auto entry = JsonWriter::compact(entries.json.value(key));
            if (!entry) keepOut(entries, key, entry.error().message, diagnostics);
        }
        json = JsonWriter::compact(entries.json);
    }
    const auto fingerprint = JsonWriter::compact(entries.comparable);
    if (json && fingerprint) {
        snapshot.json = QString::fromUtf8(*json);
        snapshot.fingerprint = QString::fromUtf8(*fingerprint);
        snapshot.fingerprints = entries.fingerprints;
    } else if (diagnostics) {
        // Status and error entries always encode, so this is not reached in practice.
        diagnostics(QStringLiteral("could not encode widget data: %1")
                        .arg(json ? fingerprint.error().message : json.error().message));
    }

    QList<Instant> sourceMoments;
    for (const SourceResult& result : std::as_const(entries.results)) {
        sourceMoments.append(result.moments);
        snapshot.statuses.insert(result.key, result.status);
        if (result.error) snapshot.errors.insert(result.key, *result.error);
    }
    snapshot.moments = timeline.moments(context.now, context.calendar, sourceMoments);
    return snapshot;
}
