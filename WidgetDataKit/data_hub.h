// The configured data sources in their fixed order, with what every load shares: the timeline
// policy for redraw instants, the time limit of one source load and an optional receiver of
// diagnostic lines. Gives a draw its data as one snapshot of every source, as samples, or
// through a loading that serves the draw source by source; also the access states, access
// requests and page actions.
#pragma once

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_loading.h"
#include "WidgetDataKit/data_snapshot.h"
#include "WidgetDataKit/source_result.h"
#include "WidgetDataKit/timeline_policy.h"
#include "WidgetDataKit/widget_action.h"
#include "WidgetDataKit/widget_data_authorization.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One source's current access state, as the data-access page lists it.
struct SourceAuthorization {
    QString key;
    QString title;
    WidgetDataAuthorization authorization = WidgetDataAuthorization::notDetermined;

    friend bool operator==(const SourceAuthorization&, const SourceAuthorization&) = default;
};

class WidgetDataHub {
public:
    // Two sources with one key, or a key that is not [a-z][A-Za-z0-9]*, stop the program: the
    // sources are fixed in code.
    WidgetDataHub(QList<AnyWidgetDataSource> sources, TimelinePolicy timeline,
                  ContinuousClock::Duration loadTimeout, WidgetDataDiagnostics diagnostics = {});

    const QList<AnyWidgetDataSource>& sources() const { return sources_; }
    // Turns the sources' moments into a snapshot's redraw instants.
    TimelinePolicy timeline;
    // The time limit of one source load.
    ContinuousClock::Duration loadTimeout;
    // Gets a line for every failed load and every entry that could not be encoded.
    WidgetDataDiagnostics diagnostics;

    QStringList keys() const;
    std::optional<AnyWidgetDataSource> source(const QString& key) const;
    // Only the sources with the given keys, in the hub's order; unknown keys are ignored.
    WidgetDataHub restricted(const QStringList& keys) const;
    // The source with the same key replaced in place; an unknown key changes nothing.
    WidgetDataHub replacing(const AnyWidgetDataSource& source) const;
    // Every source's notification names in order, each at its first occurrence.
    QStringList changeNotifications() const;

    // One record per source in order, asked one after the other.
    QCoro::Task<QList<SourceAuthorization>> authorizations() const;
    // None when no source has the key.
    QCoro::Task<std::optional<WidgetDataAuthorization>> requestAuthorization(QString key) const;
    // False when the action names no configured source; the source's failure is passed on.
    QCoro::Task<Result<bool>> perform(WidgetAction action, WidgetDataContext context,
                                      CancellationToken token = {}) const;

    // Every source's whole load, side by side; cancelling the token cancels the loads.
    QCoro::Task<WidgetDataSnapshot> snapshot(WidgetDataContext context, CancellationToken token = {}) const;
    // Every source's configured sample.
    WidgetDataSnapshot sampleSnapshot(const WidgetDataContext& context) const;
    // A loading for one draw; when not lazily, every source's whole load starts at once.
    std::shared_ptr<WidgetDataLoading> loading(const WidgetDataContext& context, bool lazily) const;

    // One source's whole payload for a draw: the access check, then the load under the time
    // limit. Never fails; every failure becomes the result.
    QCoro::Task<SourceResult> loadWhole(AnyWidgetDataSource source, WidgetDataContext context,
                                        CancellationToken token = {}) const;
    // Some parts of a source that loads by parts, folded into the previous payload.
    QCoro::Task<SourceResult> loadPartial(AnyWidgetDataSource source, QSet<QString> parts,
                                          std::optional<SourceResult> previous,
                                          WidgetDataContext context, CancellationToken token = {}) const;
    SourceResult sampleResult(const AnyWidgetDataSource& source, const WidgetDataContext& context) const;
    WidgetDataSnapshot compose(const QList<SourceResult>& results, const WidgetDataContext& context) const;

private:
    QList<AnyWidgetDataSource> sources_;
};
