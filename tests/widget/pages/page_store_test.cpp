/*
 * Drives the page store against real files in a temporary container and checks the results both
 * through its own calls and by reading the folder directly. A page is an HTML file plus an entry
 * in index.json, and the tests hold the two together through saving, listing, deleting, failed
 * writes and damaged indexes. The index keeps entries in the order of their last save, while
 * listings come newest first, so the expected orders differ between the two. Renders and stored
 * page state belong to a page as well and go when it is deleted.
 */
#include "widget/pages/page_store.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <thread>

namespace page_store_test {

// The container is a member, and the framework builds a new fixture for each test, so pages saved
// in one test are not carried over through it.
class PageStore : public ::testing::Test {
protected:
    TemporaryContainer container;

    // Without a name this is the Pages folder itself.
    QString pagesPath(const QString& name = {}) const {
        return name.isEmpty() ? container.path("Pages") : container.path("Pages/" + name);
    }
    // A file that cannot be opened gives empty bytes, the same as an empty file, so a test that
    // must tell them apart checks for existence too.
    QByteArray fileBytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Makes the parent folders first, so a test can plant an index before any save. The assertion
    // returns only from this helper, and the calling test goes on.
    void writeBytes(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Text that does not parse, or is not an array, comes out as an empty array.
    QJsonArray indexArray() const { return QJsonDocument::fromJson(fileBytes(pagesPath("index.json"))).array(); }
    // The ids in file order, which is not the order of a listing.
    QStringList indexIDs() const {
        QStringList ids;
        for (const QJsonValue& entry : indexArray()) ids.append(entry.toObject().value("id").toString());
        return ids;
    }
    static QStringList ids(const QList<WidgetPage>& pages) {
        QStringList result;
        for (const WidgetPage& page : pages) result.append(page.id);
        return result;
    }
    // Every file in the container with its bytes.
    QMap<QString, QByteArray> snapshot() const {
        // Keyed by path relative to the container, so comparing two snapshots shows an added,
        // removed or changed file. Hidden files count, empty folders do not.
        QMap<QString, QByteArray> files;
        QDirIterator it(container.root(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(container.root()).relativeFilePath(path), fileBytes(path));
        }
        return files;
    }
    // The title matters when the index is lost, since names are then read back from it.
    static QString html(const QString& title) {
        return QStringLiteral("<html><head><title>%1</title></head><body>renderWidget</body></html>").arg(title);
    }
};

// Saves within one millisecond share their date; the order tests need distinct ones.
void nextMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// The mask drops the file type bits and leaves the permissions. The struct starts zeroed, so a
// missing path does not pass for 0700 or 0600.
int modeOf(const QString& path) {
    struct stat info{};
    ::stat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

TEST_F(PageStore, FirstSaveMakesFolderFileAndIndex) {
    // The accented letter takes two bytes in UTF-8 and the emoji four, so any other encoding on
    // disk would fail the byte comparison.
    const QString text = QStringLiteral("<html>é😀</html>");
    const Result<WidgetPage> saved = WidgetPages::save(std::nullopt, "Weather", text);
    ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    // Saving without an id makes a new one: "p-" and eight lowercase hexadecimal digits.
    EXPECT_TRUE(QRegularExpression("^p-[0-9a-f]{8}$").match(saved->id).hasMatch()) << saved->id.toStdString();
    EXPECT_EQ(saved->name, "Weather");
    EXPECT_EQ(saved->fileURL, pagesPath(saved->id + ".html"));
    EXPECT_EQ(fileBytes(saved->fileURL), text.toUtf8());
    EXPECT_EQ(modeOf(pagesPath()), 0700);
    EXPECT_EQ(modeOf(saved->fileURL), 0600);
    EXPECT_EQ(modeOf(pagesPath("index.json")), 0600);

    const QJsonArray index = indexArray();
    ASSERT_EQ(index.size(), 1);
    const QJsonObject entry = index.first().toObject();
    // A JSON object's keys come back sorted, so this checks which keys exist and not their order
    // in the file.
    EXPECT_EQ(entry.keys(), (QStringList{"id", "name", "updated"}));
    EXPECT_EQ(entry.value("id").toString(), saved->id);
    EXPECT_EQ(entry.value("name").toString(), "Weather");
    // Compared exactly: the date must survive being written to JSON and read back without losing
    // precision.
    EXPECT_EQ(entry.value("updated").toDouble(), saved->updated.secondsSince2001());
    EXPECT_NEAR(saved->updated.secondsSince1970, Instant::now().secondsSince1970, 60);
    EXPECT_FALSE(fileBytes(pagesPath("index.json")).contains('\n'));

    EXPECT_EQ(WidgetPages::list(), QList<WidgetPage>{*saved});
    EXPECT_EQ(WidgetPages::pageWithID(saved->id), *saved);
}

// Saving under an existing id keeps the id and the file, replaces name and content, and moves the
// entry behind the others. The index then reads second, first, and the listing first, second.
TEST_F(PageStore, SavingAgainMovesTheEntryToTheEnd) {
    const Result<WidgetPage> first = WidgetPages::save(std::nullopt, "First", html("1"));
    nextMillisecond();
    const Result<WidgetPage> second = WidgetPages::save(std::nullopt, "Second", html("2"));
    ASSERT_TRUE(first && second);
    nextMillisecond();
    const Result<WidgetPage> again = WidgetPages::save(first->id, "First again", html("1b"));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, first->id);
    EXPECT_EQ(indexIDs(), (QStringList{second->id, first->id}));
    EXPECT_EQ(fileBytes(first->fileURL), html("1b").toUtf8());
    const QList<WidgetPage> pages = WidgetPages::list();
    EXPECT_EQ(ids(pages), (QStringList{first->id, second->id}));
    EXPECT_EQ(pages.first().name, "First again");
}

// The entries dated 9 come before the one dated 1.5, and the two that tie keep their index order.
// None of the three has a file, yet all are listed and can be found by id.
TEST_F(PageStore, ListIsNewestFirstStableAndKeepsEntriesWithoutFiles) {
    writeBytes(pagesPath("index.json"),
               R"([{"id":"old","name":"Old","updated":1.5},{"name":"Tie A","updated":9,"id":"tieA"},)"
               R"({"id":"tieB","name":"Tie B","updated":9}])");
    const WidgetPages::Listing listing = WidgetPages::listing();
    EXPECT_FALSE(listing.indexUnreadable);
    EXPECT_EQ(ids(listing.pages), (QStringList{"tieA", "tieB", "old"}));
    EXPECT_EQ(listing.pages.last().updated, Instant::fromSecondsSince2001(1.5));
    const std::optional<WidgetPage> missing = WidgetPages::pageWithID("tieB");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->fileURL, pagesPath("tieB.html"));
    EXPECT_FALSE(QFileInfo::exists(missing->fileURL));
    EXPECT_FALSE(WidgetPages::pageWithID("absent").has_value());
}

TEST_F(PageStore, SaveLogsTheUtf8ByteCount) {
    // Static because a message handler is a plain function pointer, so the lambda cannot capture.
    // It outlives the test body and is cleared in case the test runs again in the same process.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        // Keeps only the page store's category; other messages logged meanwhile are dropped.
        if (QLatin1String(context.category) == QLatin1String("com.pellavin.widget.pages")) messages.append(text);
    });
    const Result<WidgetPage> saved = WidgetPages::save(std::nullopt, "Bytes", QStringLiteral("abcé"));
    // Restored before the first assertion, since a failing one returns at once and would leave the
    // handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(saved.has_value());
    // Four characters, five bytes: the accented letter counts twice.
    EXPECT_EQ(messages, QStringList{"saved page " + saved->id + " (5 bytes)"});
}

// A directory in place of "index.json" makes every index write fail.
TEST_F(PageStore, AFailedIndexWriteUndoesThePageWrite) {
    const Result<WidgetPage> old = WidgetPages::save(std::nullopt, "Old", html("old"));
    ASSERT_TRUE(old.has_value());
    // The index file has to go first, as mkpath cannot make a folder where a file stands.
    QFile::remove(pagesPath("index.json"));
    ASSERT_TRUE(QDir().mkpath(pagesPath("index.json/blocker")));

    const Result<WidgetPage> resaved = WidgetPages::save(old->id, "Old", html("new"));
    ASSERT_FALSE(resaved.has_value());
    // The page file was to be replaced before the index failed, so its former content must be
    // back.
    EXPECT_EQ(fileBytes(old->fileURL), html("old").toUtf8());

    // A new page gets an id the test cannot know, so the folder's whole file list is compared.
    // Hidden files are included to catch temporary ones left behind.
    const QStringList before = QDir(pagesPath()).entryList(QDir::Files | QDir::Hidden);
    const Result<WidgetPage> fresh = WidgetPages::save(std::nullopt, "New", html("fresh"));
    ASSERT_FALSE(fresh.has_value());
    EXPECT_EQ(QDir(pagesPath()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(QFileInfo(pagesPath("index.json")).isDir());
}

// Deleting covers four places: the index entry, the HTML file, the Renders folder and the stored
// page state. The kept page has state under the same prefix, which shows that only the deleted
// id's keys go.
TEST_F(PageStore, DeleteWritesTheIndexThenRemovesTheFileAndRenders) {
    const Result<WidgetPage> kept = WidgetPages::save(std::nullopt, "Kept", html("k"));
    const Result<WidgetPage> gone = WidgetPages::save(std::nullopt, "Gone", html("g"));
    ASSERT_TRUE(kept && gone);
    writeBytes(container.path("Renders/" + gone->id + "/page-small.json"), "{}");
    ASSERT_TRUE(DefaultsStore::shared().setValue("pageState." + gone->id + "#small", "{\"n\":1}"));
    ASSERT_TRUE(DefaultsStore::shared().setValue("pageState." + kept->id + "#small", "{}"));

    ASSERT_TRUE(WidgetPages::delete_(gone->id).has_value());
    EXPECT_EQ(indexIDs(), QStringList{kept->id});
    EXPECT_FALSE(QFileInfo::exists(gone->fileURL));
    EXPECT_FALSE(QFileInfo::exists(container.path("Renders/" + gone->id)));
    EXPECT_FALSE(DefaultsStore::shared().value("pageState." + gone->id + "#small").has_value());
    EXPECT_TRUE(DefaultsStore::shared().value("pageState." + kept->id + "#small").has_value());

    // An id that is not indexed rewrites the index unchanged.
    ASSERT_TRUE(WidgetPages::delete_("p-00000000").has_value());
    EXPECT_EQ(indexIDs(), QStringList{kept->id});
}

// Deleting an unknown id with no index still succeeds and leaves a valid empty index.
TEST_F(PageStore, DeleteWithoutAnIndexWritesAnEmptyArray) {
    ASSERT_TRUE(WidgetPages::delete_("p-12345678").has_value());
    EXPECT_EQ(fileBytes(pagesPath("index.json")), "[]");
}

// With no container a save fails with a file error, lookups come back empty, and a delete succeeds
// because there is nothing to remove.
TEST_F(PageStore, WithoutAContainerNothingIsStored) {
    SharedContainer::setUnavailableForTesting();
    const Result<WidgetPage> saved = WidgetPages::save(std::nullopt, "Nowhere", html("x"));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().code, "fileNoSuchFile");
    EXPECT_FALSE(WidgetPages::folderURL().has_value());
    EXPECT_FALSE(WidgetPages::indexURL().has_value());
    EXPECT_TRUE(WidgetPages::list().isEmpty());
    EXPECT_FALSE(WidgetPages::pageWithID("p-12345678").has_value());
    EXPECT_TRUE(WidgetPages::delete_("p-12345678").has_value());
}

TEST_F(PageStore, AnUnreadableIndexLosesNoPage) {
    const Result<WidgetPage> a = WidgetPages::save(std::nullopt, "Alpha", html("Alpha title"));
    const Result<WidgetPage> b = WidgetPages::save(std::nullopt, "Beta", html("Beta title"));
    ASSERT_TRUE(a && b);
    // Valid JSON, but an object at the top level. That counts as unreadable, just as broken syntax
    // does.
    const QByteArray broken = R"({"not":"an array"})";
    writeBytes(pagesPath("index.json"), broken);
    // The space keeps "stray name" from being a valid id, so this file must not be listed as a
    // page.
    writeBytes(pagesPath("stray name.html"), "<title>Stray</title>");

    const WidgetPages::Listing listing = WidgetPages::listing();
    EXPECT_TRUE(listing.indexUnreadable);
    QStringList names;
    for (const WidgetPage& page : listing.pages) names.append(page.name);
    // The names now come from the HTML titles and not from the names given to save. They are
    // sorted because the order depends on the files' times.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Alpha title", "Beta title"}));
    EXPECT_TRUE(WidgetPages::pageWithID(a->id).has_value());

    const Result<WidgetPage> c = WidgetPages::save(std::nullopt, "Gamma", html("g"));
    ASSERT_TRUE(c.has_value());
    // The save takes in the two pages found on disk before it adds its own entry at the end,
    // giving three.
    QStringList indexed = indexIDs();
    EXPECT_EQ(indexed.size(), 3);
    EXPECT_EQ(indexed.last(), c->id);
    EXPECT_TRUE(indexed.contains(a->id) && indexed.contains(b->id));
    // The damaged index is kept byte for byte under a name with a date and time, and the next
    // listing finds a readable index again.
    const QStringList aside = QDir(pagesPath()).entryList({"index.unreadable-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^index\.unreadable-\d{8}T\d{6}Z\.json$)").match(aside.first()).hasMatch());
    EXPECT_EQ(fileBytes(pagesPath(aside.first())), broken);
    EXPECT_FALSE(WidgetPages::listing().indexUnreadable);
}

// Here the JSON is cut off in the middle. The pages are recovered from their files before the one
// entry is removed, so Beta stays indexed though the old index no longer named it.
TEST_F(PageStore, DeleteAfterAnUnreadableIndexKeepsTheOtherPages) {
    const Result<WidgetPage> a = WidgetPages::save(std::nullopt, "Alpha", html("A"));
    const Result<WidgetPage> b = WidgetPages::save(std::nullopt, "Beta", html("B"));
    ASSERT_TRUE(a && b);
    writeBytes(pagesPath("index.json"), "[{\"id\":");
    ASSERT_TRUE(WidgetPages::delete_(a->id).has_value());
    EXPECT_EQ(indexIDs(), QStringList{b->id});
    EXPECT_EQ(QDir(pagesPath()).entryList({"index.unreadable-*.json"}, QDir::Files).size(), 1);
}

TEST_F(PageStore, APartlyBrokenIndexKeepsEveryEntryWithAValidID) {
    // Of the six entries a is whole, b has only an id and takes name and time from its file, and c
    // has a name and date of the wrong types. The entry without an id, the number 5 and "../x" are
    // dropped.
    writeBytes(pagesPath("b.html"), "<title> Bee </title>");
    writeBytes(pagesPath("index.json"),
               R"([{"id":"a","name":"A","updated":10},{"id":"b"},{"name":"no id","updated":3},5,)"
               R"({"id":"../x","name":"evil","updated":4},{"id":"c","name":7,"updated":"soon"}])");
    const WidgetPages::Listing listing = WidgetPages::listing();
    // The index is an array, so it counts as readable, and single bad entries do not send it
    // aside.
    EXPECT_FALSE(listing.indexUnreadable);
    // b takes its file's time (now); c has no file, so it falls back to the start of 2001.
    ASSERT_EQ(ids(listing.pages), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(listing.pages[0].name, "Bee");
    EXPECT_NEAR(listing.pages[0].updated.secondsSince1970, Instant::now().secondsSince1970, 60);
    EXPECT_EQ(listing.pages[2].name, "c");
    EXPECT_EQ(listing.pages[2].updated, Instant::fromSecondsSince2001(0));

    // An id that is valid but not yet indexed makes a new page under it. The save also writes the
    // repaired entries back, in their index order and not by date, so b now carries the name from
    // its title.
    ASSERT_TRUE(WidgetPages::save(std::optional<QString>("d"), "D", html("d")).has_value());
    EXPECT_EQ(indexIDs(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(indexArray().at(1).toObject().value("name").toString(), "Bee");
}

TEST_F(PageStore, HostileIDsWriteAndDeleteNothing) {
    ASSERT_TRUE(WidgetPages::save(std::optional<QString>("victim"), "Victim", html("v")).has_value());
    writeBytes(container.path("evil.html"), "keep me");
    writeBytes(container.path("Renders/victim/page-small.json"), "{}");
    const QMap<QString, QByteArray> before = snapshot();
    // Covers path steps, separators, an absolute path, the empty id, a dot, trailing white space,
    // letters outside ASCII, and 65 characters where 64 is the limit. The trailing line break is
    // there because a pattern ending in a dollar sign can match before it.
    const QString hostile[] = {
        "../evil", "..", ".", "", "a/b", "/tmp/x", "victim.html", "victim ", "p-1\n", QString(65, u'a'),
        QStringLiteral("ünï"), "Renders/victim", "victim~v",
    };
    for (const QString& id : hostile) {
        SCOPED_TRACE(id.toStdString());
        const Result<WidgetPage> saved = WidgetPages::save(id, "Evil", html("evil"));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error(), WidgetPages::pageNotFound());
        EXPECT_FALSE(saved.error().message.isEmpty());
        // Deleting reports success for an id that names no page, while saving reports
        // pageNotFound. In both cases the container must stay as it was.
        EXPECT_TRUE(WidgetPages::delete_(id).has_value());
        EXPECT_FALSE(WidgetPages::pageWithID(id).has_value());
        // Compared after each id, so a change is reported with the id that caused it.
        EXPECT_EQ(snapshot(), before);
    }
    // The longest id allowed, one character shorter than the one refused above.
    EXPECT_TRUE(WidgetPages::save(std::optional<QString>(QString(64, u'a')), "Longest", html("l")).has_value());
}

// Two threads save and delete at once. Each call reads the index and writes it back, so calls that
// overlapped without being ordered would drop each other's entries.
TEST_F(PageStore, ConcurrentSavesAndDeletesLoseNoEntry) {
    constexpr int rounds = 40;
    // Each list is filled by one thread and read only after both have been joined, so neither
    // needs a lock.
    QStringList saverIDs;
    QStringList keptIDs;
    std::thread saver([&] {
        for (int i = 0; i < rounds; ++i) {
            const Result<WidgetPage> page = WidgetPages::save(std::nullopt, "S" + QString::number(i), html("s"));
            // A failed save is left out here and shows up as a wrong count after the join.
            if (page) saverIDs.append(page->id);
        }
    });
    std::thread deleter([&] {
        for (int i = 0; i < rounds; ++i) {
            const Result<WidgetPage> page = WidgetPages::save(std::nullopt, "D" + QString::number(i), html("d"));
            if (!page) continue;
            if (i % 2 == 0)
                keptIDs.append(page->id);
            else
                (void)WidgetPages::delete_(page->id);
        }
    });
    saver.join();
    deleter.join();
    ASSERT_EQ(saverIDs.size(), rounds);
    ASSERT_EQ(keptIDs.size(), rounds / 2);
    // 40 ids from the first thread and the 20 even rounds of the second make 60. Both lists are
    // sorted because the threads interleave differently on each run.
    QStringList expected = saverIDs + keptIDs;
    QStringList indexed = indexIDs();
    expected.sort();
    indexed.sort();
    EXPECT_EQ(indexed, expected);
    // As many files as entries: deleted pages left no file behind and no kept page lost its own.
    QStringList files = QDir(pagesPath()).entryList({"*.html"}, QDir::Files);
    EXPECT_EQ(files.size(), expected.size());
}

}  // namespace page_store_test
