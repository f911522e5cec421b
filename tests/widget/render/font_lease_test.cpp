/*
 * Exercises the lock between readers of the font files and a writer that changes them. A
 * GoogleFontReadLease holds a shared lock on the lock file for as long as it lives, and the Writer
 * class plays the other side with an exclusive one. waitForReadLease() tries, waits and tries
 * again; most tests replace its sleep with countingSleep(), which counts the waits and lets the
 * test act during one without real time passing. The last test uses the real sleep.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace font_lease_test {

// A writer in this process: its own descriptor on the lock file.
class Writer {
public:
    // flock() locks belong to the open file description, so a separate open of the same file
    // conflicts with a lease even within one process.
    explicit Writer(const QString& container) : descriptor_(FontLockFile::open(container)) {}
    ~Writer() { ::close(descriptor_); }
    bool tryExclusive() { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }
    void release() { ::flock(descriptor_, LOCK_UN); }

private:
    int descriptor_;
};

TEST(FontLease, WaitsUntilTheWriterLetsGo) {
    const struct {
        const char* name;
        int writerWaits;  // the writer lets go after this many waits; -1 never
        bool leased;
        int waits;
    } cases[] = {
        {"no writer", 0, true, 0},
        {"writer for seven waits", 7, true, 7},
        {"writer for eleven waits", 11, true, 11},
        {"writer for twelve waits", 12, true, 12},
        {"writer throughout", -1, false, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer container;
        Writer writer(container.root());
        // Twelve waits leave room for thirteen attempts: a writer that lets go in the twelfth wait
        // still gives a lease. With 0 the writer never locks, and -1 never equals a count, so that
        // lock is never released.
        if (c.writerWaits != 0) ASSERT_TRUE(writer.tryExclusive());
        int waits = 0;
        auto lease = runTask(GoogleFontCache::waitForReadLease({}, countingSleep(waits, [&](int count) {
            if (count == c.writerWaits) writer.release();
            return Result<void>();
        })));
        EXPECT_EQ(lease != nullptr, c.leased);
        EXPECT_EQ(waits, c.waits);
    }
}

TEST(FontLease, CancelDuringAWaitGivesNoneAtOnce) {
    TemporaryContainer container;
    Writer writer(container.root());
    ASSERT_TRUE(writer.tryExclusive());
    CancellationToken token;
    int waits = 0;
    // An error from the sleep ends the waiting, so the count stays at 1 instead of going on to 12.
    auto lease = runTask(GoogleFontCache::waitForReadLease(token, countingSleep(waits, [&](int) -> Result<void> {
        token.cancel();
        return failure(cancellationError());
    })));
    EXPECT_EQ(lease, nullptr);
    EXPECT_EQ(waits, 1);
}

TEST(FontLease, NoContainerFailsEveryAttempt) {
    SharedContainer::setUnavailableForTesting();
    int waits = 0;
    auto lease = runTask(GoogleFontCache::waitForReadLease({}, countingSleep(waits)));
    // The setting is shared by the whole process, so it's undone before the checks and can't reach
    // later tests.
    SharedContainer::resetForTesting();
    EXPECT_EQ(lease, nullptr);
    EXPECT_EQ(waits, 12);
}

TEST(FontLease, EachLeaseHoldsItsOwnLock) {
    TemporaryContainer container;
    auto first = GoogleFontReadLease::make(container.root());
    auto second = GoogleFontReadLease::make(container.root());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->descriptor(), second->descriptor());
    // Close-on-exec keeps the descriptor out of programs started during the lease; an inherited
    // copy would hold the lock after the lease has ended.
    EXPECT_TRUE(::fcntl(first->descriptor(), F_GETFD) & FD_CLOEXEC);
    Writer writer(container.root());
    // The second lease alone still keeps the writer out. Once both are gone the writer gets the
    // lock, and make() then returns null at once, as waiting is left to waitForReadLease().
    first.reset();
    EXPECT_FALSE(writer.tryExclusive());
    second.reset();
    EXPECT_TRUE(writer.tryExclusive());
    EXPECT_EQ(GoogleFontReadLease::make(container.root()), nullptr);
}

TEST(FontLease, LockFileIsMadeAgainInTheRoot) {
    TemporaryContainer container;
    const QString path = container.path(QStringLiteral("font-cache.lock"));
    ASSERT_NE(GoogleFontReadLease::make(container.root()), nullptr);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_NE(GoogleFontReadLease::make(container.root()), nullptr);
    const QFileInfo info(path);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(container.path(QStringLiteral("Fonts/font-cache.lock"))));
}

// The real wait on the continuous clock: a writer that lets go after 0.2 s gives a lease on a
// later attempt; a cancel during a wait gives none.
TEST(FontLease, RealWaitsOnTheContinuousClock) {
    TemporaryContainer container;
    Writer writer(container.root());
    ASSERT_TRUE(writer.tryExclusive());
    // A full wait is 1.8 s / 12 = 150 ms, so the attempt after one wait still fails and the one
    // after two, at about 300 ms, succeeds. That lease is a temporary and ends with its statement,
    // which lets the writer lock again below.
    QTimer::singleShot(200, [&writer] { writer.release(); });
    EXPECT_NE(runTask(GoogleFontCache::waitForReadLease()), nullptr);

    ASSERT_TRUE(writer.tryExclusive());
    CancellationToken token;
    // The captured copy shares its state with the token passed on, and at 100 ms the cancel falls
    // within the first wait.
    QTimer::singleShot(100, [token] { token.cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(runTask(GoogleFontCache::waitForReadLease(token)), nullptr);
    // Twelve full waits would take 1.8 s.
    EXPECT_LT(elapsed.elapsed(), 1500);
}

}  // namespace font_lease_test
