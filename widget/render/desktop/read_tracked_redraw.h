// The read-tracked redraw: a desktop draw reports the data paths it read; what the snapshot it
// drew from does not hold is loaded and the page drawn again, until every path read is covered.
// With the small pieces of read tracking: the parts map handed to the draw, the field names of a
// source read by parts, and the log text of one source read.
#pragma once

#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AnyWidgetDataSource;
class WidgetDataLoading;
struct DeviceMetrics;
struct WidgetDataSnapshot;
struct WidgetPage;

// Draws the loaded page once more and gives its result.
using PageRedraw = std::function<QCoro::Task<Result<HTMLWidgetRenderer::PageResult>>()>;
// Source key → the part field names of a source read by parts.
using DataPartsMap = QMap<QString, QStringList>;

// How many times the loop loads and draws again before it keeps what it has.
inline constexpr int readTrackedPassLimit = 10;

// The read paths that name a known source. An absent list, or one holding "*", stands for every
// known source.
QSet<QString> knownReadPaths(const std::optional<QStringList>& read, const QSet<QString>& knownKeys);

// Until the last draw's reads are covered by the key set: loads the uncovered paths together with
// the key set through the renderer (giving way to a tap for the job) and draws again. Without
// tracking nothing is loaded. The in-out values end as the last completed pass left them; the
// paths of the last draw join `reads`. A pass limit keeps a page that reads something new at
// every draw from looping: after it, the last result is kept and the render log says so. Fails
// with the redraw's error, or with SteppedAside after setting the renderer's loaded record and,
// unless the shared loading cache still holds the loading, cancelling its loads.
QCoro::Task<Result<HTMLWidgetRenderer::PageResult>> drawUntilReadsCovered(
    HTMLWidgetRenderer::PageResult first, PageRedraw redraw, bool tracking, std::shared_ptr<WidgetDataLoading> loading,
    QSet<QString>& keys, HTMLWidgetRenderer& renderer, WidgetPage page, QString renderKey, QSizeF points,
    ContinuousClock::Duration& dataTime, WidgetDataSnapshot& snapshot, QString& data, QSet<QString>& reads,
    RenderJob job);

// The redraw that builds the page context afresh (no action), reads the job's saved state again
// and draws `data` as it is when the redraw runs, with read tracking on. `data` must outlive the
// operation. The context names `drawVariant` when given, else the job's own variant (a job
// without one may draw its page's first variant while its state keeps the job's name).
PageRedraw pageContextRedraw(HTMLWidgetRenderer& renderer, const RenderJob& job, RenderReason reason, QSizeF points,
                             const DeviceMetrics& metrics, const QString& appearance, Instant renderedAt,
                             DataPartsMap parts, const QString& data,
                             std::optional<QString> drawVariant = std::nullopt);

// The part field names of a source that loads by parts, sorted; none for any other source.
std::optional<QStringList> sortedPartFields(const AnyWidgetDataSource& source);
// For each source of the page's data request that loads by parts, its sorted part field names.
DataPartsMap dataPartsMap(const WidgetPage& page);
// The names other than "status" and "error", in order.
QStringList fieldsWithoutStatus(const QStringList& names);
// "health(steps, sleep) 120ms": the key, its parts in brackets when it has any, and the whole
// milliseconds of its load when known. A key the map lacks gives the key alone.
QString sourceReadText(const QString& key, const DataPartsMap& parts,
                       const QHash<QString, ContinuousClock::Duration>& durations);
