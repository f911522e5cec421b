/*
 * Checks that committing fonts to the shared store is all or nothing. A commit takes the exclusive
 * lock, writes the font files and the index, then runs a body; if the body fails, the index goes
 * back to its old bytes and newly added files are removed. The helpers build an index to commit,
 * supply a failing body and look at the lock from outside, by trying for it or by reading the
 * kernel's list. The last tests cover the waiting: a commit behind another process's shared lock,
 * and pieces of work queued one after another in the same cache.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace font_commit_test {

// The same names in the same order give an equal index, so tests can build it again for the
// comparison instead of keeping the first one.
GoogleFontCache::Index indexNaming(const QStringList& names) {
    GoogleFontCache::Index index;
    QString css;
    for (const QString& name : names) css += QStringLiteral("url(../Fonts/") + name + QStringLiteral(")");
    index.entries.insert(QStringLiteral("https://css.test/css2?family=A"),
                         GoogleFontCache::Entry{css, names, {{QStringLiteral("A"), QStringLiteral("licence")}},
                                                QStringLiteral("n"), QStringLiteral("d"), {}});
    return index;
}

// Takes the place of the page save that runs after the fonts are written; its failure is what sets
// off the rollback.
Result<void> failingBody() { return failure(QStringLiteral("The page couldn't be saved.")); }

// Whether nobody holds the lock file (an exclusive lock can be had at once).
bool lockIsFree(const QString& container) {
    const int descriptor = FontLockFile::open(container);
    // The lock belongs to the open file, not to the process, so a new descriptor also collides
    // with a lock held elsewhere in this process. If the lock is had, closing the descriptor gives
    // it up again.
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
}

// Whether a thread of this process is blocked asking for the exclusive lock on the container's
// lock file, as /proc/locks lists it ("1: -> FLOCK ADVISORY WRITE <pid> <dev>:<inode> 0 EOF").
bool waitsForTheLock(const QString& container) {
    struct stat info {};
    if (::stat(QFile::encodeName(container + QStringLiteral("/font-cache.lock")).constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    // The colon keeps a longer number from matching: inode 23 is sought as ":23", which a field
    // ending in ":123" does not end with.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino));
    // Runs of spaces are folded first, so the positions hold: 1 is "->", the mark of a waiting
    // request, 2 the kind of lock, 4 the mode, 5 the process and 6 the device and inode. Lines of
    // locks already held have no arrow and fail the first test.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 7 && fields[1] == "->" && fields[2] == "FLOCK" && fields[4] == "WRITE" && fields[5] == pid &&
            fields[6].endsWith(inode))
            return true;
    }
    return false;
}

TEST(FontCommit, WritesFilesNamedByTheirBytesAndTheIndex) {
    TemporaryContainer container;
    GoogleFontCache cache;
    const QByteArray a = fontBytes("a");
    const QByteArray b = fontBytes("b");
    const QString nameA = GoogleFontCache::fontFileName(a);
    const QString nameB = GoogleFontCache::fontFileName(b);
    const GoogleFontCache::Index index = indexNaming({nameA, nameB});
    // The body's value comes back as the commit's own result, so a caller can save a page inside
    // the lock and still receive what the save returned.
    const Result<int> result = runTask(cache.commit<int>({{nameA, a}, {nameB, b}}, index, [] { return Result<int>(7); }));
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(*result, 7);
    for (const QString& name : {nameA, nameB}) {
        const QByteArray stored = fileBytes(storedPath(container.root(), name));
        // The name is worked out again from the stored bytes, so a match shows that the right
        // content is under each name.
        EXPECT_EQ(GoogleFontCache::fontFileName(stored), name);
    }
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), index);
    EXPECT_TRUE(lockIsFree(container.root()));
}

TEST(FontCommit, RollbackOfAFirstCommitRemovesWhatItMade) {
    TemporaryContainer container;
    GoogleFontCache cache;
    const QByteArray a = fontBytes("a");
    const QString nameA = GoogleFontCache::fontFileName(a);
    const Result<void> result = runTask(cache.commit({{nameA, a}}, indexNaming({nameA}), failingBody));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, u"The page couldn't be saved.");
    // There was no index before, so going back means removing the file, not leaving an empty index
    // behind.
    EXPECT_FALSE(QFileInfo::exists(storedPath(container.root(), QStringLiteral("index.json"))));
    EXPECT_FALSE(QFileInfo::exists(storedPath(container.root(), nameA)));
    EXPECT_TRUE(lockIsFree(container.root()));
}

// Three files start in different states: one intact, one stored with wrong bytes and one not there
// yet. The rollback must treat each by what was on disk before the commit.
TEST(FontCommit, RollbackOverAnIndexKeepsItsBytesAndOlderFiles) {
    TemporaryContainer container;
    GoogleFontCache cache;
    const QByteArray kept = fontBytes("kept");
    const QByteArray damagedRight = fontBytes("damaged");
    const QByteArray added = fontBytes("added");
    const QString keptName = GoogleFontCache::fontFileName(kept);
    const QString damagedName = GoogleFontCache::fontFileName(damagedRight);
    const QString addedName = GoogleFontCache::fontFileName(added);
    ASSERT_TRUE(runTask(cache.commit({{keptName, kept}}, indexNaming({keptName}))).has_value());
    // A stored file under the right name with the wrong bytes, and an index written by hand.
    ASSERT_TRUE(writeFileAtomically(storedPath(container.root(), damagedName), "wOF2 broken bytes"));
    // Written by hand so that the comparison is of bytes: a rollback that read the old index and
    // encoded it afresh could give an equal index in different text.
    const QByteArray oldIndex = R"({"entries":{},"kept":["x"]})";
    ASSERT_TRUE(writeFileAtomically(storedPath(container.root(), QStringLiteral("index.json")), oldIndex));

    const Result<void> result = runTask(cache.commit(
        {{keptName, kept}, {damagedName, damagedRight}, {addedName, added}}, indexNaming({keptName, damagedName, addedName}),
        failingBody));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(fileBytes(storedPath(container.root(), QStringLiteral("index.json"))), oldIndex);
    EXPECT_EQ(fileBytes(storedPath(container.root(), keptName)), kept);
    // The repair outlives the rollback. The right bytes under this name are good for any index
    // that names it, so the broken ones are not brought back.
    EXPECT_EQ(fileBytes(storedPath(container.root(), damagedName)), damagedRight);
    EXPECT_FALSE(QFileInfo::exists(storedPath(container.root(), addedName)));
    EXPECT_TRUE(lockIsFree(container.root()));
}

TEST(FontCommit, IntactFilesAreNotWrittenAgain) {
    TemporaryContainer container;
    GoogleFontCache cache;
    const QByteArray a = fontBytes("a");
    const QString nameA = GoogleFontCache::fontFileName(a);
    ASSERT_TRUE(runTask(cache.commit({{nameA, a}}, indexNaming({nameA}))).has_value());
    const QString path = storedPath(container.root(), nameA);
    // Two days back, so that any rewrite would show as a new modification time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // The time can only be set on an open file, and this mode opens it without cutting its
        // contents.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(before, QFileDevice::FileModificationTime));
    }
    // The body fails on purpose: the file must keep its time through both the write step and the
    // rollback, and the index must return to the one from the first commit.
    ASSERT_FALSE(runTask(cache.commit({{nameA, a}}, GoogleFontCache::Index(), failingBody)).has_value());
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), before);
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), indexNaming({nameA}));
    const Result<QString> done = runTask(cache.commit<QString>({}, GoogleFontCache::Index(), [] { return Result<QString>(QStringLiteral("page")); }));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(*done, u"page");
    // A commit replaces the whole index and does not merge, so an empty one clears the earlier
    // entry.
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), GoogleFontCache::Index());
}

TEST(FontCommit, WithoutAContainerNothingIsTouched) {
    SharedContainer::setUnavailableForTesting();
    GoogleFontCache cache;
    const Result<void> result = runTask(cache.commit({}, GoogleFontCache::Index()));
    // Put back before the assertions, since a failing ASSERT would skip it and leave later tests
    // without a container.
    SharedContainer::resetForTesting();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, u"fileNoSuchFile");
}

// Uses a second process so that the wait is on the file lock itself and not on any queue inside
// the cache.
TEST(FontCommit, WaitsForALeaseOfAnotherProcess) {
    TemporaryContainer container;
    GoogleFontCache cache;
    QProcess reader;
    // flock(1) holds a shared lock while `cat` waits for its input to close.
    reader.start(QStringLiteral("flock"), {QStringLiteral("--shared"), container.path(QStringLiteral("font-cache.lock")),
                                           QStringLiteral("cat")});
    ASSERT_TRUE(reader.waitForStarted());
    // The reader holds its lease once no exclusive lock can be had.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lockIsFree(container.root()); }, kEventWaitMs));

    const QByteArray a = fontBytes("a");
    const QString nameA = GoogleFontCache::fontFileName(a);
    QCoro::Task<Result<void>> commit = cache.commit({{nameA, a}}, indexNaming({nameA}));
    // Seeing the request in the kernel's list proves that the commit has reached the lock and is
    // blocked there. Without this, the two checks below could pass merely because it had not
    // started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsForTheLock(container.root()); }, kEventWaitMs));
    EXPECT_FALSE(commit.isReady());
    EXPECT_FALSE(QFileInfo::exists(storedPath(container.root(), QStringLiteral("index.json"))));

    // Closing the input ends cat, flock ends with it, and the shared lock goes when the process
    // does.
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished());
    const Result<void> result = runTask(std::move(commit));
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), indexNaming({nameA}));
}

TEST(FontCommit, TaskChainRunsPiecesInOrderPastFailures) {
    GoogleFontCache cache;
    QStringList order;
    auto first = GoogleFontCacheTesting::enqueue<Result<void>>(cache, [&]() -> QCoro::Task<Result<void>> {
        // The pause gives the second piece time to overtake if the chain did not hold it back.
        co_await ContinuousClock::sleep(std::chrono::milliseconds(30));
        order.append(QStringLiteral("first"));
        co_return failure(QStringLiteral("failed"));
    });
    auto second = GoogleFontCacheTesting::enqueue<Result<void>>(cache, [&]() -> QCoro::Task<Result<void>> {
        order.append(QStringLiteral("second"));
        co_return Result<void>();
    });
    // Awaiting the second piece first shows that it waits for the first by itself, and that the
    // failure of the first does not stop it.
    EXPECT_TRUE(runTask(std::move(second)).has_value());
    EXPECT_FALSE(runTask(std::move(first)).has_value());
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

}  // namespace font_commit_test
