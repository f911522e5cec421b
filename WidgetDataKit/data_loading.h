// The loads of one draw, shared by every snapshot taken from it: each source is loaded whole at
// most once, sources that load by parts are loaded part by part on demand (each part load
// building on the one before), and every result that has arrived is kept with the time its
// load took, so a later snapshot includes it without loading again.
#pragma once

#include "WidgetDataKit/data_snapshot.h"
#include "WidgetDataKit/source_result.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/shared_result.h"

#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class WidgetDataLoading : public std::enable_shared_from_this<WidgetDataLoading> {
public:
    // How one source is loaded. Both operations always finish with a result; failures, time-outs
    // and missing access come back as results whose status is not ok.
    struct Reader {
        // None: the source does not load by parts. Otherwise its part maps, whose entries can be
        // named one by one ("series.steps").
        std::optional<QSet<QString>> maps;
        std::function<QCoro::Task<SourceResult>(CancellationToken)> whole;
        // Loads the named parts; an earlier result, when given, takes the new parts in.
        std::function<QCoro::Task<SourceResult>(QSet<QString>, std::optional<SourceResult>,
                                                CancellationToken)>
            parts;
    };
    using Make = std::function<WidgetDataSnapshot(const QList<SourceResult>&)>;

    // A snapshot with the data names it holds: source keys loaded whole, and "key.part" for
    // each part of a source loaded by parts.
    struct LoadedSnapshot {
        WidgetDataSnapshot snapshot;
        QSet<QString> loaded;
    };

    static std::shared_ptr<WidgetDataLoading> create(QHash<QString, Reader> readers, Make make);

    QSet<QString> keys() const;
    // How long each source's latest completed load took.
    QHash<QString, ContinuousClock::Duration> durations() const;
    // Cancels every whole load and the latest part load of each source; what has arrived stays.
    void cancel();
    // Whether the requested data names already cover the path, so no further snapshot is needed.
    bool covers(const QSet<QString>& requested, const QString& path) const;

    // Every source, each as a whole.
    QCoro::Task<WidgetDataSnapshot> snapshot();
    // Loads what the paths need and answers the snapshot of everything that has arrived.
    QCoro::Task<LoadedSnapshot> snapshot(QStringList paths);

    // Starts the whole load of every source at once (a loading that is not lazy).
    void startWholeLoads();

private:
    struct Task {
        SharedResult<SourceResult> result;
        CancellationToken token;
    };
    struct PartialLoad {
        QSet<QString> parts;
        Task task;
    };
    struct Arrived {
        SourceResult result;
        std::optional<QSet<QString>> parts;  // none: a whole result
    };
    struct Started {
        std::optional<Task> task;
        std::optional<QSet<QString>> parts;
    };
    using Operation = std::function<QCoro::Task<SourceResult>(CancellationToken)>;
    // A load decided under the lock and started once it is released.
    struct PendingStart {
        QString key;
        ContinuousClock::Duration start;
        Operation operation;
        std::optional<QSet<QString>> parts;
        Task task;
    };

    WidgetDataLoading(QHash<QString, Reader> readers, Make make);

    std::optional<std::pair<QString, std::optional<QString>>> sourceAndPart(const QString& path) const;
    // Get-or-start of one source's load; the caller holds the lock and starts `pending` after.
    Started loadTask(const QString& key, const std::optional<QSet<QString>>& parts,
                     QList<PendingStart>& pending);
    static QSet<QString> missingParts(const QSet<QString>& asked,
                                      const std::optional<QSet<QString>>& earlier);
    static Operation chainedParts(std::optional<PartialLoad> earlier, Reader reader,
                                  QSet<QString> missing, QSet<QString> parts);
    void start(QList<PendingStart> pending);
    static QCoro::Task<void> runLoad(std::shared_ptr<WidgetDataLoading> self, PendingStart load);
    void mergeArrived(QHash<QString, Arrived>& results) const;

    const QHash<QString, Reader> readers_;
    const Make make_;
    mutable QMutex lock_;
    QHash<QString, Task> whole_;
    QHash<QString, PartialLoad> partial_;
    QHash<QString, Arrived> arrived_;
    QHash<QString, ContinuousClock::Duration> took_;
};
