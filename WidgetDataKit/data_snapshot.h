// The page data of one draw, composed from the results of its sources: the W.data text, the
// fingerprints that change detection compares, the redraw instants, and every source's status
// and error.
#pragma once

#include "WidgetDataKit/source_result.h"
#include "WidgetDataKit/timeline_policy.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataKit/widget_data_status.h"
#include "platform/foundation/instant.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

struct WidgetDataSnapshot {
    // W.data: source key -> entry, keys sorted at every level, "/" unescaped.
    QString json = QStringLiteral("{}");
    // The same object written from the comparable forms.
    QString fingerprint = QStringLiteral("{}");
    // Each source's comparable entry alone.
    QMap<QString, QString> fingerprints;
    // When pages drawn from this snapshot must be drawn again; now first.
    QList<Instant> moments;
    QMap<QString, WidgetDataStatus> statuses;
    // The error text of every failed source.
    QMap<QString, QString> errors;

    // The fingerprint of just the data a page read: one line per source read whole, one per
    // part read (with the source's status and error), sorted, joined by "\n". Order and
    // repetitions of the paths do not matter.
    QString fingerprintOf(const QStringList& paths) const;
    QString fingerprintOf(const QSet<QString>& paths) const;

    friend bool operator==(const WidgetDataSnapshot&, const WidgetDataSnapshot&) = default;
};

// Receives one line for every failed load and every entry that could not be encoded.
using WidgetDataDiagnostics = std::function<void(const QString& line)>;

// Composes the results of one draw. A result whose entry cannot be encoded is kept out as a
// failed entry whose error says why; the other sources stay.
WidgetDataSnapshot composeWidgetDataSnapshot(const QList<SourceResult>& results,
                                             const WidgetDataContext& context,
                                             const TimelinePolicy& timeline,
                                             const WidgetDataDiagnostics& diagnostics);
