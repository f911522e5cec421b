/*
 * Drives the font download against a loopback HTTPS server and checks both the result and the
 * requests it took. FontService scripts the CSS, font files and licence, and hands the cache
 * settings that point at them. A download reads the CSS, fetches the files its faces need, then
 * the licence, and returns an entry with the new bytes; a separate commit stores them. The tests
 * follow that path in full, then with a stored entry to reuse, under the limit on parallel
 * fetches, through failures, and with two downloads at once.
 */
#include "platform/foundation/hashes.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/fonts/google_font_failure.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <algorithm>

namespace font_download_test {

using Entry = GoogleFontCache::Entry;

// Counts the replies of a network manager that are under way, as the manager makes them: the
// downloads its owner has started, whatever number of connections per host Qt opens.
class RepliesUnderWay : public QObject {
public:
    // Qt makes each reply a child of its manager, so the manager's ChildAdded events show every
    // new reply. The counter must be in place before the download begins.
    explicit RepliesUnderWay(QNetworkAccessManager* network) { network->installEventFilter(this); }
    int most() const { return most_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // False in every case: the filter only watches, and the manager still gets its events.
        if (event->type() != QEvent::ChildAdded) return false;
        // The child is still being made: it is told apart once the event loop runs.
        const QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        // Runs from the event loop, when the reply is fully built and can be cast. The guarded
        // pointer turns null if the child is gone by then.
        QMetaObject::invokeMethod(this, [this, child] {
            auto* reply = qobject_cast<QNetworkReply*>(child.data());
            // Leaves out children that are not replies and replies that ended before this call;
            // counting the latter would add one that is never taken off again.
            if (!reply || reply->isFinished()) return;
            // The new reply is added before the comparison, so the peak includes it.
            most_ = std::max(most_, ++underWay_);
            connect(reply, &QNetworkReply::finished, this, [this] { --underWay_; });
        }, Qt::QueuedConnection);
        return false;
    }

private:
    int underWay_ = 0;
    // Only rises, so it can be read after all replies have ended.
    int most_ = 0;
};

// A stand-in service on one HTTPS loopback server: CSS and licences on 127.0.0.1, font files
// on localhost.
class FontService {
public:
    // Only the licence is served from the start; each test sets its own CSS and files.
    FontService() {
        family.family = QStringLiteral("Inter");
        family.licenseURL = server.url(QStringLiteral("/licenses/inter.txt"));
        server.setRoute(QStringLiteral("/licenses/inter.txt"), {200, "Licence text"});
    }

    GoogleFontCacheSettings settings() const {
        GoogleFontCacheSettings s;
        // One server under two host names. The files' host differs from the others, as the cache
        // accepts faces only from the file host it is given.
        s.service = GoogleFontsService{server.address(), server.address(QStringLiteral("localhost")), server.address()};
        s.ssl = LoopbackServer::clientConfiguration();
        s.isMetered = [] { return false; };
        return s;
    }

    QString request() const { return server.url(QStringLiteral("/css2?family=Inter&display=block")); }
    QString fileAddress(const QString& name) const {
        return server.url(QStringLiteral("/s/inter/") + name + QStringLiteral(".woff2"), QStringLiteral("localhost"));
    }
    // Serves a font file; its bytes differ by name.
    QByteArray serveFile(const QString& name, LoopbackServer::Route route = {}) {
        if (route.body.isEmpty()) route.body = fontBytes(name.toUtf8());
        server.setRoute(QStringLiteral("/s/inter/") + name + QStringLiteral(".woff2"), route);
        return route.body;
    }
    // Font files are the only targets under /s/, so CSS and licence requests stay out of the
    // count.
    int fileRequests() const {
        int count = 0;
        for (const LoopbackServer::Request& r : server.requests()) count += r.target.startsWith(QStringLiteral("/s/")) ? 1 : 0;
        return count;
    }
    // One face per name, each with its own range; "cyr" faces cover Cyrillic only.
    QString cssFor(const QStringList& names) const {
        // A name given twice makes two faces with the same address, which is how tests ask for one
        // file to be shared.
        QString css;
        for (const QString& name : names) {
            // The base ranges the tests ask for do not need U+0400-045F, so a "cyr" face should be
            // dropped and its file not fetched.
            const QString range = name.startsWith(QStringLiteral("cyr")) ? QStringLiteral("U+0400-045F") : QStringLiteral("U+0000-00FF");
            css += QStringLiteral("@font-face {\n  font-family: 'Inter';\n  src: url(%1) format('woff2');\n  unicode-range: %2;\n}\n")
                       .arg(fileAddress(name), range);
        }
        return css;
    }
    void serveCSS(const QString& css) { server.setRoute(QStringLiteral("/css2"), {200, css.toUtf8()}); }

    // Asks for the base ranges and waits for the end. The stored entry is handed in here, so the
    // cache reuses what the test gives it and not what the index on disk says.
    Result<GoogleFontCache::Download> download(GoogleFontCache& cache, const QString& container,
                                               std::optional<Entry> stored = std::nullopt,
                                               const QString& rangeText = QString()) {
        return runTask(cache.download(request(), family, GoogleFontCache::baseRanges(), rangeText, std::move(stored),
                                      container, false));
    }

    LoopbackServer server{LoopbackServer::Scheme::https};
    GoogleFontFamily family;
};

// Covers the browser identity and the asked ranges together, so a change in either makes a stored
// entry's value differ and rules out reusing it whole.
QString negotiationOf(const QString& rangeText) { return sha256Hex(GoogleFontCache::userAgent() + rangeText); }

TEST(FontDownload, FullDownloadCommitsNamedFilesAndAFullEntry) {
    TemporaryContainer container;
    FontService service;
    service.family.licenseNotice = QStringLiteral("Notice");
    // Three faces but only one file to fetch: "latin" appears twice and "cyr" is not needed.
    const QString css = service.cssFor({QStringLiteral("latin"), QStringLiteral("cyr"), QStringLiteral("latin")});
    service.serveCSS(css);
    const QByteArray latin = service.serveFile(QStringLiteral("latin"));
    service.serveFile(QStringLiteral("cyr"));
    GoogleFontCache cache(service.settings());

    const Result<GoogleFontCache::Download> result = service.download(cache, container.root());
    ASSERT_TRUE(result.has_value()) << result.error().message;
    const QString name = GoogleFontCache::fontFileName(latin);
    const Entry& entry = result->entry;
    EXPECT_EQ(result->newFiles, (QMap<QString, QByteArray>{{name, latin}}));
    EXPECT_EQ(entry.files, QStringList{name});
    EXPECT_FALSE(entry.css.contains(QStringLiteral("cyr")));
    // Both latin faces stay in the CSS, pointing at the one stored file.
    EXPECT_EQ(entry.css.count(QStringLiteral("url(../Fonts/") + name + QStringLiteral(")")), 2);
    // The family's notice comes first, then an empty line, then the text fetched from the licence
    // address.
    EXPECT_EQ(entry.licenses, (QMap<QString, QString>{{QStringLiteral("Inter"), QStringLiteral("Notice\n\nLicence text")}}));
    EXPECT_EQ(entry.negotiation, negotiationOf(QString()));
    EXPECT_EQ(entry.sourceDigest, sha256Hex(css));
    EXPECT_EQ(entry.sources, (QMap<QString, QString>{{service.fileAddress(QStringLiteral("latin")), name}}));
    // The CSS first, the one needed file once, then the licence.
    const QList<LoopbackServer::Request> requests = service.server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].target.startsWith(QStringLiteral("/css2")));
    EXPECT_EQ(requests[1].target, u"/s/inter/latin.woff2");
    EXPECT_EQ(requests[2].target, u"/licenses/inter.txt");

    // What the download returned is all a commit needs: the new bytes by name, and the entry filed
    // under the request's address.
    GoogleFontCache::Index index;
    index.entries.insert(service.request(), entry);
    ASSERT_TRUE(runTask(cache.commit(result->newFiles, index)).has_value());
    EXPECT_EQ(GoogleFontCache::fontFileName(fileBytes(storedPath(container.root(), name))), name);
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), index);
}

// Two kinds of reuse are told apart. An unchanged entry is returned whole after one request for
// the CSS; any other is built again, but files still intact on disk are not fetched a second time.
TEST(FontDownload, ReusePaths) {
    const QStringList names{QStringLiteral("a"), QStringLiteral("b")};
    const struct {
        const char* name;
        // Changes to the stored entry and the store before the second download.
        std::function<void(Entry&, const QString& container)> change;
        QString rangeText;
        bool wholeReuse;
        // Font files the second download must fetch: 0 while addresses lead to intact files, 1
        // when one is missing or altered, 2 when the entry has lost its map from addresses to
        // names.
        int fileRequests;
    } cases[] = {
        {"unchanged", [](Entry&, const QString&) {}, QString(), true, 0},
        {"no negotiation", [](Entry& e, const QString&) { e.negotiation.reset(); }, QString(), false, 0},
        {"other ranges", [](Entry&, const QString&) {}, QStringLiteral("ru"), false, 0},
        {"other source digest", [](Entry& e, const QString&) { e.sourceDigest = QStringLiteral("x"); }, QString(), false, 0},
        {"one file missing", [](Entry& e, const QString& c) { QFile::remove(storedPath(c, e.files.first())); }, QString(), false, 1},
        {"one file altered", [](Entry& e, const QString& c) {
             (void)writeFileAtomically(storedPath(c, e.files.first()), fontBytes("altered"));
         }, QString(), false, 1},
        {"no sources", [](Entry& e, const QString&) { e.sources.reset(); e.sourceDigest.reset(); }, QString(), false, 2},
        {"empty files list", [](Entry& e, const QString& c) {
             // The files are gone, but the entry no longer lists them, so none is found missing
             // and it is reused whole.
             for (const QString& f : e.files) QFile::remove(storedPath(c, f));
             e.files.clear();
         }, QString(), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer container;
        FontService service;
        service.serveCSS(service.cssFor(names));
        for (const QString& n : names) service.serveFile(n);
        GoogleFontCache cache(service.settings());
        const Result<GoogleFontCache::Download> first = service.download(cache, container.root());
        ASSERT_TRUE(first.has_value()) << first.error().message;
        // Puts the files on disk under an empty index, since the entry reaches the second download
        // as an argument.
        ASSERT_TRUE(runTask(cache.commit(first->newFiles, GoogleFontCache::Index())).has_value());
        Entry stored = first->entry;
        c.change(stored, container.root());
        // The server counts both downloads, so the second is measured as the difference.
        const int filesBefore = service.fileRequests();
        const int requestsBefore = service.server.requests().size();

        const Result<GoogleFontCache::Download> second = service.download(cache, container.root(), stored, c.rangeText);
        ASSERT_TRUE(second.has_value()) << second.error().message;
        EXPECT_EQ(service.fileRequests() - filesBefore, c.fileRequests);
        if (c.wholeReuse) {
            EXPECT_EQ(second->entry, stored);
            EXPECT_TRUE(second->newFiles.isEmpty());
            EXPECT_EQ(service.server.requests().size() - requestsBefore, 1);
        } else {
            EXPECT_EQ(second->entry.negotiation, negotiationOf(c.rangeText));
            // Each file fetched again is also handed back as new; the intact ones are not, though
            // the entry lists both.
            EXPECT_EQ(second->newFiles.size(), c.fileRequests);
            EXPECT_EQ(second->entry.files.size(), 2);
            // One licence request from each download: an entry that is built again fetches its
            // licence again as well.
            EXPECT_EQ(service.server.requestCount(QStringLiteral("/licenses/inter.txt")), 2);
        }
    }
}

TEST(FontDownload, AtMostSixFilesInFlightEachFetchedOnce) {
    TemporaryContainer container;
    FontService service;
    QStringList names;
    for (int i = 0; i < 14; ++i) names.append(QStringLiteral("f%1").arg(i));
    // Listed twice, so 28 faces ask for 14 files and each file must still be requested once.
    service.serveCSS(service.cssFor(names + names));
    for (const QString& n : names) service.serveFile(n, {200, {}, -1, 40});
    GoogleFontCache cache(service.settings());
    // The cache owns its network manager as a child object, which is how the test reaches it.
    RepliesUnderWay replies(cache.findChild<QNetworkAccessManager*>());
    const Result<GoogleFontCache::Download> result = service.download(cache, container.root());
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->newFiles.size(), 14);
    // Exactly 6, so the limit is both reached and kept. This counts replies the cache has started,
    // not connections.
    EXPECT_EQ(replies.most(), 6);
    // Deliberately loose: how many requests reach the server together depends on the connections
    // Qt opens.
    EXPECT_GE(service.server.maxInFlight(), 2);
    for (const QString& n : names) EXPECT_EQ(service.server.requestCount(QStringLiteral("/s/inter/") + n + ".woff2"), 1);
}

// Two fetches are held open while a third fails. The download must report that failure at once and
// not wait for answers that do not come.
TEST(FontDownload, AFailureCancelsTheFetchesStillRunning) {
    const struct {
        const char* name;
        LoopbackServer::Route failing;
        const char* message;
    } cases[] = {
        {"a file is missing", {404, "no"}, "Google Fonts couldn't provide this font. Check your connection and try Save again."},
        {"a file is not a font", {200, "<html>not a font</html>", -1, 0}, "Google Fonts returned an invalid font file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer container;
        FontService service;
        const QStringList names{QStringLiteral("held1"), QStringLiteral("held2"), QStringLiteral("bad")};
        service.serveCSS(service.cssFor(names));
        LoopbackServer::Route held{200, {}};
        // Nothing in this test releases the held answers, so a download that waited for them would
        // never return.
        held.held = true;
        service.serveFile(QStringLiteral("held1"), held);
        service.serveFile(QStringLiteral("held2"), held);
        LoopbackServer::Route failing = c.failing;
        // The delay gives the held fetches time to get under way before the failure arrives.
        failing.delayMs = 100;
        service.server.setRoute(QStringLiteral("/s/inter/bad.woff2"), failing);
        GoogleFontCache cache(service.settings());
        const Result<GoogleFontCache::Download> result = service.download(cache, container.root());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, QString::fromUtf8(c.message));
        // The licence comes after the files, so a failed file must end the download before that
        // request.
        EXPECT_EQ(service.server.requestCount(QStringLiteral("/licenses/inter.txt")), 0);
    }
}

TEST(FontDownload, FamilyFailures) {
    const struct {
        const char* name;
        QString css;
        QString licenseURL;
        const char* message;
    } cases[] = {
        {"faces only on other hosts", QStringLiteral("@font-face { src: url(https://elsewhere.test/a.woff2); }"),
         QString(), "Google Fonts returned no font faces for Inter."},
        {"no licence address", QString(), QStringLiteral(""),
         "The license for Inter isn't in the catalog yet. Refresh the font catalog before saving."},
        {"licence address not a URL", QString(), QStringLiteral("https://exa mple.test/%zz"),
         "The license for Inter isn't in the catalog yet. Refresh the font catalog before saving."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer container;
        FontService service;
        // A case without CSS of its own gets one good face, so that only its licence address is at
        // fault.
        service.serveCSS(c.css.isEmpty() ? service.cssFor({QStringLiteral("a")}) : c.css);
        service.serveFile(QStringLiteral("a"));
        // Null leaves the service's good address in place, while any other value replaces it. The
        // test is for null so that a case can also set an empty address.
        if (!c.licenseURL.isNull()) service.family.licenseURL = c.licenseURL;
        GoogleFontCache cache(service.settings());
        const Result<GoogleFontCache::Download> result = service.download(cache, container.root());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, QString::fromUtf8(c.message));
    }

    TemporaryContainer container;
    FontService service;
    GoogleFontCache cache(service.settings());
    // "%zz" is not a valid percent escape, so the address is refused before anything is sent, as
    // the empty request list confirms.
    const Result<GoogleFontCache::Download> unparsable = runTask(cache.download(
        QStringLiteral("https://127.0.0.1:%1/css2?family=%zz").arg(service.server.port()), service.family, std::nullopt,
        QString(), std::nullopt, container.root(), false));
    ASSERT_FALSE(unparsable.has_value());
    EXPECT_EQ(unparsable.error().message, u"Invalid font source.");
    EXPECT_TRUE(service.server.requests().isEmpty());
}

// Starts a download whose font file is held, then runs another to its end on the same cache. If
// downloads waited in line, the second could not finish.
TEST(FontDownload, TwoDownloadsShareTheCacheWhileOneWaits) {
    TemporaryContainer container;
    FontService service;
    service.serveCSS(service.cssFor({QStringLiteral("slow")}));
    LoopbackServer::Route held{200, {}};
    held.held = true;
    held.body = fontBytes("slow");
    service.serveFile(QStringLiteral("slow"), held);
    service.server.setRoute(QStringLiteral("/other/css2"), {200, service.cssFor({QStringLiteral("quick")}).toUtf8()});
    service.serveFile(QStringLiteral("quick"));
    GoogleFontCache cache(service.settings());

    // Kept as a task and not awaited, so it stays suspended on the held file while the next call
    // turns the event loop.
    QCoro::Task<Result<GoogleFontCache::Download>> waiting = cache.download(
        service.request(), service.family, std::nullopt, QString(), std::nullopt, container.root(), true);
    const Result<GoogleFontCache::Download> quick = runTask(cache.download(
        service.server.url(QStringLiteral("/other/css2?family=Inter")), service.family, std::nullopt, QString(),
        std::nullopt, container.root(), false));
    ASSERT_TRUE(quick.has_value()) << quick.error().message;
    EXPECT_FALSE(waiting.isReady());
    // The slow font's request must have reached the server before the held answers go out.
    ASSERT_TRUE(waitUntil([&] { return service.server.inFlight() > 0; }));
    service.server.releaseHeld();
    const Result<GoogleFontCache::Download> slow = runTask(std::move(waiting));
    ASSERT_TRUE(slow.has_value()) << slow.error().message;
    // The two fonts have different bytes and so different names; equal lists would mean the
    // downloads had mixed up their results.
    EXPECT_NE(slow->entry.files, quick->entry.files);
}

}  // namespace font_download_test
