/*
 * Saves widget pages through GoogleFontCache against a loopback font service and checks what ends
 * up in a temporary container. A page goes in as HTML; the tests then read back the font block of
 * the stored page, the index and the font files, and count the requests the server saw. Each test
 * builds its own SavedPages, so no pages or requests carry over. Several tests save once to fill
 * the store, change a file, the block or the index, and save again, so the second result shows
 * what is reused, fetched or refused.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_service_support.h"
#include "widget/fonts/google_font_failure.h"
#include "widget/pages/page_store.h"

#include <QCoreApplication>
#include <QFile>

namespace font_save_test {

using Entry = GoogleFontCache::Entry;

// The member order matters: the cache is built from fonts.settings(), so fonts must exist before
// it. The container is set up ahead of both and, as members are destroyed in reverse order,
// outlives them.
struct SavedPages {
    // Without an id a call adds a new page; with the id of an earlier result it replaces that
    // page, which is why a repeated save can expect a single listed page.
    Result<WidgetPage> save(const QString& html, std::optional<QString> id = std::nullopt,
                            CancellationToken token = {}) {
        return runTask(cache.save(std::move(id), QStringLiteral("Clock"), html, token));
    }
    // Reads the file anew on each call, so it shows what the last save wrote. A file that cannot
    // be opened gives an empty string, because fileBytes returns no bytes then.
    QString storedHTML(const WidgetPage& page) const { return QString::fromUtf8(fileBytes(page.fileURL)); }
    QMap<QString, QString> storedBlock(const WidgetPage& page) const { return GoogleFontHTML::fontBlock(storedHTML(page)); }

    TemporaryContainer container;
    FontFamiliesService fonts;
    GoogleFontCache cache{fonts.settings()};
};

TEST(FontSave, DownloadsOnceThenReusesTheIntactBlockWithoutRequests) {
    SavedPages t;
    const QString alpha = t.fonts.key(QStringLiteral("Alpha"));
    const QString beta = t.fonts.key(QStringLiteral("Beta"));
    // The families are given as Beta, Alpha, while the block and the index are expected as Alpha,
    // Beta: both are read by key, not in the order of the layers.
    const Result<WidgetPage> first = t.save(FontFamiliesService::page(FontFamiliesService::document({"Beta", "Alpha"})));
    ASSERT_TRUE(first.has_value()) << first.error().message;
    const QMap<QString, QString> block = t.storedBlock(*first);
    ASSERT_EQ(block.keys(), (QStringList{alpha, beta}));
    const GoogleFontCache::Index index = GoogleFontCache::readIndex(t.container.root());
    EXPECT_EQ(index.entries.keys(), (QStringList{alpha, beta}));
    for (const QString& key : block.keys()) {
        EXPECT_EQ(block.value(key), index.entries.value(key).css);
        // The block has to work offline, so no https: address may remain in its CSS, and the files
        // it names must be intact in the container.
        EXPECT_FALSE(block.value(key).contains(QLatin1String("https:")));
        for (const QString& name : GoogleFontCache::fontFileNames(block.value(key)))
            EXPECT_TRUE(GoogleFontCache::isIntactFile(t.container.root(), name));
    }
    // Requests are handled in key order: Alpha's CSS before Beta's.
    QStringList cssTargets;
    for (const LoopbackServer::Request& r : t.fonts.server->requests())
        if (r.target.startsWith(QLatin1String("/css2"))) cssTargets.append(r.target);
    EXPECT_EQ(cssTargets, (QStringList{t.fonts.target(QStringLiteral("Alpha")), t.fonts.target(QStringLiteral("Beta"))}));

    const int requests = t.fonts.requestCount();
    // The stored HTML already carries the block and its files are intact, so saving it under the
    // same id must leave the request count, the block and the number of pages as they were.
    const Result<WidgetPage> again = t.save(t.storedHTML(*first), first->id);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ(t.fonts.requestCount(), requests);
    EXPECT_EQ(t.storedBlock(*again), block);
    EXPECT_EQ(WidgetPages::list().size(), 1);
}

// Each case spoils Alpha alone and saves again under the same id. Alpha must then cost exactly one
// more CSS request and Beta none.
TEST(FontSave, ABrokenBlockEntryIsDownloadedAgainAndIntactOnesAreReused) {
    // The cut file keeps wOF2 and 8 dots, 12 bytes in all. The altered file still begins like a
    // font and has the same length as the original, 4 + 16 + 5 = 25 bytes, so a look at signature
    // and size would miss the change.
    const struct {
        const char* name;
        // Changes the stored Alpha file or Alpha's block CSS.
        std::function<void(const QString& container, const QString& file, QString& css)> change;
    } cases[] = {
        {"file deleted", [](const QString& c, const QString& f, QString&) { QFile::remove(storedPath(c, f)); }},
        {"file cut to 12 bytes",
         [](const QString& c, const QString& f, QString&) {
             (void)writeFileAtomically(storedPath(c, f), fileBytes(storedPath(c, f)).left(12));
         }},
        {"file altered",
         [](const QString& c, const QString& f, QString&) { (void)writeFileAtomically(storedPath(c, f), fontBytes("other")); }},
        {"CSS still online", [](const QString&, const QString&, QString& css) { css += QStringLiteral("src:url(https://x/y)"); }},
        {"CSS names no offline file", [](const QString&, const QString&, QString& css) { css = QStringLiteral("@font-face{}"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavedPages t;
        const QString alpha = t.fonts.key(QStringLiteral("Alpha"));
        const QString beta = t.fonts.key(QStringLiteral("Beta"));
        const Result<WidgetPage> first = t.save(FontFamiliesService::page(FontFamiliesService::document({"Alpha", "Beta"})));
        ASSERT_TRUE(first.has_value()) << first.error().message;
        QMap<QString, QString> block = t.storedBlock(*first);
        const QString alphaFile = GoogleFontCache::fontFileNames(block.value(alpha)).value(0);
        // The CSS is passed by reference into the map, so the CSS cases edit the block that the
        // next page is built from. The file cases leave the map alone and change only the disk.
        c.change(t.container.root(), alphaFile, block[alpha]);

        const int alphaRequests = t.fonts.cssRequests(QStringLiteral("Alpha"));
        const int betaRequests = t.fonts.cssRequests(QStringLiteral("Beta"));
        const Result<WidgetPage> again =
            t.save(FontFamiliesService::page(FontFamiliesService::document({"Alpha", "Beta"}), block), first->id);
        ASSERT_TRUE(again.has_value()) << again.error().message;
        EXPECT_EQ(t.fonts.cssRequests(QStringLiteral("Alpha")), alphaRequests + 1);
        EXPECT_EQ(t.fonts.cssRequests(QStringLiteral("Beta")), betaRequests);
        // A damaged file has to come back under its old name. The two CSS cases never touched the
        // file, so there it must simply still be intact.
        EXPECT_TRUE(GoogleFontCache::isIntactFile(t.container.root(), alphaFile));
        EXPECT_EQ(t.storedBlock(*again).value(alpha), GoogleFontCache::readIndex(t.container.root()).entries.value(alpha).css);
    }
}

// Each case fills the store with one save, rewrites the index, takes the server down and saves the
// same document as a new page. Clearing only an entry's list of files is no obstacle: its CSS
// stays and still names the stored file.
TEST(FontSave, WithoutNetworkAnIntactStoredEntryIsUsedAndAnyOtherFails) {
    const struct {
        const char* name;
        // Changes the store once the first save filled it; false: no stored entry.
        std::function<void(const QString& container, GoogleFontCache::Index&)> change;
        bool succeeds;
    } cases[] = {
        {"intact stored entry", [](const QString&, GoogleFontCache::Index&) {}, true},
        {"stored entry without files",
         [](const QString&, GoogleFontCache::Index& index) { index.entries.first().files.clear(); }, true},
        {"no stored entry", [](const QString&, GoogleFontCache::Index& index) { index.entries.clear(); }, false},
        {"stored file damaged",
         [](const QString& c, GoogleFontCache::Index& index) {
             (void)writeFileAtomically(storedPath(c, index.entries.first().files.first()), fontBytes("bad"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavedPages t;
        const QJsonObject document = FontFamiliesService::document({"Alpha"});
        ASSERT_TRUE(t.save(FontFamiliesService::page(document)).has_value());
        GoogleFontCache::Index index = GoogleFontCache::readIndex(t.container.root());
        c.change(t.container.root(), index);
        // The change works on an index held in memory, so it has to be written back for the next
        // save to find it on disk.
        ASSERT_TRUE(writeFileAtomically(storedPath(t.container.root(), QStringLiteral("index.json")), index.encode()));
        // From here on only helpers that do without the server may be called. key needs just the
        // catalogue and the addresses stored at construction, whereas target asks the server for
        // its address.
        t.fonts.server.reset();

        // The page's own block is gone, so the save must go to the (closed) service.
        const Result<WidgetPage> saved = t.save(FontFamiliesService::page(document));
        EXPECT_EQ(saved.has_value(), c.succeeds);
        if (saved) {
            // The first entry may be read only in this branch, since one of the failing cases has
            // emptied the entries.
            EXPECT_EQ(t.storedBlock(*saved).value(t.fonts.key(QStringLiteral("Alpha"))), index.entries.first().css);
        } else {
            EXPECT_TRUE(GoogleFontCache::isConnectionError(saved.error())) << saved.error().code;
            // The one page listed is that of the first save; the failed save has added none.
            EXPECT_EQ(WidgetPages::list().size(), 1);
        }
    }
}

TEST(FontSave, SubsetsAreNegotiatedOverTheDecodedEditorData) {
    SavedPages t;
    // Serves two faces in place of the constructor's single one: latin for U+0000-00FF and
    // cyrillic for U+0400-045F. The letters of the text lie between U+041F and U+0442, while
    // Base64 is plain ASCII and the preferred language is English, so the Cyrillic face is wanted
    // only once the data is decoded.
    t.fonts.serveFamily(QStringLiteral("Alpha"), {QStringLiteral("latin"), QStringLiteral("cyrillic")});
    // The Cyrillic text is in the editor data only, where the page holds it as Base64.
    const QJsonObject document = FontFamiliesService::document({"Alpha"}, QStringLiteral("Привет"));
    const Result<WidgetPage> saved = t.save(FontFamiliesService::page(document));
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    EXPECT_EQ(t.fonts.server->requestCount(QStringLiteral("/s/cyrillic.woff2")), 1);
    const Entry entry = GoogleFontCache::readIndex(t.container.root()).entries.value(t.fonts.key(QStringLiteral("Alpha")));
    EXPECT_EQ(entry.files.size(), 2);
    EXPECT_TRUE(entry.css.contains(QLatin1String("U+0400-045F")));
}

TEST(FontSave, SavingAnUnchangedPageAgainKeepsItsBytes) {
    SavedPages t;
    Result<WidgetPage> saved = t.save(FontFamiliesService::page(FontFamiliesService::document({"Alpha"})));
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    ASSERT_FALSE(t.storedBlock(*saved).isEmpty());
    const QByteArray first = fileBytes(saved->fileURL);
    // Nine more saves, each fed with the output of the one before, so even a single character
    // added per round would show. ASSERT stops at the first save that differs.
    for (int save = 2; save <= 10; ++save) {
        saved = t.save(t.storedHTML(*saved), saved->id);
        ASSERT_TRUE(saved.has_value()) << saved.error().message;
        ASSERT_EQ(fileBytes(saved->fileURL), first) << "save " << save;
    }
}

TEST(FontSave, PagesWithoutFontsAreStoredWithTheirBlockRemoved) {
    SavedPages t;
    const QMap<QString, QString> oldBlock{{QStringLiteral("https://x/css2"), QStringLiteral("@font-face{}")}};
    const QString handWritten = GoogleFontHTML::withFontBlock(
        oldBlock, QStringLiteral("<p>hi</p>") + QString::fromLatin1(GoogleFontHTML::runtimeOpening) + QStringLiteral("</script>"));
    // Makes sure there is a block to remove; without one the comparison below would hold even if
    // the save removed nothing.
    ASSERT_FALSE(GoogleFontHTML::fontBlock(handWritten).isEmpty());
    const Result<WidgetPage> saved = t.save(handWritten);
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    EXPECT_EQ(t.storedHTML(*saved), GoogleFontHTML::withFontBlock({}, handWritten));
    // The old block has an https key, yet a page that uses no fonts must not cause a request. The
    // index is written all the same.
    EXPECT_EQ(t.fonts.requestCount(), 0);
    EXPECT_TRUE(QFile::exists(storedPath(t.container.root(), QStringLiteral("index.json"))));
}

TEST(FontSave, FailuresWriteNothing) {
    SavedPages t;
    const QString page = FontFamiliesService::page(FontFamiliesService::document({"Alpha"}));
    ASSERT_TRUE(t.save(page).has_value());
    const QString stored = t.storedHTML(WidgetPages::list().first());
    const QByteArray index = fileBytes(storedPath(t.container.root(), QStringLiteral("index.json")));
    const QString id = WidgetPages::list().first().id;

    // Nowhere is not in the catalogue. Saving under the existing id makes a stray write visible,
    // as it would replace the page captured above.
    const Result<WidgetPage> unknown = t.save(FontFamiliesService::page(FontFamiliesService::document({"Nowhere"})), id);
    ASSERT_FALSE(unknown.has_value());
    EXPECT_TRUE(GoogleFontFailure::is(unknown.error()));

    // The token is cancelled before the save starts. The added x makes the HTML differ from the
    // stored page, so the comparison below would notice if it were written.
    CancellationToken cancelled;
    cancelled.cancel();
    const Result<WidgetPage> stopped = t.save(t.storedHTML(WidgetPages::list().first()) + QStringLiteral("x"), id, cancelled);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(stopped.error().code, cancellationErrorCode());

    EXPECT_EQ(t.storedHTML(WidgetPages::list().first()), stored);
    EXPECT_EQ(fileBytes(storedPath(t.container.root(), QStringLiteral("index.json"))), index);

    SharedContainer::setUnavailableForTesting();
    const Result<WidgetPage> noContainer = t.save(page);
    // The root is restored ahead of the ASSERT, because a failing ASSERT leaves the test at once
    // and the container would stay unavailable for later tests.
    SharedContainer::setRootForTesting(t.container.root());
    ASSERT_FALSE(noContainer.has_value());
    EXPECT_EQ(noContainer.error().code, u"fileNoSuchFile");
}

TEST(FontSave, QueuedSavesAndCleanUpRunInOrderAndAFailureDoesNotStopTheNext) {
    SavedPages t;
    t.fonts.holdFamily(QStringLiteral("Alpha"));
    t.fonts.serveFamily(QStringLiteral("Beta"), {QStringLiteral("beta")});
    // The four tasks are created without waiting for any of them, so they queue up in this order:
    // a save that hangs, one that fails, the clean-up and a good save.
    QCoro::Task<Result<WidgetPage>> held =
        t.cache.save(std::nullopt, QStringLiteral("A"), FontFamiliesService::page(FontFamiliesService::document({"Alpha"})));
    QCoro::Task<Result<WidgetPage>> failing =
        t.cache.save(std::nullopt, QStringLiteral("B"), FontFamiliesService::page(FontFamiliesService::document({"Nowhere"})));
    QCoro::Task<void> tidy = t.cache.tidy();
    QCoro::Task<Result<WidgetPage>> next =
        t.cache.save(std::nullopt, QStringLiteral("C"), FontFamiliesService::page(FontFamiliesService::document({"Beta"})));
    ASSERT_TRUE(t.fonts.waitForRequest(QStringLiteral("Alpha")));
    // The condition never holds, so this only runs the event loop for 200 ms and gives queued work
    // the chance to start too early.
    waitUntil([] { return false; }, 200);
    // Everything waits behind the held save; Beta's CSS was never asked for.
    EXPECT_FALSE(failing.isReady());
    EXPECT_FALSE(tidy.isReady());
    EXPECT_EQ(t.fonts.cssRequests(QStringLiteral("Beta")), 0);

    // Only now can the first save end; the results are then collected in the order of the queue.
    t.fonts.server->releaseHeld();
    const Result<WidgetPage> heldResult = runTask(std::move(held));
    EXPECT_FALSE(heldResult.has_value());  // the held CSS names no font file
    EXPECT_FALSE(runTask(std::move(failing)).has_value());
    runTask(std::move(tidy));
    const Result<WidgetPage> nextResult = runTask(std::move(next));
    ASSERT_TRUE(nextResult.has_value()) << nextResult.error().message;
    // Neither failed save left a page, so the one listed is C, and its block holds Beta alone.
    EXPECT_EQ(WidgetPages::list().size(), 1);
    EXPECT_EQ(t.storedBlock(*nextResult).size(), 1);
}

}  // namespace font_save_test
