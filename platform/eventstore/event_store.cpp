#include "platform/eventstore/event_store.h"

#include "platform/eventstore/calendar_library.h"
#include "platform/foundation/notification_bus.h"
#include "platform/foundation/shared_container.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One worker for every store: calendar files are read one after another, off the GUI thread.
QThreadPool& workerPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(30000);
        return made;
    }();
    return *pool;
}

template <typename Function>
auto onWorker(Function function) {
    return QtConcurrent::run(&workerPool(), std::move(function));
}

}  // namespace

EventStore::EventStore(QString calendarsFolder, QTimeZone floatingZone, QObject* parent)
    : QObject(parent),
      library_(std::make_shared<CalendarLibrary>(QDir(calendarsFolder).absolutePath(), std::move(floatingZone))) {
    (void)makeFolder(library_->folder());
    coalescing_.setSingleShot(true);
    coalescing_.setInterval(changeCoalescingMilliseconds);
    connect(&coalescing_, &QTimer::timeout, this, &EventStore::announceChange);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &EventStore::noteChange);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &EventStore::noteChange);
    watchFolder();
}

EventStore::~EventStore() = default;

EventStore& EventStore::shared() {
    static EventStore* store = new EventStore(defaultCalendarsFolder());
    return *store;
}

QString EventStore::defaultCalendarsFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Calendars"));
}

QString EventStore::calendarsFolder() const { return library_->folder(); }

EventStoreAccess EventStore::authorizationStatus(EventStoreEntityType type) const {
    return type == EventStoreEntityType::event ? eventAccess_.load() : reminderAccess_.load();
}

void EventStore::setAuthorizationStatus(EventStoreEntityType type, EventStoreAccess access) {
    (type == EventStoreEntityType::event ? eventAccess_ : reminderAccess_).store(access);
}

void EventStore::setAccessPrompt(AccessPrompt prompt) { prompt_ = std::move(prompt); }

QCoro::Task<EventStoreAccess> EventStore::requestFullAccess(EventStoreEntityType type) {
    if (!prompt_) co_return authorizationStatus(type);
    const AccessPrompt prompt = prompt_;
    QPointer<EventStore> self(this);
    const EventStoreAccess answer = co_await prompt(type);
    if (!self) co_return answer;
    self->setAuthorizationStatus(type, answer);
    co_return self->authorizationStatus(type);
}

QCoro::Task<QList<EventStoreCalendar>> EventStore::calendars(EventStoreEntityType type) {
    if (authorizationStatus(type) != EventStoreAccess::fullAccess) co_return {};
    auto future = onWorker([library = library_, type] {
        QList<EventStoreCalendar> calendars;
        for (const EventStoreCalendar& calendar : library->calendars())
            if (calendar.allows(type)) calendars.append(calendar);
        return calendars;
    });
    // The future is made in its own statement: lambdas inside a co_await expression are
    // destroyed twice by this compiler.
    co_return co_await future;
}

QCoro::Task<std::optional<EventStoreCalendar>> EventStore::calendar(QString calendarIdentifier) {
    const bool events = authorizationStatus(EventStoreEntityType::event) == EventStoreAccess::fullAccess;
    const bool reminders = authorizationStatus(EventStoreEntityType::reminder) == EventStoreAccess::fullAccess;
    if (!events && !reminders) co_return std::nullopt;
    auto future = onWorker([library = library_, calendarIdentifier, events, reminders]
                                -> std::optional<EventStoreCalendar> {
        for (const EventStoreCalendar& calendar : library->calendars()) {
            if (calendar.calendarIdentifier != calendarIdentifier) continue;
            if ((events && calendar.allowsEvents) || (reminders && calendar.allowsReminders)) return calendar;
        }
        return std::nullopt;
    });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreEvent>> EventStore::events(Instant start, Instant end,
                                                        std::optional<QStringList> calendarIdentifiers) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return {};
    if (!(start < end)) co_return {};
    auto future = onWorker([library = library_, start, end, calendarIdentifiers] {
        return library->events(start, end, calendarIdentifiers);
    });
    co_return co_await future;
}

QCoro::Task<std::optional<EventStoreEvent>> EventStore::event(QString eventIdentifier) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return std::nullopt;
    auto future = onWorker([library = library_, eventIdentifier] { return library->event(eventIdentifier); });
    co_return co_await future;
}

QCoro::Task<QList<EventStoreEvent>> EventStore::eventsWithExternalIdentifier(QString externalIdentifier) {
    if (authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return {};
    auto future = onWorker([library = library_, externalIdentifier] {
        return library->eventsWithExternalIdentifier(externalIdentifier);
    });
    co_return co_await future;
}

void EventStore::noteChange() {
    // The first change of a burst starts the wait; the ones after it fold into one notice.
    if (!coalescing_.isActive()) coalescing_.start();
}

void EventStore::announceChange() {
    watchFolder();
    NotificationBus::instance().post(QString::fromLatin1(changedNotification));
}

void EventStore::watchFolder() {
    // A file replaced by an atomic write is a new file: watch the current set again.
    const QStringList wanted = CalendarLibrary::watchedPaths(library_->folder());
    QStringList stale;
    for (const QString& path : watcher_.files() + watcher_.directories())
        if (!wanted.contains(path)) stale.append(path);
    if (!stale.isEmpty()) watcher_.removePaths(stale);
    QStringList fresh;
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : wanted)
        if (!watched.contains(path)) fresh.append(path);
    if (!fresh.isEmpty()) watcher_.addPaths(fresh);
}
