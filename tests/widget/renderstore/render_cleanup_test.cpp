/*
 * Checks the clean-up of stored renders: tidyRenders is given the page ids to keep,
 * forgetPageRenders the one id to drop. The tests lay out files with touch and page states in the
 * shared defaults, run the clean-up, then look at what is left in both places. A page's folder and
 * its states must go together, pages with similar ids must stay, and neither links nor odd ids may
 * lead the removal out of its place.
 */
#include "widget/renderstore/render_cleanup.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace render_cleanup_test {

namespace {

// The parent folders are made first because QFile::open does not create them. A failed ASSERT
// leaves only this helper; the calling test goes on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(RenderCleanup, TidyForgetsMissingPagesAndLooseRootFiles) {
    TemporaryContainer container;
    touch(container.path(QStringLiteral("Renders/A/page-small.json")));
    touch(container.path(QStringLiteral("Renders/B/page-small.json")));
    // Only the first two names are due to go. The others are near misses: another ending, no
    // hyphen after "widget", or a place inside a folder.
    for (const char* name : {"widget-1.png", "widget-1.json", "widget-1.jpg", "widgets.png", "Pages/x.html", "Fonts/f.ttf"})
        touch(container.path(QString::fromLatin1(name)));
    const DefaultsStore suite = DefaultsStore::shared();
    // A page's id in a key ends at "#" or "~". B's plain state and its variant state must both go,
    // while Bc, which merely begins with B, is in the kept set.
    for (const char* key : {"pageState.A#small", "pageState.B#small", "pageState.B~v#large", "pageState.Bc#small"})
        suite.setValue(QString::fromLatin1(key), QStringLiteral("{}"));

    tidyRenders({QStringLiteral("A"), QStringLiteral("Bc")});

    EXPECT_TRUE(QFile::exists(container.path(QStringLiteral("Renders/A/page-small.json"))));
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("Renders/B"))));
    EXPECT_EQ(suite.dictionary().keys(), (QStringList{QStringLiteral("pageState.A#small"), QStringLiteral("pageState.Bc#small")}));
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("widget-1.png"))));
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("widget-1.json"))));
    for (const char* kept : {"widget-1.jpg", "widgets.png", "Pages/x.html", "Fonts/f.ttf"})
        EXPECT_TRUE(QFile::exists(container.path(QString::fromLatin1(kept)))) << kept;
}

TEST(RenderCleanup, EmptySetEmptiesRendersAndMissingRendersStillTidiesRoot) {
    TemporaryContainer container;
    touch(container.path(QStringLiteral("widget-2.png")));
    // There is no Renders folder yet, and its absence must not stop the root files from being
    // tidied.
    tidyRenders({});
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("widget-2.png"))));
    touch(container.path(QStringLiteral("Renders/A/x.png")));
    touch(container.path(QStringLiteral("Renders/B/y.png")));
    // An empty set means that no page is kept, not that there is nothing to do.
    tidyRenders({});
    EXPECT_TRUE(QDir(container.path(QStringLiteral("Renders"))).isEmpty());
}

TEST(RenderCleanup, TidyRemovesEntriesWhoseNamesAreNoPageIdsWithoutFollowingLinks) {
    TemporaryContainer container;
    QTemporaryDir outside;
    touch(outside.filePath(QStringLiteral("keep/file.png")));
    touch(container.path(QStringLiteral("Renders/A/page-small.json")));
    // 65 letters are too long for a page id.
    const QString tooLong(65, QLatin1Char('a'));
    for (const QString& bad : {QStringLiteral("x y"), QStringLiteral(".hidden"), QStringLiteral("a.b"), tooLong})
        touch(container.path(QStringLiteral("Renders/") + bad + QStringLiteral("/page-small.png")));
    touch(container.path(QStringLiteral("Renders/loose file.png")));
    // Links to a folder outside, under a bad name and under the id of a page that is gone.
    for (const char* link : {"Renders/link out", "Renders/gone"})
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep")), container.path(QString::fromLatin1(link))));

    tidyRenders({QStringLiteral("A")});

    // The hidden flag is needed for a leftover ".hidden" to show up in the list, and the system
    // flag for a dangling link.
    EXPECT_EQ(QDir(container.path(QStringLiteral("Renders"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("A")});
    EXPECT_TRUE(QFile::exists(container.path(QStringLiteral("Renders/A/page-small.json"))));
    // Only the links themselves may be removed; deleting through them would take this file along.
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("keep/file.png"))));

    // A "Renders" that is a link out of the container is not walked.
    QDir(container.path(QStringLiteral("Renders"))).removeRecursively();
    touch(outside.filePath(QStringLiteral("renders/x y/page.png")));
    touch(outside.filePath(QStringLiteral("renders/gone/page.png")));
    // The real Renders folder had to be removed beforehand, because QFile::link fails when the
    // name is taken.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("renders")), container.path(QStringLiteral("Renders"))));
    tidyRenders({});
    // This folder exists behind the link and its id is well formed, so only the check on Renders
    // itself can keep it.
    forgetPageRenders(QStringLiteral("gone"));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("renders/x y/page.png"))));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("renders/gone/page.png"))));
}

TEST(RenderCleanup, ForgetTouchesOnlyThatPageAndRefusesBadIds) {
    TemporaryContainer container;
    touch(container.path(QStringLiteral("Renders/ab/page-small.json")));
    touch(container.path(QStringLiteral("outside.json")));
    const DefaultsStore suite = DefaultsStore::shared();
    // The page "ab" owns the first two keys, with and without a variant. The "abc" keys share its
    // beginning and must survive, so comparing prefixes without the separator would be wrong.
    for (const char* key : {"pageState.ab#small", "pageState.ab~v#small", "pageState.abc#small", "pageState.abc~v#small"})
        suite.setValue(QString::fromLatin1(key), QStringLiteral("{}"));
    forgetPageRenders(QStringLiteral("ab"));
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("Renders/ab"))));
    EXPECT_EQ(suite.dictionary().keys(), (QStringList{QStringLiteral("pageState.abc#small"), QStringLiteral("pageState.abc~v#small")}));

    // Joined to the Renders path, ".." would mean the container itself and an empty id the whole
    // Renders folder. That is why a file in the root and the Renders folder are looked for
    // afterwards.
    for (const char* bad : {"..", "../Renders", "a/b", "", "x y"}) forgetPageRenders(QString::fromLatin1(bad));
    EXPECT_TRUE(QFile::exists(container.path(QStringLiteral("outside.json"))));
    EXPECT_TRUE(QFile::exists(container.path(QStringLiteral("Renders"))));
}

}  // namespace render_cleanup_test
