/*
 * Covers the fetching of a set of fonts ahead of time for offline use, first through
 * GoogleFontCache::keepOffline() and then through GalleryFontsOffline, which gathers the set and
 * passes it to the cache. A KeptStore gives each test its own container, font service and cache.
 * Outcomes are read from the stored index, from the service's request counts and from the refresh
 * log. Tests that need two operations to overlap hold back the service's answer for Alpha, start
 * the second operation, and then release the answer.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_service_support.h"
#include "widget/render/fonts/gallery_fonts.h"
#include "widget/renderstore/refresh_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace font_keep_test {

// Drops what stands before the first double space, so that "x  kept 2" becomes "kept 2" and the
// tests don't depend on the prefix. The log reads newest first, and that order is kept.
QStringList logTexts() {
    QStringList texts;
    for (const QString& line : readRefreshLog()) texts.append(line.mid(line.indexOf(QLatin1String("  ")) + 2));
    return texts;
}

struct KeptStore {
    // The family is dereferenced without a check, so each name must be in the service's families.
    GoogleFontCache::KeptFonts fonts(const QStringList& names) const {
        GoogleFontCache::KeptFonts map;
        for (const QString& name : names)
            map.insert(service.key(name), {*GoogleFontCatalog::family(name, service.families), QStringLiteral("Hi")});
        return map;
    }

    // The order of these members matters: the cache's initializer calls service.settings(), so the
    // service must exist first. Destruction runs the other way, and the cache goes before the
    // service and the container.
    TemporaryContainer container;
    FontFamiliesService service;
    GoogleFontCache cache{service.settings()};
};

TEST(FontKeep, KeepsEachFontOnceAndRefetchesOneWhoseFileIsGone) {
    KeptStore t;
    runTask(t.cache.keepOffline(t.fonts({"Beta", "Alpha"})));
    const GoogleFontCache::Index index = GoogleFontCache::readIndex(t.container.root());
    const QString alpha = t.service.key(QStringLiteral("Alpha"));
    const QString beta = t.service.key(QStringLiteral("Beta"));
    EXPECT_EQ(index.kept, (QStringList{alpha, beta}));
    EXPECT_EQ(index.entries.keys(), (QStringList{alpha, beta}));
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("kept 2 Gallery and onboarding fonts for offline use")});

    // All kept and present: no request, no line.
    const int requests = t.service.requestCount();
    runTask(t.cache.keepOffline(t.fonts({"Alpha", "Beta"})));
    EXPECT_EQ(t.service.requestCount(), requests);
    EXPECT_EQ(logTexts().size(), 1);

    // The index still lists Alpha, but its file is gone, so the run fetches it again and leaves
    // Beta alone. The new log line counts the fonts of this run, 1 and not 2.
    const QString alphaFile = index.entries.value(alpha).files.first();
    ASSERT_TRUE(QFile::remove(storedPath(t.container.root(), alphaFile)));
    runTask(t.cache.keepOffline(t.fonts({"Alpha", "Beta"})));
    EXPECT_TRUE(GoogleFontCache::isIntactFile(t.container.root(), alphaFile));
    EXPECT_EQ(t.service.cssRequests(QStringLiteral("Beta")), 1);
    EXPECT_EQ(logTexts().first(), u"kept 1 Gallery and onboarding fonts for offline use");
}

TEST(FontKeep, ASecondRunDuringARunDoesNothing) {
    KeptStore t;
    t.service.holdFamily(QStringLiteral("Alpha"));
    // A QCoro task runs at once up to its first wait, so this run is already under way when the
    // second is called, and the second is ready immediately. Beta has no requests yet because the
    // first run is still held at Alpha.
    QCoro::Task<void> first = t.cache.keepOffline(t.fonts({"Alpha", "Beta"}));
    ASSERT_TRUE(t.service.waitForRequest(QStringLiteral("Alpha")));
    EXPECT_TRUE(t.cache.isKeeping());
    QCoro::Task<void> second = t.cache.keepOffline(t.fonts({"Beta"}));
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(t.service.cssRequests(QStringLiteral("Beta")), 0);

    t.service.server->releaseHeld();
    runTask(std::move(first));
    EXPECT_FALSE(t.cache.isKeeping());
    // The held Alpha answer names no font file: only Beta is kept.
    EXPECT_EQ(GoogleFontCache::readIndex(t.container.root()).kept, QStringList{t.service.key(QStringLiteral("Beta"))});
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("kept 1 Gallery and onboarding fonts for offline use")});
}

TEST(FontKeep, FailedCommitsAndCancelledRunsAreNotReported) {
    KeptStore t;
    // An index path that cannot be written makes every commit fail.
    ASSERT_TRUE(QDir().mkpath(storedPath(t.container.root(), QStringLiteral("index.json"))));
    runTask(t.cache.keepOffline(t.fonts({"Alpha"})));
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_FALSE(t.cache.isKeeping());

    CancellationToken cancelled;
    cancelled.cancel();
    // Beta hasn't been asked for in this test before, so a count of 0 shows that the cancelled run
    // sent nothing for it.
    runTask(t.cache.keepOffline(t.fonts({"Beta"}), cancelled));
    EXPECT_EQ(t.service.cssRequests(QStringLiteral("Beta")), 0);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_FALSE(t.cache.isKeeping());
}

TEST(FontKeep, KeptCommitsQueueBehindASave) {
    KeptStore t;
    t.service.holdFamily(QStringLiteral("Alpha"));
    // The save starts first and stays ahead of the keep run while Alpha's answer is held.
    QCoro::Task<Result<WidgetPage>> save = t.cache.save(
        std::nullopt, QStringLiteral("A"), FontFamiliesService::page(FontFamiliesService::document({"Alpha"})));
    QCoro::Task<void> keep = t.cache.keepOffline(t.fonts({"Beta"}));
    ASSERT_TRUE(t.service.waitForRequest(QStringLiteral("Alpha")));
    // Beta's download ran while the save waited, but its commit waits behind the save.
    ASSERT_TRUE(t.service.waitForRequest(QStringLiteral("Beta")));
    // The condition is never true, so this only runs the event loop for 200 ms, giving a commit
    // that didn't queue time to show up in index.json.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(keep.isReady());
    EXPECT_FALSE(QFile::exists(storedPath(t.container.root(), QStringLiteral("index.json"))));
    t.service.server->releaseHeld();
    (void)runTask(std::move(save));
    runTask(std::move(keep));
    EXPECT_EQ(GoogleFontCache::readIndex(t.container.root()).kept, QStringList{t.service.key(QStringLiteral("Beta"))});
}

// The gallery index's side, as the tests give it.
class FixedGalleryFonts : public GalleryIndexFonts {
public:
    QCoro::Task<QMap<QString, Font>> fonts() override {
        ++calls;
        co_return answer;
    }
    QMap<QString, Font> answer;
    int calls = 0;
};

TEST(GalleryFonts, OneTaskAtATimeGatheredOnceAndLogged) {
    KeptStore t;
    auto gallery = std::make_shared<FixedGalleryFonts>();
    gallery->answer.insert(t.service.key(QStringLiteral("Alpha")), {QStringLiteral("Alpha"), QStringLiteral("Hi")});
    // The lower-case name matches no family, so this font is dropped and the log line counts 1
    // font, not 2.
    gallery->answer.insert(QStringLiteral("k-missing"), {QStringLiteral("alpha"), QStringLiteral("Hi")});
    GalleryFontsOffline offline(gallery, t.cache, t.service.families);

    offline.keepGalleryFontsOffline();
    // The call finds the first task still running and starts no other, so the gallery is asked
    // once.
    offline.keepGalleryFontsOffline();
    while (offline.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(gallery->calls, 1);
    const QRegularExpression line(QStringLiteral("^offline fonts: 1 fonts in the Gallery and onboarding, found in \\d+ms$"));
    QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), 2);
    // Newest first: the line about the fonts found is written before the cache reports what it
    // kept.
    EXPECT_EQ(texts[0], u"kept 1 Gallery and onboarding fonts for offline use");
    EXPECT_TRUE(line.match(texts[1]).hasMatch()) << texts[1].toStdString();

    // A later activation starts a new task on the map worked out before.
    offline.keepGalleryFontsOffline();
    while (offline.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(gallery->calls, 1);
    texts = logTexts();
    // Only the line about the fonts found is added, since Alpha is already kept and keepOffline()
    // then logs nothing.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(line.match(texts[0]).hasMatch());
    EXPECT_EQ(runTask(offline.offlineGalleryFonts()).keys(), QStringList{t.service.key(QStringLiteral("Alpha"))});
}

TEST(GalleryFonts, BuildStamp) {
    // The three parts are joined by dashes, which stay even when a part is empty. The number has
    // at least one decimal, so 12.0 gives "12.0", and a missing one is written as 0.0.
    EXPECT_EQ(buildStamp(QStringLiteral("1.4"), QStringLiteral("57"), 1000.5), u"1.4-57-1000.5");
    EXPECT_EQ(buildStamp(QStringLiteral("1.4"), QStringLiteral("57"), std::nullopt), u"1.4-57-0.0");
    EXPECT_EQ(buildStamp(QString(), QString(), 12.0), u"--12.0");
    const QString stamp = buildStamp();
    EXPECT_TRUE(stamp.startsWith(QStringLiteral(WIDGET_TEST_PROJECT_VERSION "-"))) << stamp.toStdString();
    EXPECT_FALSE(stamp.endsWith(QLatin1String("-0.0")));
}

}  // namespace font_keep_test
