// The photo library's change observer: one per process, registered with the library once access
// is granted and a handler is set; a change runs the handler (at most one per minimum interval,
// later ones dropped) and then posts the photos notification.
#pragma once

#include "platform/foundation/continuous_clock.h"

#include <QCoroTask>
#include <QMutex>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class PhotoLibrary;

class LibraryObserver : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>()>;

    // Lets the first change through and then at most one per interval.
    class Throttle {
    public:
        Throttle(ContinuousClock::Duration minimumInterval, std::function<ContinuousClock::Duration()> now)
            : minimumInterval_(minimumInterval), now_(std::move(now)) {}
        bool shouldFire();

    private:
        QMutex lock_;
        ContinuousClock::Duration minimumInterval_;
        std::function<ContinuousClock::Duration()> now_;
        std::optional<ContinuousClock::Duration> last_;
    };

    explicit LibraryObserver(ReplaceableClock clock = {}, QObject* parent = nullptr);

    // The process's observer, on the application's thread.
    static LibraryObserver& shared();

    // Keeps the handler (dropping an earlier one) with a fresh throttle, then registers.
    void observeChanges(ContinuousClock::Duration minimumInterval, Handler handler, PhotoLibrary& library);
    // Registers with the library when its access allows reading and a handler is set; once.
    void registerWith(PhotoLibrary& library);
    // One change of the library: the handler, then the notification, unless throttled.
    void libraryChanged();

    bool isRegistered() const;

private:
    static QCoro::Task<> fire(std::shared_ptr<Throttle> throttle, Handler handler);

    ReplaceableClock clock_;
    mutable QMutex lock_;
    Handler onChange_;
    std::shared_ptr<Throttle> throttle_;
    bool registered_ = false;
};
