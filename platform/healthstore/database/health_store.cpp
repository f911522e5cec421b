/*
 * Answers queries on a SQLite database of health data and saves batches into it, with its state in
 * a core that running jobs share. A query checks its arguments, passes the core's gate (an error,
 * an empty answer or a read) and then runs on a small pool of reader threads, where a token can
 * interrupt it. Saves are checked first and then run one after another on a single writer thread,
 * each in one transaction that also raises the change counters. The change watch compares those
 * counters and announces the types that moved. Characteristics and imported files are looked up
 * synchronously on the calling thread instead.
 */
#include "platform/healthstore/database/health_store.h"

#include "platform/foundation/worker_pool.h"
#include "platform/healthstore/database/change_watch.h"
#include "platform/healthstore/database/record_rows.h"
#include "platform/healthstore/database/sqlite_connection.h"
#include "platform/healthstore/database/statistics_pass.h"
#include "platform/healthstore/database/store_file.h"
#include "platform/healthstore/model/health_errors.h"

#include <QCoroFuture>
#include <QDir>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <sqlite3.h>
#include <vector>

namespace healthstore {
namespace {

// Both the number of reader threads and the most idle connections kept, so in steady use a worker
// finds a connection already open.
constexpr int readerCount = 4;

// Workers outlive every store: a job may drop the last reference to a store's core.
QThreadPool& readerPool() {
    static QThreadPool* pool = makeWorkerPool(readerCount);
    return *pool;
}

QThreadPool& writerPool() {
    // One thread makes this pool a queue: saves run one at a time, and the core's writer
    // connection needs no lock of its own.
    static QThreadPool* pool = makeWorkerPool(1);
    return *pool;
}

// Kept inside a function so that the string exists whenever it is first asked for, whatever the
// order of static initialisation. While it is empty, the shared store uses the default location.
QString& sharedLocation() {
    static QString location;
    return location;
}

// The switch has no default, so a compiler can point out an enumerator added later without a case;
// the last return covers a value outside the enumeration.
Error forcedError(HealthStore::ForcedError error) {
    switch (error) {
    case HealthStore::ForcedError::authorizationNotDetermined: return errors::authorizationNotDetermined();
    case HealthStore::ForcedError::databaseInaccessible: return errors::databaseInaccessible();
    case HealthStore::ForcedError::noData: return errors::noData();
    case HealthStore::ForcedError::queryFailed: return errors::queryFailed();
    }
    return errors::queryFailed();
}

// Interrupts the running statement of a connection when a token fires, until it is released.
class InterruptOnCancel {
public:
    InterruptOnCancel(const CancellationToken& token, sqlite3* db) : target_(std::make_shared<Target>()) {
        target_->db = db;
        // The callback holds the target through its own shared pointer, so a token that fires
        // while the guard is being destroyed still finds a valid mutex and pointer.
        registration_ = CancellationRegistration(token, [target = target_] {
            const QMutexLocker lock(&target->mutex);
            if (target->db) sqlite3_interrupt(target->db);
        });
    }
    // Clearing the pointer under the mutex waits for an interrupt in progress and makes later ones
    // do nothing. Without it a late cancellation could stop the statement of the next job that
    // borrows the same connection.
    ~InterruptOnCancel() {
        const QMutexLocker lock(&target_->mutex);
        target_->db = nullptr;
    }
    InterruptOnCancel(const InterruptOnCancel&) = delete;
    InterruptOnCancel& operator=(const InterruptOnCancel&) = delete;

private:
    struct Target {
        QMutex mutex;
        sqlite3* db = nullptr;
    };
    std::shared_ptr<Target> target_;
    CancellationRegistration registration_;
};

}  // namespace

// Held through shared pointers by the store and by the jobs and coroutines it starts, so a job
// still running when the store is destroyed keeps valid connections and settings. The path, the
// state and the writer are set in the store's constructor, the grants lock themselves, and the
// fields below the mutex are read and changed under it.
struct HealthStore::Core {
    QString path;
    StoreFile::State state = StoreFile::State::unavailable;
    SqliteConnection writer;  // used on the writer worker only
    HealthGrants grants;

    mutable QMutex mutex;
    // Open read-only connections that nobody is using. A borrowed one is moved out of the list, so
    // two threads can't hold the same connection.
    std::vector<SqliteConnection> idleReaders;
    AccessPrompt prompt;
    std::optional<ForcedError> forced;
    std::optional<QString> forcedType;
    bool forcedRequestStatusError = false;
    std::chrono::milliseconds latency{0};
    std::function<void(qint64)> rowHook;
    QHash<QString, int> answered;

    // Takes the connection given back last, or opens a new one when none is idle. The open runs
    // after the lock is dropped, so a slow one holds up nobody else. Nothing waits for a
    // connection to come free: the caller gets one or the error of opening it.
    Result<SqliteConnection> takeReader() {
        {
            const QMutexLocker lock(&mutex);
            if (!idleReaders.empty()) {
                SqliteConnection reader = std::move(idleReaders.back());
                idleReaders.pop_back();
                return reader;
            }
        }
        return openConnection(path, SqliteConnection::Mode::readOnly);
    }
    void giveBack(SqliteConnection reader) {
        const QMutexLocker lock(&mutex);
        // Synchronous lookups borrow beside the reader threads, so more than four connections can
        // be out at once. With four workers and one characteristic read, five come back: four are
        // kept and the fifth is dropped.
        if (int(idleReaders.size()) < readerCount) idleReaders.push_back(std::move(reader));
    }
    void countAnswer(const QString& kind) {
        const QMutexLocker lock(&mutex);
        ++answered[kind];
    }
    std::chrono::milliseconds addedLatency() const {
        const QMutexLocker lock(&mutex);
        return latency;
    }
    // Answers a copy, so a job can call the hook for each row without holding the lock, and a hook
    // that changes the store's test settings doesn't deadlock.
    std::function<void(qint64)> rowHookForTesting() const {
        const QMutexLocker lock(&mutex);
        return rowHook;
    }

    // The forced error, the grant, or whether the type's data may be read (false: answer none).
    Result<bool> readGate(const QString& type) const {
        {
            const QMutexLocker lock(&mutex);
            // A forced error without a type meets every gated query, one with a type only the
            // queries gated on that type. It is looked at first, so a test gets it even when the
            // database is unavailable or nothing has been granted.
            if (forced && (!forcedType || *forcedType == type)) return failure(forcedError(*forced));
        }
        if (state != StoreFile::State::ready) return failure(errors::databaseInaccessible());
        const std::optional<HealthAccess> access = grants.access();
        // The switch must be set and this very type asked. A type never asked is an error even
        // while the switch says authorized, because the user hasn't seen it in a prompt.
        if (!access || !grants.wasAsked(type)) return failure(errors::authorizationNotDetermined());
        // A denial is not an error: callers turn false into an empty answer, which looks the same
        // as having no data.
        return *access == HealthAccess::authorized;
    }
};

namespace {

// Runs `work` with a read-only connection on a reader worker; a cancelled token interrupts the
// running statement and the answer is the cancellation error. Callers make the future in a
// statement of its own: lambdas inside a co_await expression are destroyed twice by this compiler.
template <typename T, typename Work>
QFuture<Result<T>> onReader(std::shared_ptr<HealthStore::Core> core, CancellationToken token, Work work) {
    // The job copies the core's shared pointer, so the connections and the lock stay valid until
    // it ends, whatever happens to the store meanwhile.
    return QtConcurrent::run(&readerPool(), [core, token, work = std::move(work)]() -> Result<T> {
        // Sleeps in slices of 5 ms so that a cancellation or a changed latency is noticed during
        // the wait. A latency of 12 ms sleeps at 0, 5 and 10 and so takes about 15 ms; a latency
        // of 0 skips the loop.
        for (auto waited = std::chrono::milliseconds(0); waited < core->addedLatency() && !token.isCancelled();
             waited += std::chrono::milliseconds(5))
            QThread::msleep(5);
        // Checked before a connection is borrowed, so a query cancelled while it was queued costs
        // no database work.
        if (token.isCancelled()) return failure(cancellationError());
        Result<SqliteConnection> reader = core->takeReader();
        if (!reader) return failure(reader.error());
        // The lambda bounds the life of the interrupt guard: it is released before the connection
        // goes back to the idle list, where another job may take it at once.
        Result<T> answer = [&] {
            const InterruptOnCancel interrupt(token, reader->handle());
            return work(*reader);
        }();
        // Given back after a failed or interrupted read too, since an interrupt ends the running
        // statement and not the connection.
        core->giveBack(std::move(*reader));
        // An interrupted statement ends with an SQLite error of its own. This check replaces that
        // error, and an answer that was finished just before the token fired, with the one
        // cancellation error callers look for.
        if (token.isCancelled()) return failure(cancellationError());
        return answer;
    });
}

// Refuses a type that is not a known quantity type, even when no unit was asked for, and a unit
// that the type's canonical unit can't be converted to. Later steps rely on this and look up the
// type's info without testing it again.
Result<void> checkUnit(const std::optional<Unit>& unit, const QString& type) {
    const std::optional<QuantityTypeInfo> info = quantityTypeInfo(type);
    if (!info) return failure(errors::invalidArgument(QStringLiteral("Unknown quantity type “%1”.").arg(type)));
    if (unit && !unit->converts(*Unit::fromString(info->canonicalUnit)))
        return failure(errors::invalidArgument(unitMismatchSentence(unit->unitString(), type)));
    return {};
}

// Converts a canonical value to the query's unit.
std::function<double(double)> converter(const std::optional<Unit>& unit, const QString& type) {
    // No unit asked means that values are answered in the canonical unit, as stored.
    if (!unit) return [](double value) { return value; };
    const Unit canonical = *Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
    // Both the info lookup above and this conversion are dereferenced without a test. That holds
    // only because the queries run checkUnit first, so a new caller must do the same.
    return [canonical, target = *unit](double value) { return *canonical.convert(value, target); };
}

Result<void> checkOptions(const QString& type, StatisticsOptions options) {
    const std::optional<QuantityTypeInfo> info = quantityTypeInfo(type);
    if (!info) return failure(errors::invalidArgument(QStringLiteral("Unknown quantity type “%1”.").arg(type)));
    const bool cumulative = info->aggregation == Aggregation::cumulative;
    const StatisticsOptions discrete = StatisticsOptions(StatisticsOption::discreteAverage) |
                                       StatisticsOption::discreteMin | StatisticsOption::discreteMax;
    // A cumulative type takes the sum and nothing else. A discrete type takes at least one of
    // average, minimum and maximum and no other option: average with minimum fits, average with
    // the sum doesn't, and neither does an empty set.
    const bool fits = cumulative ? options == StatisticsOptions(StatisticsOption::cumulativeSum)
                                 : (options & discrete) && !(options & ~discrete);
    if (!fits)
        return failure(errors::invalidArgument(
            QStringLiteral("These statistics don't fit %1, whose values are %2.")
                .arg(type, cumulative ? QStringLiteral("cumulative") : QStringLiteral("discrete"))));
    return {};
}

// Builds the query text for either sample table. The table name goes into the text directly, as it
// can't be a bound parameter, and so must be one of the constants passed in this file; the values
// are bound later by bindQuery.
QByteArray sampleSql(const char* table, const SampleQuery& query) {
    const QString order = query.sort.key == SampleSort::Key::start ? QStringLiteral("start_time") : QStringLiteral("end_time");
    const QString direction = query.sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // The id follows in the same direction to order rows with equal times. Without it a limit
    // could cut such a group at a different row from one run to the next. Sorting by end, latest
    // first, gives ORDER BY end_time DESC, id DESC.
    return (QStringLiteral("SELECT start_time, end_time, value, source FROM %1 WHERE type = :type").arg(QLatin1String(table)) +
            predicateSql(query.predicate) + QStringLiteral(" ORDER BY ") + order + direction + QStringLiteral(", id") +
            direction + QStringLiteral(" LIMIT :limit"))
        .toUtf8();
}

// Binds by position, in the order the parameters first appear in the text: the type, the start if
// there is one, the end if there is one, then the limit. With only an end, the end is 2 and the
// limit 3; with both bounds the limit is 4. A change to the order in predicateSql or in the query
// text has to be made here as well.
void bindQuery(SqliteStatement& statement, const QString& type, const SamplePredicate& predicate, std::optional<int> limit,
               const QByteArray& sql) {
    int index = 1;
    statement.bind(index++, type);
    if (predicate.start) statement.bind(index++, predicate.start->secondsSince1970);
    if (predicate.end) statement.bind(index++, predicate.end->secondsSince1970);
    // The statistics pass has no limit in its text, so nothing is bound for it. For the sample
    // queries a missing limit becomes -1, which SQLite takes as no limit.
    if (sql.contains(":limit")) statement.bind(index++, qint64(limit.value_or(-1)));
}

using RowHook = std::function<void(qint64)>;

// Runs a sample query to its end and lets `make` turn each row into a sample; the two sample types
// differ only in the table and in `make`. Either all the matching rows are answered or an error,
// never the part read so far.
template <typename Sample, typename MakeSample>
Result<QList<Sample>> readSamples(const SqliteConnection& connection, const char* table, const SampleQuery& query,
                                  const RowHook& rowHook, MakeSample make) {
    const QByteArray sql = sampleSql(table, query);
    SqliteStatement statement(connection, sql.constData());
    if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
    bindQuery(statement, query.type, query.predicate, query.limit, sql);
    QList<Sample> samples;
    int code = SQLITE_ROW;
    while ((code = statement.step()) == SQLITE_ROW) {
        samples.append(make(statement));
        // Called on the reader thread with the number of rows read so far, the first call with 1.
        if (rowHook) rowHook(samples.size());
    }
    // The loop ends on any code other than a row. Only SQLITE_DONE means that the rows ran out; an
    // interrupt or a busy or damaged database ends it here with its error.
    if (code != SQLITE_DONE) return failure(errors::fromSqlite(code));
    return samples;
}

// Feeds the matching rows of a quantity type, by start, to `add`; false from `add` stops with a
// refused-argument error.
template <typename Add>
Result<void> passOverRows(const SqliteConnection& connection, const QString& type, const SamplePredicate& predicate,
                          const RowHook& rowHook, Add add) {
    // Rows are handed on one at a time and not collected, so a long history doesn't have to fit in
    // memory. The order by start lets the receiver count on start times that never go back.
    const QByteArray sql =
        (QStringLiteral("SELECT start_time, end_time, value FROM quantity_samples WHERE type = :type") +
         predicateSql(predicate) + QStringLiteral(" ORDER BY start_time"))
            .toUtf8();
    SqliteStatement statement(connection, sql.constData());
    if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
    bindQuery(statement, type, predicate, std::nullopt, sql);
    int code = SQLITE_ROW;
    for (qint64 rows = 1; (code = statement.step()) == SQLITE_ROW; ++rows) {
        // The columns are start, end and value, in the order of the SELECT. The value is still in
        // the canonical unit; conversion waits until the statistics are finished.
        if (!add(statement.doubleAt(0), statement.doubleAt(1), statement.doubleAt(2)))
            return failure(errors::invalidArgument(QStringLiteral("The calendar can't make the collection's intervals.")));
        if (rowHook) rowHook(rows);
    }
    if (code != SQLITE_DONE) return failure(errors::fromSqlite(code));
    return {};
}

Statistics converted(Statistics statistics, const std::function<double(double)>& convert) {
    // Only the fields that were computed are converted; an absent one stays absent and doesn't
    // turn into a converted zero.
    for (std::optional<double>* field : {&statistics.sum, &statistics.average, &statistics.minimum, &statistics.maximum})
        if (*field) **field = convert(**field);
    return statistics;
}

// No limit is allowed, but 0 and negative ones are refused. A caller's -1 would otherwise reach
// SQLite and mean no limit at all, the value that bindQuery uses for a missing one.
Result<void> checkLimit(const std::optional<int>& limit) {
    if (limit && *limit <= 0) return failure(errors::invalidArgument(QStringLiteral("A sample limit must be above 0.")));
    return {};
}

}  // namespace

// Counts a query as answered when it ends, however it ends.
class AnswerCount {
public:
    AnswerCount(std::shared_ptr<HealthStore::Core> core, QString kind) : core_(std::move(core)), kind_(std::move(kind)) {}
    // The queries keep this object as a local of their coroutine, so each early co_return counts
    // once, just like a finished read, and a refused argument counts as an answer.
    ~AnswerCount() { core_->countAnswer(kind_); }
    AnswerCount(const AnswerCount&) = delete;
    AnswerCount& operator=(const AnswerCount&) = delete;

private:
    // Its own reference, since the store may be gone by the time the query ends.
    std::shared_ptr<HealthStore::Core> core_;
    QString kind_;
};

HealthStore::HealthStore(const QString& path, QObject* parent) : QObject(parent), core_(std::make_shared<Core>()) {
    // Made absolute once, so that connections opened later and the change watch use the same file
    // even if the working directory changes.
    core_->path = QDir(path).absolutePath();
    StoreFile file = StoreFile::prepare(core_->path);
    core_->state = file.state;
    core_->writer = std::move(file.writer);
    // Without a usable database there is nothing to watch. The store still exists: gated queries
    // and saves then answer that the database is inaccessible, while the grants go on working.
    if (core_->state != StoreFile::State::ready) return;
    // No job has the writer yet, so the counters are read on it here, before anything can commit.
    const Result<ChangeWatch::Counters> known = readCounters(core_->writer);
    // If the counters couldn't be read, the watch starts from none. Types missing there count as
    // 0, so the first comparison announces each type whose counter isn't 0: an announcement too
    // many rather than one missed.
    watch_ = new ChangeWatch(core_->path, known.value_or(ChangeWatch::Counters()),
                             [core = core_] {
                                 // Goes through a reader connection like any query, but past the
                                 // gate, as the counters are needed whatever the user has allowed.
                                 // The lambda holds the core and not the store.
                                 return onReader<ChangeWatch::Counters>(
                                     core, CancellationToken(), [](const SqliteConnection& connection) { return readCounters(connection); });
                             },
                             this);
    connect(watch_, &ChangeWatch::changed, this, &HealthStore::changed);
}

HealthStore::~HealthStore() = default;

QString HealthStore::defaultLocation() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("widget-designer/HealthStore/health.sqlite"));
}

HealthStore& HealthStore::shared() {
    // Made at the first call and never deleted, so no query can meet a store that is being torn
    // down when the process exits. The grants are attached before anyone else can get the store.
    static HealthStore* store = [] {
        auto* made = new HealthStore(sharedLocation().isEmpty() ? defaultLocation() : sharedLocation());
        made->keepGrantsIn(AccessGrants::application(), DefaultsStore::application());
        return made;
    }();
    return *store;
}

// Has to come before the first call of shared(); the store made there keeps the location it
// started with.
void HealthStore::setSharedLocation(const QString& path) { sharedLocation() = path; }

QString HealthStore::path() const { return core_->path; }

bool HealthStore::isAvailable() const { return core_->state == StoreFile::State::ready; }

void HealthStore::keepGrantsIn(AccessGrants grants, DefaultsStore defaults) {
    core_->grants.keepIn(std::move(grants), std::move(defaults));
}

void HealthStore::setAccessPrompt(AccessPrompt prompt) {
    const QMutexLocker lock(&core_->mutex);
    core_->prompt = std::move(prompt);
}

std::optional<HealthAccess> HealthStore::authorizationStatus() const { return core_->grants.access(); }

void HealthStore::setAuthorizationStatus(HealthAccess access) { core_->grants.setAccess(access, true); }

// Marks every registered type as asked, like the lasting setter, but this call itself writes
// nothing to the grants or the defaults.
void HealthStore::setAuthorizationStatusForRun(HealthAccess access) { core_->grants.setAccess(access, false); }

QCoro::Task<RequestStatusAnswer> HealthStore::requestStatus(QList<ObjectType> types) {
    const std::shared_ptr<Core> core = core_;
    // Counted at the start, as nothing here waits for the database.
    core->countAnswer(QStringLiteral("requestStatus"));
    {
        const QMutexLocker lock(&core->mutex);
        // The lock ends with this block and isn't held for the grants, which have their own.
        if (core->forcedRequestStatusError) co_return RequestStatusAnswer{RequestStatus::unknown, errors::queryFailed()};
    }
    co_return RequestStatusAnswer{core->grants.requestStatus(types), std::nullopt};
}

// Asks the user at most once for the switch. Success means only that asking went through, not that
// access was given; that shows in authorizationStatus or in the answers to later queries.
QCoro::Task<Result<void>> HealthStore::requestAuthorization(QList<ObjectType> types) {
    const std::shared_ptr<Core> core = core_;
    // The switch already answers for all health data, so new types are only marked as asked and no
    // prompt appears. Without the mark, readGate would go on refusing them as not determined.
    if (core->grants.access()) {
        core->grants.markAsked(types);
        co_return Result<void>();
    }
    AccessPrompt prompt;
    {
        const QMutexLocker lock(&core->mutex);
        // Copied out so that the lock isn't held while the prompt runs: it may stay open for long,
        // and its code may call the store again.
        prompt = core->prompt;
    }
    // With no prompt set nobody can be asked. Nothing is recorded, so the types can still be asked
    // later.
    if (!prompt) co_return Result<void>();
    const std::optional<HealthAccess> answer = co_await prompt(types);
    // No answer, as from a prompt closed without a choice, leaves the switch and the asked types
    // as they were.
    if (answer) core->grants.recordAnswer(*answer, types);
    co_return Result<void>();
}

// The path that the other queries follow too: check the arguments, pass the gate, then read on a
// worker. Arguments come first, so a malformed query fails the same way whatever the user has
// allowed.
QCoro::Task<Result<QList<QuantitySample>>> HealthStore::quantitySamples(SampleQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("samples"));
    if (auto unit = checkUnit(query.unit, query.type); !unit) co_return failure(unit.error());
    if (auto limit = checkLimit(query.limit); !limit) co_return failure(limit.error());
    const Result<bool> gate = core->readGate(query.type);
    if (!gate) co_return failure(gate.error());
    // Denied access looks like an empty history.
    if (!*gate) co_return QList<QuantitySample>();
    // Made after checkUnit has passed, which the converter depends on.
    const auto convert = converter(query.unit, query.type);
    // The job gets its own copies of the query, the converter and the hook, so it reads nothing
    // from this coroutine's frame while it runs on another thread.
    auto answer = onReader<QList<QuantitySample>>(core, token, [query, convert, hook = core->rowHookForTesting()](
                                                                         const SqliteConnection& connection) {
        return readSamples<QuantitySample>(connection, "quantity_samples", query, hook, [&](const SqliteStatement& row) {
            // The column numbers follow the SELECT in sampleSql: start, end, value, source.
            return QuantitySample{query.type, Instant{row.doubleAt(0)}, Instant{row.doubleAt(1)}, convert(row.doubleAt(2)),
                                  row.textAt(3)};
        });
    });
    co_return co_await answer;
}

QCoro::Task<Result<QList<CategorySample>>> HealthStore::categorySamples(SampleQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("samples"));
    const std::optional<ObjectType> type = ObjectType::named(query.type);
    // checkUnit can't serve here, as category types have no unit; the registry of types tells
    // whether the name is known and of the right kind. A quantity type is refused as well.
    if (!type || type->kind != ObjectKind::category)
        co_return failure(errors::invalidArgument(QStringLiteral("Unknown category type “%1”.").arg(query.type)));
    if (auto limit = checkLimit(query.limit); !limit) co_return failure(limit.error());
    const Result<bool> gate = core->readGate(query.type);
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return QList<CategorySample>();
    auto answer = onReader<QList<CategorySample>>(core, token, [query, hook = core->rowHookForTesting()](
                                                                         const SqliteConnection& connection) {
        return readSamples<CategorySample>(connection, "category_samples", query, hook, [&](const SqliteStatement& row) {
            // Shares the SELECT of the quantity samples, but the value is read as an integer code
            // and not converted.
            return CategorySample{query.type, Instant{row.doubleAt(0)}, Instant{row.doubleAt(1)}, row.integerAt(2),
                                  row.textAt(3)};
        });
    });
    co_return co_await answer;
}

// Gives one result for the whole window. None can mean that reading is denied or that the pass had
// nothing to report, and the caller can't tell the two apart.
QCoro::Task<Result<std::optional<Statistics>>> HealthStore::statistics(StatisticsQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("statistics"));
    if (auto unit = checkUnit(query.unit, query.type); !unit) co_return failure(unit.error());
    if (auto options = checkOptions(query.type, query.options); !options) co_return failure(options.error());
    const Result<bool> gate = core->readGate(query.type);
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return std::optional<Statistics>();
    const auto convert = converter(query.unit, query.type);
    auto answer = onReader<std::optional<Statistics>>(
        core, token,
        [query, convert, hook = core->rowHookForTesting()](const SqliteConnection& connection) -> Result<std::optional<Statistics>> {
            WindowStatistics window(query.type, query.predicate, query.options);
            const Result<void> passed = passOverRows(connection, query.type, query.predicate, hook, [&](double start, double end, double value) {
                window.add(start, end, value);
                // A single window takes any row, so the pass is never stopped from here and the
                // calendar error can't arise.
                return true;
            });
            if (!passed) return failure(passed.error());
            const std::optional<Statistics> statistics = window.finish();
            if (!statistics) return std::optional<Statistics>();
            // Conversion comes last and touches at most four numbers, not each row.
            return std::optional<Statistics>(converted(*statistics, convert));
        });
    co_return co_await answer;
}

// Like statistics, but with one result for each interval of the collection, the intervals being
// laid out from the anchor by the step in the query's calendar.
QCoro::Task<Result<QList<Statistics>>> HealthStore::statisticsCollection(CollectionQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("statisticsCollection"));
    // Refers to the coroutine's own copy of the query, which lives as long as the coroutine; the
    // job below captures a copy of its own.
    const StatisticsQuery& statistics = query.statistics;
    if (auto unit = checkUnit(statistics.unit, statistics.type); !unit) co_return failure(unit.error());
    if (auto options = checkOptions(statistics.type, statistics.options); !options) co_return failure(options.error());
    // An infinite or NaN anchor or an invalid step can't lay out intervals, so both are refused
    // before any row is read.
    if (!query.step.isValid() || !std::isfinite(query.anchor.secondsSince1970))
        co_return failure(errors::invalidArgument(QStringLiteral("A collection needs a finite anchor and a positive step.")));
    const Result<bool> gate = core->readGate(statistics.type);
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return QList<Statistics>();
    const auto convert = converter(statistics.unit, statistics.type);
    // The lookup can't come back empty here, because checkUnit has accepted the type.
    const bool cumulative = quantityTypeInfo(statistics.type)->aggregation == Aggregation::cumulative;
    auto answer = onReader<QList<Statistics>>(
        core, token,
        [query, convert, cumulative, hook = core->rowHookForTesting()](const SqliteConnection& connection) -> Result<QList<Statistics>> {
            const StatisticsQuery& asked = query.statistics;
            CollectionStatistics collection(asked.type, asked.predicate, cumulative, asked.options, query.anchor, query.step,
                                            query.calendar);
            const Result<void> passed = passOverRows(connection, asked.type, asked.predicate, hook, [&](double start, double end, double value) {
                // The collection can refuse a row when its calendar can't make the interval for
                // it. That stops the pass and becomes the refused-argument error of passOverRows.
                return collection.add(start, end, value);
            });
            if (!passed) return failure(passed.error());
            QList<Statistics> intervals = collection.finish();
            for (Statistics& interval : intervals) interval = converted(interval, convert);
            return intervals;
        });
    co_return co_await answer;
}

// Answers the units that are stored for the types asked. A type without a stored unit is missing
// from the answer, so callers need a fallback of their own.
QCoro::Task<Result<QHash<QString, Unit>>> HealthStore::preferredUnits(QList<ObjectType> types, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("preferredUnits"));
    QStringList readable;
    // Each type goes through the gate before anything is read, so one type that isn't a quantity
    // or was never asked fails the whole query. Denied types are left out without an error.
    for (const ObjectType& type : types) {
        if (type.kind != ObjectKind::quantity)
            co_return failure(errors::invalidArgument(QStringLiteral("Only quantity types have units, not “%1”.").arg(type.identifier)));
        const Result<bool> gate = core->readGate(type.identifier);
        if (!gate) co_return failure(gate.error());
        if (*gate) readable.append(type.identifier);
    }
    // Covers an empty list of types as well, and saves the trip to a worker.
    if (readable.isEmpty()) co_return QHash<QString, Unit>();
    auto answer = onReader<QHash<QString, Unit>>(
        core, token, [readable](const SqliteConnection& connection) -> Result<QHash<QString, Unit>> {
            SqliteStatement statement(connection, "SELECT unit FROM preferred_units WHERE type = ?");
            if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
            QHash<QString, Unit> units;
            for (const QString& type : readable) {
                // One prepared statement serves all the types; it has to be reset before a new
                // value can be bound and the next step run.
                statement.reset();
                statement.bind(1, type);
                const int code = statement.step();
                if (code == SQLITE_ROW) {
                    // A stored unit that can't be parsed is treated like one that isn't stored, so
                    // one bad row doesn't fail the other types.
                    if (const std::optional<Unit> unit = Unit::fromString(statement.textAt(0))) units.insert(type, *unit);
                } else if (code != SQLITE_DONE) {
                    return failure(errors::fromSqlite(code));
                }
            }
            return units;
        });
    co_return co_await answer;
}

QCoro::Task<Result<QList<Workout>>> HealthStore::workouts(WorkoutQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("workouts"));
    if (auto limit = checkLimit(query.limit); !limit) co_return failure(limit.error());
    const Result<bool> gate = core->readGate(QLatin1String(ObjectType::workoutIdentifier));
    if (!gate) co_return failure(gate.error());
    // No list of activity types asks for workouts of every kind, while an empty list can match
    // none and is answered without a read. The gate comes first, so an empty list still gets the
    // error when workouts were never asked.
    if (!*gate || (query.activityTypes && query.activityTypes->isEmpty())) co_return QList<Workout>();
    auto answer = onReader<QList<Workout>>(core, token, [query](const SqliteConnection& connection) {
        return readWorkouts(connection, WorkoutFilter{query.predicate, query.activityTypes}, query.sort.key == SampleSort::Key::end,
                            query.sort.ascending, query.limit);
    });
    co_return co_await answer;
}

QCoro::Task<Result<QList<WorkoutListing>>> HealthStore::workoutListing(WorkoutListingQuery query, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("workouts"));
    // The sums map a quantity type to the unit its total is wanted in. All pairs are checked
    // before the read, so the first unit that doesn't fit fails the whole listing.
    for (auto it = query.sums.begin(); it != query.sums.end(); ++it)
        if (auto unit = checkUnit(it.value(), it.key()); !unit) co_return failure(unit.error());
    const Result<bool> gate = core->readGate(QLatin1String(ObjectType::workoutIdentifier));
    if (!gate) co_return failure(gate.error());
    if (!*gate || (query.activityTypes && query.activityTypes->isEmpty())) co_return QList<WorkoutListing>();
    auto answer = onReader<QList<WorkoutListing>>(core, token, [query](const SqliteConnection& connection) {
        return readWorkoutListing(connection, WorkoutFilter{query.predicate, query.activityTypes}, query.sums);
    });
    co_return co_await answer;
}

QCoro::Task<Result<QList<RouteSample>>> HealthStore::routeSamples(QString workoutUUID, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("routes"));
    // Routes are a type of their own: having asked for workouts isn't enough to read them. The
    // locations of a route below pass the same gate.
    const Result<bool> gate = core->readGate(QLatin1String(ObjectType::workoutRouteIdentifier));
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return QList<RouteSample>();
    auto answer = onReader<QList<RouteSample>>(core, token, [workoutUUID](const SqliteConnection& connection) {
        return readRouteSamples(connection, workoutUUID);
    });
    co_return co_await answer;
}

QCoro::Task<Result<QList<RouteLocation>>> HealthStore::routeLocations(QString routeUUID, CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("routes"));
    const Result<bool> gate = core->readGate(QLatin1String(ObjectType::workoutRouteIdentifier));
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return QList<RouteLocation>();
    auto answer = onReader<QList<RouteLocation>>(core, token, [routeUUID](const SqliteConnection& connection) {
        return readRouteLocations(connection, routeUUID);
    });
    co_return co_await answer;
}

QCoro::Task<Result<QList<ActivitySummary>>> HealthStore::activitySummaries(DayComponents first, DayComponents last,
                                                                           CancellationToken token) {
    const std::shared_ptr<Core> core = core_;
    const AnswerCount counted(core, QStringLiteral("activitySummaries"));
    // An invalid day is refused here, before the gate, so it isn't mistaken for a range without
    // summaries.
    if (!first.isValid() || !last.isValid())
        co_return failure(errors::invalidArgument(QStringLiteral("Activity summaries are asked between two valid days.")));
    const Result<bool> gate = core->readGate(QLatin1String(ObjectType::activitySummaryIdentifier));
    if (!gate) co_return failure(gate.error());
    if (!*gate) co_return QList<ActivitySummary>();
    auto answer = onReader<QList<ActivitySummary>>(core, token, [first, last](const SqliteConnection& connection) {
        return readActivitySummaries(connection, first, last);
    });
    co_return co_await answer;
}

namespace {

// The stored row of a characteristic through the gate; none when not set or not to be read.
Result<std::optional<CharacteristicRow>> characteristicRow(HealthStore::Core& core, const QString& type) {
    // Runs on the calling thread and blocks it for the read; there is no worker, no token and no
    // added latency. It borrows from the same idle connections as the reader jobs.
    core.countAnswer(QStringLiteral("characteristics"));
    const Result<bool> gate = core.readGate(type);
    if (!gate) return failure(gate.error());
    if (!*gate) return std::optional<CharacteristicRow>();
    Result<SqliteConnection> reader = core.takeReader();
    if (!reader) return failure(reader.error());
    Result<std::optional<CharacteristicRow>> row = readCharacteristic(*reader, type);
    // Given back before the result is looked at, so a failed read doesn't lose the connection.
    core.giveBack(std::move(*reader));
    return row;
}

}  // namespace

Result<std::optional<DayComponents>> HealthStore::dateOfBirth() const {
    const Result<std::optional<CharacteristicRow>> row = characteristicRow(*core_, QLatin1String(characteristic::dateOfBirth));
    if (!row) return failure(row.error());
    // None when the row is missing, when it holds no day, or when reading is denied.
    return *row ? (*row)->day : std::nullopt;
}

Result<qint64> HealthStore::characteristicCode(const QString& identifier) const {
    // Refused before the gate and before counting, so an unknown identifier doesn't show up among
    // the answered queries.
    if (!characteristic::isCoded(identifier))
        return failure(errors::invalidArgument(QStringLiteral("Unknown characteristic “%1”.").arg(identifier)));
    const Result<std::optional<CharacteristicRow>> row = characteristicRow(*core_, identifier);
    if (!row) return failure(row.error());
    // Missing row, missing code and denied access all become the same not-set code, so callers
    // need no separate case for them.
    return *row && (*row)->code ? *(*row)->code : characteristic::notSet;
}

namespace {

// Checks the whole batch before a transaction is opened and stops at the first thing refused, so a
// bad sample at the end of a long list costs no database work and leaves no trace.
Result<void> checkBatch(const Batch& batch) {
    for (const QuantitySample& sample : batch.quantitySamples)
        if (auto checked = checkSample(sample); !checked) return checked;
    for (const CategorySample& sample : batch.categorySamples)
        if (auto checked = checkSample(sample); !checked) return checked;
    for (auto it = batch.preferredUnits.begin(); it != batch.preferredUnits.end(); ++it) {
        const std::optional<Unit> unit = Unit::fromString(it.value());
        if (!unit) return failure(errors::invalidArgument(QStringLiteral("Unknown unit “%1”.").arg(it.value())));
        // The unit must exist and also fit its type: a unit of length for a type counted in
        // another dimension is refused here, as is a type that isn't a known quantity.
        if (auto fits = checkUnit(unit, it.key()); !fits) return fits;
    }
    for (const Workout& workout : batch.workouts)
        if (auto checked = checkWorkout(workout); !checked) return checked;
    for (const WorkoutRoute& route : batch.routes)
        if (auto checked = checkRoute(route); !checked) return checked;
    for (const ActivitySummary& summary : batch.activitySummaries)
        if (!summary.day.isValid()) return failure(errors::invalidArgument(QStringLiteral("An activity summary needs a valid day.")));
    if (batch.characteristics.dateOfBirth && !batch.characteristics.dateOfBirth->isValid())
        return failure(errors::invalidArgument(QStringLiteral("The date of birth isn't a valid day.")));
    for (auto it = batch.characteristics.codes.begin(); it != batch.characteristics.codes.end(); ++it)
        if (!characteristic::isCoded(it.key()))
            return failure(errors::invalidArgument(QStringLiteral("Unknown characteristic “%1”.").arg(it.key())));
    return {};
}

// Inserts the samples into their table; SQLITE_DONE, or the code of the failing row.
template <typename Sample>
int insertSamples(const SqliteConnection& writer, const char* table, const QList<Sample>& samples, const QString& origin) {
    // Works for both sample tables, which share these columns. The origin is stored with each row,
    // so that a later save from the same origin can find the rows and replace them.
    const QByteArray sql = QByteArray("INSERT INTO ") + table +
                           " (type, start_time, end_time, value, source, origin) VALUES (?, ?, ?, ?, ?, ?)";
    SqliteStatement insert(writer, sql.constData());
    for (const Sample& sample : samples) {
        // The statement is prepared once for the whole list and reset for each row. An empty list
        // never enters the loop and answers SQLITE_DONE, which counts as success.
        insert.reset();
        insert.bind(1, sample.type);
        insert.bind(2, sample.start.secondsSince1970);
        insert.bind(3, sample.end.secondsSince1970);
        insert.bind(4, sample.value);
        insert.bind(5, sample.sourceName);
        insert.bind(6, origin);
        if (const int code = insert.step(); code != SQLITE_DONE) return code;
    }
    return SQLITE_DONE;
}

// Called inside the transaction of the data it describes, so a file is recorded as imported only
// if its rows were committed too. A record that clashes with the new one is replaced. SQLITE_DONE
// means success.
int rememberFile(const SqliteConnection& writer, const ImportedFile& file) {
    SqliteStatement insert(writer, "INSERT OR REPLACE INTO imported_files (origin, name, sha256, size, modified, state)"
                                   " VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, file.origin);
    insert.bind(2, file.name);
    insert.bind(3, file.sha256);
    insert.bind(4, file.size);
    insert.bind(5, file.modified);
    insert.bind(6, file.state);
    return insert.step();
}

// Replaces everything the origin wrote before with the batch, in one transaction: readers see the
// old rows or the new ones, never a mix. An empty batch therefore removes the origin's data. Runs
// on the writer thread.
Result<SaveCounts> writeBatch(const SqliteConnection& writer, const Batch& batch, const QString& origin,
                              const std::optional<ImportedFile>& file) {
    // For failures after BEGIN only. The rollback undoes the deletes as well, so the origin keeps
    // its old data, and the connection is ready for the next save.
    const auto fail = [&writer](int code) {
        writer.execute("ROLLBACK");
        return failure(errors::fromSqlite(code));
    };
    // IMMEDIATE takes the write lock at once, so a clash with another process shows here, before
    // any work. If it fails no transaction is open and nothing has to be rolled back.
    if (const int code = writer.execute("BEGIN IMMEDIATE"); code != SQLITE_OK) return failure(errors::fromSqlite(code));
    // Both what the origin held and what it brings change.
    Result<QSet<QString>> changed = typesWrittenBy(writer, origin);
    if (!changed) {
        writer.execute("ROLLBACK");
        return failure(changed.error());
    }
    // The old types had to be read before the deletes below, as the rows are gone afterwards. If
    // an origin held type A and now brings type B, the counters of both rise, and listeners for A
    // learn that their rows vanished.
    changed->unite(typesOf(batch));
    for (const char* sql : {"DELETE FROM quantity_samples WHERE origin = ?", "DELETE FROM category_samples WHERE origin = ?",
                            "DELETE FROM preferred_units WHERE origin = ?"}) {
        SqliteStatement remove(writer, sql);
        remove.bind(1, origin);
        if (const int code = remove.step(); code != SQLITE_DONE) return fail(code);
    }
    if (const int code = insertSamples(writer, "quantity_samples", batch.quantitySamples, origin); code != SQLITE_DONE)
        return fail(code);
    if (const int code = insertSamples(writer, "category_samples", batch.categorySamples, origin); code != SQLITE_DONE)
        return fail(code);
    {
        // The deletes above removed only this origin's units. OR REPLACE also takes over a row
        // that would otherwise break a unique key of the table and fail the batch.
        SqliteStatement insert(writer, "INSERT OR REPLACE INTO preferred_units (type, unit, origin) VALUES (?, ?, ?)");
        for (auto it = batch.preferredUnits.begin(); it != batch.preferredUnits.end(); ++it) {
            insert.reset();
            insert.bind(1, it.key());
            insert.bind(2, it.value());
            insert.bind(3, origin);
            if (const int code = insert.step(); code != SQLITE_DONE) return fail(code);
        }
    }
    if (const int code = replaceRecords(writer, batch, origin); code != SQLITE_DONE) return fail(code);
    // In the same transaction as the rows, so whoever sees a counter move can already read the
    // data behind it.
    if (const int code = raiseCounters(writer, *changed); code != SQLITE_DONE) return fail(code);
    if (file)
        if (const int code = rememberFile(writer, *file); code != SQLITE_DONE) return fail(code);
    // A commit can fail too, for example when the database is busy; the batch is then rolled back
    // like after any other failure.
    if (const int code = writer.execute("COMMIT"); code != SQLITE_OK) return fail(code);
    // The counts tell what the batch brought, not how many rows it replaced. The date of birth is
    // kept apart from the codes and adds one: three codes and a date of birth count as 4.
    const Characteristics& characteristics = batch.characteristics;
    return SaveCounts{batch.quantitySamples.size(),
                      batch.categorySamples.size(),
                      batch.preferredUnits.size(),
                      batch.workouts.size(),
                      batch.routes.size(),
                      batch.activitySummaries.size(),
                      characteristics.codes.size() + (characteristics.dateOfBirth ? 1 : 0)};
}

// Replaces each window's rows; the types it removed or brings change.
Result<SaveCounts> writeWindows(const SqliteConnection& writer, const QList<SampleWindow>& windows, const ImportedFile& file) {
    // As in writeBatch, one failure undoes all the windows, including those already written.
    const auto fail = [&writer](int code) {
        writer.execute("ROLLBACK");
        return failure(errors::fromSqlite(code));
    };
    if (const int code = writer.execute("BEGIN IMMEDIATE"); code != SQLITE_OK) return failure(errors::fromSqlite(code));
    QSet<QString> changed;
    SaveCounts counts;
    // Each window clears its span of its own origin and leaves the origin's other rows alone. Both
    // ends belong to the span, and windows are handled in list order: for one origin, a window
    // from 100 to 200 after one from 0 to 100 also removes what the first wrote at 100.
    for (const SampleWindow& window : windows) {
        {
            // Notes the types before the delete, while their rows can still be found. The block
            // ends this statement before the table it reads is changed.
            SqliteStatement removed(writer, "SELECT DISTINCT type FROM quantity_samples"
                                            " WHERE origin = ? AND start_time >= ? AND start_time <= ?");
            removed.bind(1, window.origin);
            removed.bind(2, window.from.secondsSince1970);
            removed.bind(3, window.to.secondsSince1970);
            int code = SQLITE_ROW;
            while ((code = removed.step()) == SQLITE_ROW) changed.insert(removed.textAt(0));
            if (code != SQLITE_DONE) return fail(code);
        }
        SqliteStatement remove(writer, "DELETE FROM quantity_samples WHERE origin = ? AND start_time >= ? AND start_time <= ?");
        remove.bind(1, window.origin);
        remove.bind(2, window.from.secondsSince1970);
        remove.bind(3, window.to.secondsSince1970);
        if (const int code = remove.step(); code != SQLITE_DONE) return fail(code);
        if (const int code = insertSamples(writer, "quantity_samples", window.samples, window.origin); code != SQLITE_DONE)
            return fail(code);
        for (const QuantitySample& sample : window.samples) changed.insert(sample.type);
        counts.quantitySamples += window.samples.size();
    }
    // Raised once after all the windows, so a type found in several of them is handled once, as
    // the set holds it once.
    if (const int code = raiseCounters(writer, changed); code != SQLITE_DONE) return fail(code);
    if (const int code = rememberFile(writer, file); code != SQLITE_DONE) return fail(code);
    if (const int code = writer.execute("COMMIT"); code != SQLITE_OK) return fail(code);
    return counts;
}

}  // namespace

QCoro::Task<Result<SaveCounts>> HealthStore::save(Batch batch, QString origin) {
    return write(std::move(batch), std::move(origin), std::nullopt);
}

QCoro::Task<Result<SaveCounts>> HealthStore::save(Batch batch, ImportedFile file) {
    // Copied before the file is moved into the call, which would otherwise leave nothing to read
    // the origin from.
    QString origin = file.origin;
    return write(std::move(batch), std::move(origin), std::move(file));
}

// Common end of both batch saves; the file is recorded only when one is given. The access grants
// play no part in writing, only in reading.
QCoro::Task<Result<SaveCounts>> HealthStore::write(Batch batch, QString origin, std::optional<ImportedFile> file) {
    const std::shared_ptr<Core> core = core_;
    if (core->state != StoreFile::State::ready) co_return failure(errors::databaseInaccessible());
    if (auto checked = checkBatch(batch); !checked) co_return failure(checked.error());
    // The batch is moved into the job, which may be large, and the core goes along so that the
    // writer outlives the store if need be.
    auto future = QtConcurrent::run(&writerPool(), [core, batch = std::move(batch), origin = std::move(origin),
                                                    file = std::move(file)] { return writeBatch(core->writer, batch, origin, file); });
    // Taken before the wait, because the store may be destroyed during it and its members can't be
    // touched afterwards. The guarded pointer turns null when the watch goes with the store.
    const QPointer<ChangeWatch> watch = watch_;
    Result<SaveCounts> saved = co_await future;
    // Opens the watch's window for comparing directly, without waiting for a file signal. Signals
    // from the same commit fall into the open window, so the types are still announced together.
    if (saved && watch) watch->check();
    co_return saved;
}

QCoro::Task<Result<SaveCounts>> HealthStore::save(QList<SampleWindow> windows, ImportedFile file) {
    const std::shared_ptr<Core> core = core_;
    if (core->state != StoreFile::State::ready) co_return failure(errors::databaseInaccessible());
    // The samples are checked in all the windows before the job starts, so a refused one leaves
    // the database as it was.
    for (const SampleWindow& window : windows)
        for (const QuantitySample& sample : window.samples)
            if (auto checked = checkSample(sample); !checked) co_return failure(checked.error());
    auto future = QtConcurrent::run(&writerPool(), [core, windows = std::move(windows), file = std::move(file)] {
        return writeWindows(core->writer, windows, file);
    });
    // The same guard as in write: after the wait only locals are used.
    const QPointer<ChangeWatch> watch = watch_;
    Result<SaveCounts> saved = co_await future;
    if (saved && watch) watch->check();
    co_return saved;
}

namespace {

// The imported file of the first row the statement answers, its one parameter bound to `key`.
Result<std::optional<ImportedFile>> readImportedFile(HealthStore::Core& core, const char* sql, const QString& key) {
    // Reads on the calling thread, like the characteristics, with a borrowed connection.
    Result<SqliteConnection> reader = core.takeReader();
    if (!reader) return failure(reader.error());
    std::optional<ImportedFile> file;
    int code = SQLITE_DONE;
    {
        SqliteStatement select(*reader, sql);
        select.bind(1, key);
        // Only the first row is taken. The columns must come in the order origin, name, sha256,
        // size, modified, state, which both callers' SELECTs follow.
        code = select.step();
        if (code == SQLITE_ROW)
            file = ImportedFile{select.textAt(0), select.textAt(1), select.textAt(2),
                                select.integerAt(3), select.doubleAt(4), select.textAt(5)};
    }
    // The block above has ended the statement by now; it mustn't outlive the loan, since another
    // thread may use the connection next.
    core.giveBack(std::move(*reader));
    // Finding no row is a normal answer, none, and not an error; any other code is a failed read.
    if (code != SQLITE_ROW && code != SQLITE_DONE) return failure(errors::fromSqlite(code));
    return file;
}

}  // namespace

Result<std::optional<ImportedFile>> HealthStore::importedFile(const QString& origin) const {
    // Needs only a ready database. Import records aren't health data, so the grants aren't asked
    // and the call isn't counted as a query.
    if (core_->state != StoreFile::State::ready) return failure(errors::databaseInaccessible());
    return readImportedFile(*core_, "SELECT origin, name, sha256, size, modified, state FROM imported_files WHERE origin = ?", origin);
}

Result<std::optional<ImportedFile>> HealthStore::importedFileWithHash(const QString& sha256) const {
    if (core_->state != StoreFile::State::ready) return failure(errors::databaseInaccessible());
    // Finds a file by its contents, whatever its origin or name. If several records share the
    // hash, which of them is answered is left open.
    return readImportedFile(*core_,
                            "SELECT origin, name, sha256, size, modified, state FROM imported_files WHERE sha256 = ? LIMIT 1",
                            sha256);
}

// Takes effect at the next pass through readGate; queries already past it are not touched. No
// error lifts the forcing, and no type makes it hold for every type.
void HealthStore::setForcedErrorForTesting(std::optional<ForcedError> error, std::optional<QString> type) {
    const QMutexLocker lock(&core_->mutex);
    core_->forced = error;
    core_->forcedType = std::move(type);
}

// Touches requestStatus alone, which doesn't go through readGate and so isn't reached by the
// forced error above.
void HealthStore::setForcedRequestStatusErrorForTesting(bool forced) {
    const QMutexLocker lock(&core_->mutex);
    core_->forcedRequestStatusError = forced;
}

// Applies to reader jobs, also to those already waiting, as they read the latency again in each
// slice. The synchronous lookups don't wait.
void HealthStore::setAddedLatencyForTesting(std::chrono::milliseconds latency) {
    const QMutexLocker lock(&core_->mutex);
    core_->latency = latency;
}

// Sample and statistics queries copy the hook when they start their job, so a change reaches later
// queries only. It runs on a reader thread, where a test can hold a query in the middle of its
// rows.
void HealthStore::setRowHookForTesting(std::function<void(qint64)> hook) {
    const QMutexLocker lock(&core_->mutex);
    core_->rowHook = std::move(hook);
}

// A copy of the counts by kind. Quantity and category samples share one kind, as do workouts with
// their listing and route samples with route locations.
QHash<QString, int> HealthStore::answeredQueriesForTesting() const {
    const QMutexLocker lock(&core_->mutex);
    return core_->answered;
}

}  // namespace healthstore
