/*
 * Runs the font clean-up over a real folder and compares what is left on disk. Every test starts
 * from a CleanStore, which writes font files, an index and two pages into a temporary container,
 * and then asks a GoogleFontCache to remove unused files. What survives depends on three sources
 * read together: the pages' CSS, the index entries and the index's kept list. The tests then break
 * one source at a time, or hold the lock, to show when the pass cleans, when it leaves the folder
 * as it is and when it tries again later.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/page_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace font_cleanup_test {

using Entry = GoogleFontCache::Entry;

// A store with a kept font, a font one page uses (its entry lists one more file than the
// page's CSS names), an unused font and a file that is not a font.
struct CleanStore {
    CleanStore() {
        // Each seed stands for one reason to stay or go. "entryOnly" is listed by the index entry
        // of the paged font but is missing from the page's CSS, so it separates what an entry
        // lists from what a page needs.
        for (const char* seed : {"kept", "paged", "entryOnly", "unused"}) {
            const QByteArray bytes = fontBytes(seed);
            names.insert(QString::fromLatin1(seed), GoogleFontCache::fontFileName(bytes));
            EXPECT_TRUE(writeFileAtomically(storedPath(container.root(), names.value(QString::fromLatin1(seed))), bytes));
        }
        EXPECT_TRUE(writeFileAtomically(storedPath(container.root(), QStringLiteral("notes.txt")), "keep me"));
        index.entries.insert(QStringLiteral("k-kept"), entry({names.value("kept")}));
        index.entries.insert(QStringLiteral("k-paged"), entry({names.value("paged"), names.value("entryOnly")}));
        index.entries.insert(QStringLiteral("k-unused"), entry({names.value("unused")}));
        // No page names this font, so the kept list alone protects it.
        index.kept = QStringList{QStringLiteral("k-kept")};
        writeIndex();
        // The block carries the key of the index entry but only one of its two files, as if the
        // page had been saved with fewer faces.
        const QMap<QString, QString> block{{QStringLiteral("k-paged"), css({names.value("paged")})}};
        EXPECT_TRUE(WidgetPages::save(std::nullopt, QStringLiteral("Page"),
                                      GoogleFontHTML::withFontBlock(block, QString::fromLatin1(GoogleFontHTML::runtimeOpening) +
                                                                               QStringLiteral("</script>")))
                        .has_value());
        EXPECT_TRUE(WidgetPages::save(std::nullopt, QStringLiteral("Plain"), QStringLiteral("<p>no fonts</p>")).has_value());
    }
    static QString css(const QStringList& files) {
        QString text;
        for (const QString& f : files) text += QStringLiteral("@font-face{src:url(../Fonts/%1)}").arg(f);
        return text;
    }
    static Entry entry(const QStringList& files) { return Entry{css(files), files, {}, {}, {}, {}}; }
    void writeIndex() { EXPECT_TRUE(writeFileAtomically(storedPath(container.root(), QStringLiteral("index.json")), index.encode())); }
    // Sorted, as the expected lists are, because the file names come from the bytes and their
    // order can't be told from the seeds.
    QStringList fontsFolder() const {
        QStringList list = QDir(container.path(QStringLiteral("Fonts"))).entryList(QDir::Files);
        list.sort();
        return list;
    }

    TemporaryContainer container;
    QMap<QString, QString> names;
    GoogleFontCache::Index index;
};

// Six files go in: four fonts, the index and the notes. Four stay. "unused" goes because nothing
// names it, and "entryOnly" goes because a page's CSS counts and the entry's longer list does not.
TEST(FontCleanup, KeepsWhatPagesAndKeptFontsNeedAndRemovesTheRest) {
    CleanStore t;
    GoogleFontCache cache;
    EXPECT_TRUE(cache.removeUnusedFiles());
    QStringList expected{t.names.value("kept"), t.names.value("paged"), QStringLiteral("index.json"), QStringLiteral("notes.txt")};
    expected.sort();
    EXPECT_EQ(t.fontsFolder(), expected);
    const GoogleFontCache::Index tidied = GoogleFontCache::readIndex(t.container.root());
    EXPECT_EQ(tidied.entries.keys(), (QStringList{QStringLiteral("k-kept"), QStringLiteral("k-paged")}));
    // The entry stays exactly as it was, and so still lists the "entryOnly" file that has just
    // been removed.
    EXPECT_EQ(tidied.entries.value(QStringLiteral("k-paged")), t.index.entries.value(QStringLiteral("k-paged")));
    EXPECT_EQ(tidied.kept, t.index.kept);
}

TEST(FontCleanup, ABrokenIndexKeepsOnlyWhatPagesNameAndNoFontsFolderIsLeftAlone) {
    CleanStore t;
    ASSERT_TRUE(writeFileAtomically(storedPath(t.container.root(), QStringLiteral("index.json")), "{broken"));
    GoogleFontCache cache;
    EXPECT_TRUE(cache.removeUnusedFiles());
    // The kept font goes this time: its only protection was the kept list, which can't be read
    // from a broken index. The paged font stays because the page itself names it.
    QStringList expected{t.names.value("paged"), QStringLiteral("index.json"), QStringLiteral("notes.txt")};
    expected.sort();
    EXPECT_EQ(t.fontsFolder(), expected);
    EXPECT_EQ(fileBytes(storedPath(t.container.root(), QStringLiteral("index.json"))), QByteArray(R"({"entries":{}})"));

    ASSERT_TRUE(QDir(t.container.path(QStringLiteral("Fonts"))).removeRecursively());
    EXPECT_TRUE(cache.removeUnusedFiles());
    // With no Fonts folder there is nothing to clean, and the pass must not create one.
    EXPECT_FALSE(QFileInfo::exists(t.container.path(QStringLiteral("Fonts"))));
}

// If the pages can't all be read, a font may be in use without the pass knowing. It must then
// delete nothing, not even the font that no page names.
TEST(FontCleanup, AnUnreadablePageListTouchesNothing) {
    const struct {
        const char* name;
        std::function<void(const QString& container)> breakPages;
    } cases[] = {
        {"index not an array",
         [](const QString& c) { (void)writeFileAtomically(QDir(c).filePath(QStringLiteral("Pages/index.json")), "{oops"); }},
        {"listed page file unreadable",
         [](const QString&) {
             const QString file = WidgetPages::list().first().fileURL;
             QFile::remove(file);
             QDir().mkpath(file);  // exists, but cannot be read as a file
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CleanStore t;
        c.breakPages(t.container.root());
        // Taken after the pages are broken, so that any difference comes from the pass alone.
        const QStringList before = t.fontsFolder();
        const QByteArray index = fileBytes(storedPath(t.container.root(), QStringLiteral("index.json")));
        GoogleFontCache cache;
        // True although nothing was removed: false is the answer for a busy lock, as in the next
        // test.
        EXPECT_TRUE(cache.removeUnusedFiles());
        EXPECT_EQ(t.fontsFolder(), before);
        EXPECT_EQ(fileBytes(storedPath(t.container.root(), QStringLiteral("index.json"))), index);
        // The lock was given up: a writer gets it at once.
        EXPECT_TRUE(GoogleFontReadLease::make(t.container.root()) != nullptr);
    }
}

TEST(FontCleanup, AReaderHoldingTheLockDefersThePassToOneRetry) {
    CleanStore t;
    GoogleFontCache cache;
    std::shared_ptr<GoogleFontReadLease> lease = GoogleFontReadLease::make(t.container.root());
    ASSERT_TRUE(lease != nullptr);
    const QStringList before = t.fontsFolder();
    // A reader's lease is enough to stop the pass, since a page being read may need any of the
    // stored files.
    EXPECT_FALSE(cache.removeUnusedFiles());
    EXPECT_EQ(t.fontsFolder(), before);

    runTask(cache.tidy());
    EXPECT_TRUE(cache.isRetryPending());
    cache.scheduleRetry();  // no second retry
    // The window of 700 ms takes in the first retry at 500 ms. The lease is still held then, so a
    // retry must be pending afterwards as well, with the folder unchanged.
    QElapsedTimer timer;
    timer.start();
    // The first retry (after 0.5 s) finds the lock busy again and schedules the next one.
    while (timer.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(cache.isRetryPending());
    EXPECT_EQ(t.fontsFolder(), before);

    // Dropping the only reference gives up the lease, and the pending retry can then finish the
    // work without another call to tidy.
    lease.reset();
    const QString unused = storedPath(t.container.root(), t.names.value("unused"));
    EXPECT_TRUE(waitUntil([&] { return !cache.isRetryPending() && !QFile::exists(unused); }));
    EXPECT_FALSE(cache.isRetryPending());
}

TEST(FontCleanup, WithoutAContainerThePassChangesNothing) {
    CleanStore t;
    const QStringList before = t.fontsFolder();
    SharedContainer::setUnavailableForTesting();
    GoogleFontCache cache;
    EXPECT_TRUE(cache.removeUnusedFiles());
    // Puts this store's folder back by hand, since the setting is static and the missing container
    // would otherwise last beyond the call it is meant for.
    SharedContainer::setRootForTesting(t.container.root());
    EXPECT_EQ(t.fontsFolder(), before);
}

}  // namespace font_cleanup_test
