/*
 * Checks the container's folders and files and the temporary pages: their access modes, whole-file
 * replacement, error codes and removal. Calls return a result that holds either a value or an
 * error with a code, and the tests assert which one before reading it. Tests of the container's
 * own paths first create a TemporaryContainer and build their paths from it.
 */
#include "platform/foundation/shared_container.h"
#include "platform/foundation/temporary_pages.h"

#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace shared_container_test {

namespace {

// The mask drops the file type and keeps the permission bits. The struct starts zeroed, so a path
// that can't be examined gives 0 and fails the comparisons below.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

}  // namespace

TEST(SharedContainer, FoldersAre0700AndFiles0600) {
    TemporaryContainer container;
    const auto folder = SharedContainer::folder(QStringLiteral("Renders/abc"));
    ASSERT_TRUE(folder.has_value());
    // The parent is checked as well, because creating a nested path could leave the upper folder
    // with wider access than the last one.
    EXPECT_EQ(modeOf(container.path(QStringLiteral("Renders"))), 0700u);
    EXPECT_EQ(modeOf(*folder), 0700u);
    const QString file = *folder + QStringLiteral("/manifest.json");
    ASSERT_TRUE(writeFileAtomically(file, "{}").has_value());
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST(SharedContainer, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    TemporaryContainer container;
    const QString file = container.path(QStringLiteral("Pages/index.json"));
    ASSERT_TRUE(writeFileAtomically(file, QByteArray(5000, 'a')).has_value());
    // The second text is much shorter: writing over the file in place without cutting it would
    // leave 4995 old bytes behind "short".
    ASSERT_TRUE(writeFileAtomically(file, "short").has_value());
    EXPECT_EQ(readFile(file).value(), QByteArray("short"));
    // Hidden files are counted too, so a leftover temporary with a leading dot would raise the
    // count above 1.
    EXPECT_EQ(QDir(container.path(QStringLiteral("Pages"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SharedContainer, ReadErrorsTellMissingApart) {
    TemporaryContainer container;
    const auto missing = readFile(container.path(QStringLiteral("nothing.json")));
    ASSERT_FALSE(missing.has_value());
    // The code of its own lets a caller treat a file that isn't there differently from one that
    // can't be read.
    EXPECT_EQ(missing.error().code, QStringLiteral("fileNoSuchFile"));
}

TEST(SharedContainer, UnavailableRootIsReported) {
    TemporaryContainer container;
    SharedContainer::setUnavailableForTesting();
    const auto root = SharedContainer::root();
    ASSERT_FALSE(root.has_value());
    EXPECT_EQ(root.error().code, QStringLiteral("noContainer"));
    // A folder lies under the root, so without a root it has to fail too and not fall back to
    // another place.
    EXPECT_FALSE(SharedContainer::folder(QStringLiteral("Pages")).has_value());
}

TEST(SharedContainer, FolderRefusesPathsLeavingTheRoot) {
    TemporaryContainer container;
    // Climbing out with ".." and naming an absolute path are both refused, even though /etc
    // exists.
    EXPECT_FALSE(SharedContainer::folder(QStringLiteral("../outside")).has_value());
    EXPECT_FALSE(SharedContainer::folder(QStringLiteral("/etc")).has_value());
}

TEST(SharedContainer, WriteIntoUnwritablePlaceFails) {
    // Folders can't be created under /proc, not even by root, so the write fails whichever user
    // runs the test.
    const auto result = writeFileAtomically(QStringLiteral("/proc/not-writable/x.json"), "x");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, QStringLiteral("fileWriteUnknown"));
}
TEST(SharedContainer, UnreadableAsideKeepsTheFilesSuffix) {
    TemporaryContainer container;
    // The marker and a UTC time go between the stem and the suffix, so the set-aside file keeps
    // its type: days.json still ends in .json. A name without a suffix ends with the time.
    const struct {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"days.json", R"(^days\.unreadable-\d{8}T\d{6}Z\.json$)"},
        {"health.sqlite", R"(^health\.unreadable-\d{8}T\d{6}Z\.sqlite$)"},
        {"notes", R"(^notes\.unreadable-\d{8}T\d{6}Z$)"},
    };
    for (const auto& each : cases) {
        const QString aside = QFileInfo(unreadableAsidePath(container.path(QString::fromLatin1(each.name)))).fileName();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(each.pattern)).match(aside).hasMatch()) << aside.toStdString();
    }
}


TEST(TemporaryPages, PrivateFolderAndPageRemovedWhenDone) {
    const auto folder = TemporaryPages::folder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(modeOf(*folder), 0700u);
    // Declared outside the block so that the path outlives the page and can be checked after its
    // removal.
    QString path;
    {
        auto page = TemporaryPages::write(QStringLiteral("chart-style-"), "<html></html>");
        ASSERT_TRUE(page.has_value());
        path = page->path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("chart-style-")));
        EXPECT_TRUE(path.endsWith(QStringLiteral(".html")));
        EXPECT_EQ(modeOf(path), 0600u);
        // Moving passes on the duty to remove the file. The emptied page still exists beside the
        // new one, and the file must outlast the move and go when the block ends.
        TemporaryPage moved = std::move(*page);
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace shared_container_test
