// The health store: one SQLite database of samples and preferred units, queried on worker
// threads (read-only connections) and written on a worker of its own (one writer connection),
// never on the GUI thread. Reads follow the user's grant (health_grants.h); writes ignore it.
//
// Quantity values are stored in their type's canonical unit and answered in the unit a query
// names (the canonical one when it names none).
//
// Every write raises per-type change counters in its transaction; the store watches its file for
// commits of its own and of other processes and announces the changed types on its thread.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "platform/foundation/widget_calendar.h"
#include "platform/healthstore/database/health_grants.h"
#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/batch.h"
#include "platform/healthstore/model/imported_file.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/sample_predicate.h"
#include "platform/healthstore/model/samples.h"
#include "platform/healthstore/model/statistics.h"
#include "platform/healthstore/model/unit.h"
#include "platform/healthstore/model/workout.h"
#include "platform/healthstore/model/workout_route.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace healthstore {

struct SampleSort {
    enum class Key { start, end };
    Key key = Key::start;
    bool ascending = true;
};

struct SampleQuery {
    QString type;
    SamplePredicate predicate;
    SampleSort sort;
    std::optional<int> limit;  // none: every matching sample; otherwise above 0
    std::optional<Unit> unit;  // quantity samples only
};

struct StatisticsQuery {
    QString type;
    SamplePredicate predicate;
    StatisticsOptions options;
    std::optional<Unit> unit;
};

struct CollectionQuery {
    StatisticsQuery statistics;
    Instant anchor;
    IntervalComponents step;
    WidgetCalendar calendar;
};

// Workouts matching the predicate and, when given, any of the activity types (an empty set
// matches none).
struct WorkoutQuery {
    SamplePredicate predicate;
    std::optional<QSet<qint64>> activityTypes;
    SampleSort sort{SampleSort::Key::end, false};
    std::optional<int> limit;  // none: every matching workout; otherwise above 0
};

// Every matching workout, newest end first, with the sums of the named quantity types in the
// units named.
struct WorkoutListingQuery {
    SamplePredicate predicate;
    std::optional<QSet<qint64>> activityTypes;
    QHash<QString, Unit> sums;
};

// Quantity samples an import replaces in part: the rows of `origin` that start from `from` to `to`
// (both included) give way to `samples`; the origin's other rows stay.
struct SampleWindow {
    QString origin;
    Instant from;
    Instant to;
    QList<QuantitySample> samples;
};

struct SaveCounts {
    qsizetype quantitySamples = 0;
    qsizetype categorySamples = 0;
    qsizetype preferredUnits = 0;
    qsizetype workouts = 0;
    qsizetype routes = 0;
    qsizetype activitySummaries = 0;
    qsizetype characteristics = 0;
    friend bool operator==(const SaveCounts&, const SaveCounts&) = default;
};

// A request status and, from the test hook only, an error beside status 0.
struct RequestStatusAnswer {
    RequestStatus status = RequestStatus::unknown;
    std::optional<Error> error;
};

class ChangeWatch;

class HealthStore : public QObject {
    Q_OBJECT
public:
    // Opens (and when needed makes) the database at `path`.
    explicit HealthStore(const QString& path, QObject* parent = nullptr);
    ~HealthStore();
    HealthStore(const HealthStore&) = delete;
    HealthStore& operator=(const HealthStore&) = delete;

    // "<generic data location>/widget-designer/HealthStore/health.sqlite".
    static QString defaultLocation();
    // The application's store, opened on first use at the shared location, keeping its grants in
    // the application's defaults.
    static HealthStore& shared();
    // Another file for the shared store; only before its first use.
    static void setSharedLocation(const QString& path);

    QString path() const;
    // False for a database of a newer schema version, a folder that cannot be made or written,
    // or a file that cannot be opened.
    bool isAvailable() const;

    // Grants.
    void keepGrantsIn(AccessGrants grants, DefaultsStore defaults);
    using AccessPrompt = std::function<QCoro::Task<std::optional<HealthAccess>>(QList<ObjectType>)>;
    // How the application asks the user; none means the user closed it without an answer.
    void setAccessPrompt(AccessPrompt prompt);
    std::optional<HealthAccess> authorizationStatus() const;
    // The data-access page's switch: written back, and every type counts as asked.
    void setAuthorizationStatus(HealthAccess access);
    // The same for this process only.
    void setAuthorizationStatusForRun(HealthAccess access);
    QCoro::Task<RequestStatusAnswer> requestStatus(QList<ObjectType> types);
    // Prompts only while the switch holds no answer; with an answer, marks the types asked.
    QCoro::Task<Result<void>> requestAuthorization(QList<ObjectType> types);

    // Queries: a type never asked fails with error 5; with the switch "denied" they answer no data.
    QCoro::Task<Result<QList<QuantitySample>>> quantitySamples(SampleQuery query, CancellationToken token);
    QCoro::Task<Result<QList<CategorySample>>> categorySamples(SampleQuery query, CancellationToken token);
    // None without matching samples.
    QCoro::Task<Result<std::optional<Statistics>>> statistics(StatisticsQuery query, CancellationToken token);
    // The intervals with samples, in time order.
    QCoro::Task<Result<QList<Statistics>>> statisticsCollection(CollectionQuery query, CancellationToken token);
    // Type identifier → unit, for the types that have one written.
    QCoro::Task<Result<QHash<QString, Unit>>> preferredUnits(QList<ObjectType> types, CancellationToken token);

    // Workouts, sorted and limited as asked.
    QCoro::Task<Result<QList<Workout>>> workouts(WorkoutQuery query, CancellationToken token);
    // Every matching workout without a limit, light: activity type, duration and the named sums.
    QCoro::Task<Result<QList<WorkoutListing>>> workoutListing(WorkoutListingQuery query, CancellationToken token);
    // The route samples of one workout, by start.
    QCoro::Task<Result<QList<RouteSample>>> routeSamples(QString workoutUUID, CancellationToken token);
    // The locations of one route in recorded order.
    QCoro::Task<Result<QList<RouteLocation>>> routeLocations(QString routeUUID, CancellationToken token);
    // The summaries of the days from `first` to `last`, both included, by day.
    QCoro::Task<Result<QList<ActivitySummary>>> activitySummaries(DayComponents first, DayComponents last,
                                                                  CancellationToken token);
    // Characteristics, each asked alone and read at once (one small row). Not set: none for the
    // date of birth, code 0 for the others; the same under the switch "denied".
    Result<std::optional<DayComponents>> dateOfBirth() const;
    Result<qint64> characteristicCode(const QString& identifier) const;

    // Writes the batch in one transaction, every row tagged with `origin`; what the origin wrote
    // before is replaced.
    QCoro::Task<Result<SaveCounts>> save(Batch batch, QString origin);
    // The same for an imported file, remembered in the same transaction under its origin.
    QCoro::Task<Result<SaveCounts>> save(Batch batch, ImportedFile file);
    // Writes the windows and remembers the file in one transaction.
    QCoro::Task<Result<SaveCounts>> save(QList<SampleWindow> windows, ImportedFile file);
    // The imported file of an origin, or the one whose content has the hash; none when the store
    // has none. Read at once on the calling thread, whatever the grants.
    Result<std::optional<ImportedFile>> importedFile(const QString& origin) const;
    Result<std::optional<ImportedFile>> importedFileWithHash(const QString& sha256) const;

    // Test hooks.
    enum class ForcedError { authorizationNotDetermined, databaseInaccessible, noData, queryFailed };
    // Every query (or only those of `type`) fails with the error; none clears it.
    void setForcedErrorForTesting(std::optional<ForcedError> error, std::optional<QString> type = std::nullopt);
    // The request status answers 0 with an error.
    void setForcedRequestStatusErrorForTesting(bool forced);
    // Each query waits this long on its worker before it runs.
    void setAddedLatencyForTesting(std::chrono::milliseconds latency);
    // Called on the worker after each row a query reads, with the count read so far.
    void setRowHookForTesting(std::function<void(qint64)> hook);
    // Answered queries by kind: "samples", "statistics", "statisticsCollection", "preferredUnits",
    // "requestStatus".
    QHash<QString, int> answeredQueriesForTesting() const;

    struct Core;

Q_SIGNALS:
    // The types whose data changed, by this store or another process, gathered over about 200 ms.
    void changed(QSet<QString> identifiers);

private:
    QCoro::Task<Result<SaveCounts>> write(Batch batch, QString origin, std::optional<ImportedFile> file);

    std::shared_ptr<Core> core_;
    ChangeWatch* watch_ = nullptr;
};

}  // namespace healthstore
