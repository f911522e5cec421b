/*
 * Turns library changes into a throttled handler run followed by a notification. `observeChanges`
 * stores the handler and throttle and registers; each later change copies both under the lock and
 * passes them to `fire`. The lock is released before the library or the handler is called.
 */
#include "WidgetDataPhotos/source/library_observer.h"

#include "WidgetDataPhotos/source/photos_source.h"
#include "platform/foundation/notification_bus.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoreApplication>
#include <QMutexLocker>

bool LibraryObserver::Throttle::shouldFire() {
    const QMutexLocker locker(&lock_);
    const ContinuousClock::Duration now = now_();
    // Dropped changes leave `last_` alone, so a steady stream cannot postpone the next pass: with
    // a 10 s interval, changes at 0, 4 and 10 s pass, drop, pass.
    if (last_ && now - *last_ < minimumInterval_) return false;
    last_ = now;
    return true;
}

LibraryObserver::LibraryObserver(ReplaceableClock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {}

LibraryObserver& LibraryObserver::shared() {
    static LibraryObserver* const observer = [] {
        auto* made = new LibraryObserver();
        // The first caller may be on another thread.
        if (QCoreApplication* application = QCoreApplication::instance()) made->moveToThread(application->thread());
        return made;
    }();
    return *observer;
}

void LibraryObserver::observeChanges(ContinuousClock::Duration minimumInterval, Handler handler, PhotoLibrary& library) {
    {
        const QMutexLocker locker(&lock_);
        onChange_ = std::move(handler);
        throttle_ = std::make_shared<Throttle>(minimumInterval, clock_.now);
    }
    registerWith(library);
}

void LibraryObserver::registerWith(PhotoLibrary& library) {
    // Without access nothing is recorded, so a later call can still register.
    if (!canRead(library.access())) return;
    {
        const QMutexLocker locker(&lock_);
        if (!onChange_ || registered_) return;
        // Set under the lock before connecting, so two concurrent callers cannot both connect.
        registered_ = true;
    }
    library.addObserver(this);
    connect(&library, &PhotoLibrary::changed, this, &LibraryObserver::libraryChanged);
}

bool LibraryObserver::isRegistered() const {
    const QMutexLocker locker(&lock_);
    return registered_;
}

void LibraryObserver::libraryChanged() {
    Handler handler;
    std::shared_ptr<Throttle> throttle;
    {
        const QMutexLocker locker(&lock_);
        handler = onChange_;
        throttle = throttle_;
    }
    if (handler && throttle) fire(std::move(throttle), std::move(handler));
}

// Static and owning its arguments, so a handler replaced mid-run still finishes with its own
// throttle.
QCoro::Task<> LibraryObserver::fire(std::shared_ptr<Throttle> throttle, Handler handler) {
    if (!throttle->shouldFire()) co_return;
    co_await handler();
    // Posted after the handler completes, so listeners react to its finished work.
    NotificationBus::instance().post(QString::fromLatin1(PhotosSource::changeNotification));
}
