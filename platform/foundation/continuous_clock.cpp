/*
 * Measures and waits on the boot-time clock, with the waiting done by the calling thread's Qt
 * event loop. A sleep watches two descriptors: a timerfd for the elapsed time and an eventfd that
 * the cancellation handler writes to. Whichever becomes readable first ends the wait through one
 * finished signal. Its flag alone doesn't tell a cancellation from a timer that could not be
 * created, so the sleep asks the token afterwards.
 */
#include "platform/foundation/continuous_clock.h"

#include <QObject>
#include <QSocketNotifier>
#include <QCoroSignal>

#include <cerrno>
#include <ctime>
#include <memory>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// An eventfd that a cancellation handler may signal from any thread; shared so that a handler
// that runs late still finds it open.
struct WakeFd {
    int fd = -1;
    WakeFd() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeFd() {
        if (fd >= 0) ::close(fd);
    }
    void signal() const {
        const quint64 one = 1;
        // Nothing reads the counter back, so the descriptor stays readable after the first write,
        // and a signal sent before the event loop looks is still seen.
        if (fd >= 0) [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
    }
};

}  // namespace

class BootTimeSleep : public QObject {
    Q_OBJECT
public:
    BootTimeSleep(ContinuousClock::Duration duration, std::shared_ptr<WakeFd> wake) : wake_(std::move(wake)) {
        timerFd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (timerFd_ < 0) {
            // Queued because nobody is connected yet during construction: a direct emit would be
            // lost and the awaiting sleep would never resume.
            QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(false); }, Qt::QueuedConnection);
            return;
        }
        const auto count = std::max<qint64>(duration.count(), 1);  // 0 would disarm the timer
        itimerspec spec{};
        // The time is relative and split into whole seconds and the rest: 1'500'000'000 ns becomes
        // 1 s and 500'000'000 ns. The zero interval makes the timer fire once.
        spec.it_value.tv_sec = static_cast<time_t>(count / 1'000'000'000);
        spec.it_value.tv_nsec = static_cast<long>(count % 1'000'000'000);
        ::timerfd_settime(timerFd_, 0, &spec, nullptr);
        timerNotifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
        connect(timerNotifier_.get(), &QSocketNotifier::activated, this, [this] { finish(true); });
        if (wake_->fd >= 0) {
            wakeNotifier_ = std::make_unique<QSocketNotifier>(wake_->fd, QSocketNotifier::Read);
            connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, [this] { finish(false); });
        }
    }
    ~BootTimeSleep() override {
        // The notifiers go before the timer descriptor they watch is closed. The eventfd is closed
        // by its last shared owner.
        timerNotifier_.reset();
        wakeNotifier_.reset();
        if (timerFd_ >= 0) ::close(timerFd_);
    }

Q_SIGNALS:
    void finished(bool elapsed);

private:
    void finish(bool elapsed) {
        // Both descriptors can be ready together; only the first to arrive answers.
        if (done_) return;
        done_ = true;
        if (timerNotifier_) timerNotifier_->setEnabled(false);
        if (wakeNotifier_) wakeNotifier_->setEnabled(false);
        Q_EMIT finished(elapsed);
    }

    int timerFd_ = -1;
    bool done_ = false;
    std::shared_ptr<WakeFd> wake_;
    std::unique_ptr<QSocketNotifier> timerNotifier_;
    std::unique_ptr<QSocketNotifier> wakeNotifier_;
};

ContinuousClock::Duration ContinuousClock::now() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

QCoro::Task<Result<void>> ContinuousClock::sleep(Duration duration, CancellationToken token) {
    if (token.isCancelled()) co_return failure(cancellationError());
    auto wake = std::make_shared<WakeFd>();
    BootTimeSleep sleeper(duration, wake);
    CancellationRegistration registration(token, [wake] { wake->signal(); });
    const bool elapsed = co_await qCoro(&sleeper, &BootTimeSleep::finished);
    // An elapsed timer wins over a cancellation that comes just after it.
    if (!elapsed && token.isCancelled()) co_return failure(cancellationError());
    if (!elapsed) co_return failure(Error(QStringLiteral("clock"), QStringLiteral("The timer could not be started.")));
    co_return Result<void>{};
}

double durationSeconds(ContinuousClock::Duration duration) {
    return std::chrono::duration<double>(duration).count();
}

ContinuousClock::Duration durationFromSeconds(double seconds) {
    // Written as a negation so that NaN also gives zero.
    if (!(seconds > 0)) return ContinuousClock::Duration::zero();
    // The cap is 1e18 ns, which still fits the 64-bit count (about 9.2e18).
    if (seconds > 1e9) seconds = 1e9;
    return std::chrono::duration_cast<ContinuousClock::Duration>(std::chrono::duration<double>(seconds));
}

#include "continuous_clock.moc"
