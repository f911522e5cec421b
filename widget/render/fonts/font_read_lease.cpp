/*
 * Takes shared, non-blocking flock holds on the container's lock file and counts those alive in
 * the process. A waiting caller tries at once, then sleeps between further tries until it has a
 * lease, its sleep fails, its token is cancelled or the tries run out. Every failure comes back as
 * a null pointer. Each lease owns one descriptor, which its destructor unlocks and closes.
 */
#include "widget/render/fonts/font_read_lease.h"

#include "widget/render/fonts/google_font_cache.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int FontLockFile::open(const QString& container) {
    const QByteArray path = QFile::encodeName(QDir(container).filePath(QLatin1String(name)));
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

std::shared_ptr<GoogleFontReadLease> GoogleFontReadLease::make(const QString& container) {
    const int descriptor = FontLockFile::open(container);
    if (descriptor < 0) return nullptr;
    // LOCK_NB makes a held lock an immediate failure, so the calling thread never blocks here;
    // waitForReadLease does the waiting.
    if (::flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<GoogleFontReadLease>(new GoogleFontReadLease(descriptor));
}

namespace {
std::atomic<int> liveLeases{0};
}  // namespace

GoogleFontReadLease::GoogleFontReadLease(int descriptor) : descriptor_(descriptor) { ++liveLeases; }

GoogleFontReadLease::~GoogleFontReadLease() {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
    --liveLeases;
}

int GoogleFontReadLease::liveCount() { return liveLeases; }

namespace {
std::shared_ptr<GoogleFontReadLease> attemptReadLease() {
    const std::optional<QString> container = GoogleFontCache::containerURL();
    return container ? GoogleFontReadLease::make(*container) : nullptr;
}
}  // namespace

QCoro::Task<std::shared_ptr<GoogleFontReadLease>> GoogleFontCache::waitForReadLease(CancellationToken token,
                                                                                   Sleep sleep) {
    // One try at once and one after each pause: 13 tries over about 1.8 seconds (12 × 150 ms).
    constexpr int waits = 12;
    constexpr ContinuousClock::Duration pause = std::chrono::milliseconds(150);
    if (std::shared_ptr<GoogleFontReadLease> lease = attemptReadLease()) co_return lease;
    for (int wait = 1; wait <= waits; ++wait) {
        Result<void> slept;
        if (sleep)
            slept = co_await sleep(pause, token);
        else
            slept = co_await ContinuousClock::sleep(pause, token);
        // Checked before the next try, so a cancelled caller is not handed a new lease.
        if (!slept || token.isCancelled()) co_return std::shared_ptr<GoogleFontReadLease>();
        if (std::shared_ptr<GoogleFontReadLease> lease = attemptReadLease()) co_return lease;
    }
    co_return std::shared_ptr<GoogleFontReadLease>();
}
