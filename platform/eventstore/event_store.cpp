/*
 * Answers questions about calendars, events and to-dos by asking a list of backends in order on
 * one worker thread. A query first checks the access status on the calling thread, then starts a
 * job that holds its own references to the backends, and awaits the result. Without full access,
 * queries return empty results and the to-do change returns an error. Changes reported by
 * backends, or made through the store, start a short timer that posts a single notification for a
 * whole burst.
 */
#include "platform/eventstore/event_store.h"

#include "platform/defaults/defaults_store.h"
#include "platform/eventstore/evolution_backend.h"
#include "platform/eventstore/file_calendar_backend.h"
#include "platform/foundation/notification_bus.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/worker_pool.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One worker for every store: calendar files are read one after another, off the GUI thread.
QThreadPool& workerPool() {
    // Created on first use and never deleted, so jobs can't meet a pool already destroyed at exit.
    static QThreadPool* pool = makeWorkerPool(1);
    return *pool;
}

// The function runs later on another thread, so its captures must own what they use and must not
// refer to the store.
template <typename Function>
auto onWorker(Function function) {
    return QtConcurrent::run(&workerPool(), std::move(function));
}

}  // namespace

namespace {

// Backends are QObjects of the GUI thread; a worker that drops the last reference hands the
// deletion back to that thread.
std::shared_ptr<EventStoreBackend> sharedBackend(EventStoreBackend* backend) {
    return std::shared_ptr<EventStoreBackend>(backend, [](EventStoreBackend* owned) {
        // Direct deletion is right only on the backend's own thread. Otherwise deleteLater()
        // queues it, which needs that thread's event loop to be running.
        if (owned->thread() == QThread::currentThread()) delete owned;
        else owned->deleteLater();
    });
}

}  // namespace

// The delegated constructor sets up the timer with no backends; this body then adds one file
// backend for the given folder. The backend gets no parent because the shared pointer owns it.
EventStore::EventStore(QString calendarsFolder, QTimeZone floatingZone, QObject* parent)
    : EventStore(QList<EventStoreBackend*>{}, parent) {
    const QString folder = QDir(calendarsFolder).absolutePath();
    (void)makeFolder(folder);
    calendarsFolder_ = folder;
    auto* backend = new FileCalendarBackend(CalendarLayout::privateFolder, {folder}, std::move(floatingZone));
    connect(backend, &EventStoreBackend::changed, this, &EventStore::noteChange);
    backends_.append(sharedBackend(backend));
}

EventStore::EventStore(QList<EventStoreBackend*> backends, QObject* parent) : QObject(parent) {
    coalescing_.setSingleShot(true);
    coalescing_.setInterval(changeCoalescingMilliseconds);
    connect(&coalescing_, &QTimer::timeout, this, &EventStore::announceChange);
    for (EventStoreBackend* backend : backends) {
        // A parent would delete the backend too, so it is detached before the shared pointer takes
        // sole ownership.
        backend->setParent(nullptr);
        // The first private-folder backend supplies the calendars folder; later ones leave it as
        // it is.
        if (auto* files = qobject_cast<FileCalendarBackend*>(backend);
            files && calendarsFolder_.isEmpty() && files->library().layout() == CalendarLayout::privateFolder)
            calendarsFolder_ = files->library().folder();
        connect(backend, &EventStoreBackend::changed, this, &EventStore::noteChange);
        backends_.append(sharedBackend(backend));
    }
}

EventStore::~EventStore() = default;

// Built once on the first call and never destroyed. The order of the list matters: event lists
// follow it, and a lookup by identifier returns the match of the earliest backend.
EventStore& EventStore::shared() {
    static EventStore* store = [] {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        QList<EventStoreBackend*> backends;
        EvolutionBackend::Options evolution;
        // Seconds become whole milliseconds, so 1.5 gives 1500. A missing value, or one outside 0
        // to 60, leaves the option's default in place.
        if (const auto seconds = DefaultsStore::application().number(QString::fromLatin1(firstWaitKey));
            seconds && *seconds >= 0 && *seconds <= 60)
            evolution.firstWait = std::chrono::milliseconds(qRound64(*seconds * 1000));
        backends.append(makeEvolutionBackend(zone, evolution));
        backends.append(new FileCalendarBackend(CalendarLayout::vdir, defaultVdirRoots(), zone));
        (void)makeFolder(defaultCalendarsFolder());
        backends.append(new FileCalendarBackend(CalendarLayout::privateFolder, {defaultCalendarsFolder()}, zone));
        auto* shared = new EventStore(backends);
        // Stored grants are applied before the store is handed out, so the first caller already
        // sees them.
        shared->keepGrantsIn(AccessGrants::application());
        return shared;
    }();
    return *store;
}

QString EventStore::defaultCalendarsFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Calendars"));
}

QStringList EventStore::defaultVdirRoots() {
    return {QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath(QStringLiteral("calendars"))};
}

QString EventStore::calendarsFolder() const { return calendarsFolder_; }

EventStoreAccess EventStore::authorizationStatus(EventStoreEntityType type) const {
    return type == EventStoreEntityType::event ? eventAccess_.load() : reminderAccess_.load();
}

// Changes the status in memory only; requestFullAccess() is what also writes it to the grants.
void EventStore::setAuthorizationStatus(EventStoreEntityType type, EventStoreAccess access) {
    (type == EventStoreEntityType::event ? eventAccess_ : reminderAccess_).store(access);
}

namespace {

QString grantKind(EventStoreEntityType type) {
    return QString::fromLatin1(type == EventStoreEntityType::event ? AccessGrants::calendarKind : AccessGrants::remindersKind);
}

}  // namespace

// A kind with no stored grant, or with text that matches no access value, keeps its current
// status. The grants are moved into the store last, since the loop still reads them.
void EventStore::keepGrantsIn(AccessGrants grants) {
    for (const EventStoreEntityType type : {EventStoreEntityType::event, EventStoreEntityType::reminder}) {
        const std::optional<QString> stored = grants.grant(grantKind(type));
        if (!stored) continue;
        if (const auto access = fromRawValue<EventStoreAccess>(*stored)) setAuthorizationStatus(type, *access);
    }
    grants_ = std::move(grants);
}

void EventStore::setAccessPrompt(AccessPrompt prompt) { prompt_ = std::move(prompt); }

// Without a prompt nothing is asked and the current status is returned. Otherwise the answer
// becomes the status and is stored if keepGrantsIn() was called before.
QCoro::Task<EventStoreAccess> EventStore::requestFullAccess(EventStoreEntityType type) {
    if (!prompt_) co_return authorizationStatus(type);
    // The local copy keeps the callable alive while the coroutine is suspended, even if the store
    // is destroyed or given another prompt.
    const AccessPrompt prompt = prompt_;
    QPointer<EventStore> self(this);
    const EventStoreAccess answer = co_await prompt(type);
    // The store may have been destroyed during the wait, so after it members are reached only
    // through the guarded pointer. The caller still gets the answer, but nothing is recorded.
    if (!self) co_return answer;
    self->setAuthorizationStatus(type, answer);
    if (self->grants_) self->grants_->setGrant(grantKind(type), rawValue(answer));
    co_return self->authorizationStatus(type);
}

QCoro::Task<QList<EventStoreCalendar>> EventStore::calendars(EventStoreEntityType type) {
    if (authorizationStatus(type) != EventStoreAccess::fullAccess) co_return {};
    // Copying the list copies shared pointers, so the backends outlive the store if it goes away
    // while the job runs. The job may then drop the last reference, the case the custom deleter
    // handles.
    auto future = onWorker([backends = backends_, type] {
        QList<EventStoreCalendar> calendars;
        for (const auto& backend : backends)
            for (const EventStoreCalendar& calendar : backend->calendars())
                if (calendar.allows(type)) calendars.append(calendar);
        return calendars;
    });
    // The future is made in its own statement: lambdas inside a co_await expression are
    // destroyed twice by this compiler.
    co_return co_await future;
}

QCoro::Task<std::optional<EventStoreCalendar>> EventStore::calendar(QString calendarIdentifier) {
    // Both statuses are read here and passed as plain values, so a change of access during the job
    // does not alter its answer.
    const bool events = authorizationStatus(EventStoreEntityType::event) == EventStoreAccess::fullAccess;
    const bool reminders = authorizationStatus(EventStoreEntityType::reminder) == EventStoreAccess::fullAccess;
    if (!events && !reminders) co_return std::nullopt;
    auto future = onWorker([backends = backends_, calendarIdentifier, events, reminders]
                                -> std::optional<EventStoreCalendar> {
        for (const auto& backend : backends) {
            for (const EventStoreCalendar& calendar : backend->calendars()) {
                if (calendar.calendarIdentifier != calendarIdentifier) continue;
                // Full access to one kind is enough if the calendar holds that kind. With access
                // to reminders alone, a calendar of events only is passed over and the caller gets
                // none, as for an unknown identifier.
                if ((events && calendar.allowsEvents) || (reminders && calendar.allowsReminders)) return calendar;
            }
        }
        return std::nullopt;
    });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreEvent>> EventStore::events(Instant start, Instant end,
                                                        std::optional<QStringList> calendarIdentifiers) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return {};
    // An empty or reversed window, such as 10:00 to 10:00, holds nothing and starts no job.
    if (!(start < end)) co_return {};
    if (calendarIdentifiers && calendarIdentifiers->isEmpty()) co_return {};
    auto future = onWorker([backends = backends_, start, end, calendarIdentifiers] {
        QList<EventStoreEvent> events;
        for (const auto& backend : backends) {
            // The first backend's list is taken over rather than copied.
            QList<EventStoreEvent> found = backend->events(start, end, calendarIdentifiers);
            // Moving applies as long as nothing has been found, so backends that return nothing
            // cost no copy later either.
            if (events.isEmpty()) events = std::move(found);
            else events.append(std::move(found));
        }
        return events;
    });
    co_return co_await future;
}

QCoro::Task<std::optional<EventStoreEvent>> EventStore::event(QString eventIdentifier) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return std::nullopt;
    // Backends are asked in turn and the first event found ends the job, so later ones are not
    // read.
    auto future = onWorker([backends = backends_, eventIdentifier] -> std::optional<EventStoreEvent> {
        for (const auto& backend : backends)
            if (auto event = backend->event(eventIdentifier)) return event;
        return std::nullopt;
    });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreEvent>> EventStore::eventsWithExternalIdentifier(QString externalIdentifier) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return {};
    auto future = onWorker([backends = backends_, externalIdentifier] {
        QList<EventStoreEvent> events;
        // Unlike event(), this asks every backend and keeps all matches, so the same event held by
        // two of them appears twice.
        for (const auto& backend : backends) events.append(backend->eventsWithExternalIdentifier(externalIdentifier));
        return events;
    });
    co_return co_await future;
}

namespace {

// The to-dos of every backend that the filter keeps, on the worker.
auto remindersOnWorker(QList<std::shared_ptr<EventStoreBackend>> backends,
                       std::optional<QStringList> calendarIdentifiers,
                       std::function<bool(const EventStoreReminder&)> keeps) {
    // The filter is moved into the job and runs on the worker, so it must carry its own data by
    // value.
    return onWorker([backends = std::move(backends), calendarIdentifiers = std::move(calendarIdentifiers),
                     keeps = std::move(keeps)] {
        QList<EventStoreReminder> reminders;
        for (const auto& backend : backends) {
            // The list is a temporary that belongs to this loop, so its elements can be moved out
            // instead of copied.
            for (EventStoreReminder& reminder : backend->reminders(calendarIdentifiers))
                if (keeps(reminder)) reminders.append(std::move(reminder));
        }
        return reminders;
    });
}

}  // namespace

QCoro::Task<QList<EventStoreReminder>> EventStore::reminders(std::optional<QStringList> calendarIdentifiers) {
    if (authorizationStatus(EventStoreEntityType::reminder) != EventStoreAccess::fullAccess) co_return {};
    if (calendarIdentifiers && calendarIdentifiers->isEmpty()) co_return {};
    auto future = remindersOnWorker(backends_, calendarIdentifiers, [](const EventStoreReminder&) { return true; });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreReminder>> EventStore::incompleteReminders(std::optional<Instant> dueBefore,
                                                                        std::optional<QStringList> calendarIdentifiers) {
    if (authorizationStatus(EventStoreEntityType::reminder) != EventStoreAccess::fullAccess) co_return {};
    if (calendarIdentifiers && calendarIdentifiers->isEmpty()) co_return {};
    // With a limit, a to-do without a due date is left out, and so is one due exactly at the
    // limit. Without one, every incomplete to-do is kept, dated or not.
    auto future = remindersOnWorker(backends_, calendarIdentifiers, [dueBefore](const EventStoreReminder& reminder) {
        if (reminder.isCompleted) return false;
        if (!dueBefore) return true;
        return reminder.dueDate && *reminder.dueDate < *dueBefore;
    });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreReminder>> EventStore::completedReminders(Instant start, Instant end,
                                                                       std::optional<QStringList> calendarIdentifiers) {
    if (authorizationStatus(EventStoreEntityType::reminder) != EventStoreAccess::fullAccess) co_return {};
    if (calendarIdentifiers && calendarIdentifiers->isEmpty()) co_return {};
    // The window includes its start and excludes its end: for 10:00 to 11:00, a completion at
    // 10:00 counts and one at 11:00 does not, so adjoining windows never share a to-do. One marked
    // completed without a date is left out.
    auto future = remindersOnWorker(backends_, calendarIdentifiers, [start, end](const EventStoreReminder& reminder) {
        return reminder.isCompleted && reminder.completionDate && !(*reminder.completionDate < start) &&
               *reminder.completionDate < end;
    });
    co_return co_await future;
}

QCoro::Task<std::optional<EventStoreReminder>> EventStore::reminder(QString calendarItemIdentifier) {
    if (authorizationStatus(EventStoreEntityType::reminder) != EventStoreAccess::fullAccess) co_return std::nullopt;
    // There is no direct lookup by identifier, so the to-dos of all calendars are read and
    // filtered. This costs as much as listing them all.
    auto future = remindersOnWorker(backends_, std::nullopt, [calendarItemIdentifier](const EventStoreReminder& reminder) {
        return reminder.calendarItemIdentifier == calendarItemIdentifier;
    });
    const QList<EventStoreReminder> found = co_await future;
    if (found.isEmpty()) co_return std::nullopt;
    // If several to-dos carry the identifier, the one from the earliest backend wins.
    co_return found.first();
}

QCoro::Task<Result<void>> EventStore::setReminderCompleted(QString calendarItemIdentifier, bool completed, Instant now) {
    if (authorizationStatus(EventStoreEntityType::reminder) != EventStoreAccess::fullAccess)
        co_return failure(Error(QStringLiteral("accessDenied"), QStringLiteral("No access to reminders.")));
    auto future = onWorker([backends = backends_, calendarItemIdentifier, completed, now] -> Result<void> {
        for (const auto& backend : backends) {
            Result<void> result = backend->setReminderCompleted(calendarItemIdentifier, completed, now);
            // Only the code "notFound" passes the request on to the next backend. Success or any
            // other error ends the loop, so a failed write is reported as such and not hidden
            // behind a later "notFound".
            if (result || result.error().code != QLatin1String("notFound")) return result;
        }
        return failure(EventStoreErrors::notFound(calendarItemIdentifier));
    });
    // Guards the time after the wait, when the store may be gone; the result is returned in either
    // case.
    QPointer<EventStore> self(this);
    Result<void> result = co_await future;
    // Only a successful change is announced. If the backend reports the same change while the
    // timer runs, the two give one notice.
    if (result && self) self->noteChange();
    co_return result;
}

// A running timer is not restarted, so a steady stream of changes can't put the notice off:
// changes at 0 and at half the interval give one notice at the full interval.
void EventStore::noteChange() {
    // The first change of a burst starts the wait; the ones after it fold into one notice.
    if (!coalescing_.isActive()) coalescing_.start();
}

// The single-shot timer is already inactive when this runs, so a change made in response to the
// notice starts a new wait and is not lost.
void EventStore::announceChange() { NotificationBus::instance().post(QString::fromLatin1(changedNotification)); }
