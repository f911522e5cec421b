// The container file scheme: its URL rules, the files it serves to a page, and the read guard
// that keeps file: and widgetfile pages to their own files.
#include "platform/foundation/shared_container.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/app_group_files.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QFutureWatcher>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <atomic>

namespace app_group_files_test {

// Each file that maps is taken both ways. The way back is compared with the cleaned path, because
// Pages/../Fonts/x.font becomes Fonts/x.font in the scheme URL and its dots do not return.
TEST(AppGroupFiles, SchemeURLsMapToContainerFilesAndBack) {
    TemporaryContainer container;
    const QString root = container.root();
    // The root itself names no file, so it has no URL. The path root + "x/beside.html" starts with
    // the same characters as the root but lies in a sibling folder, so a plain prefix test without
    // the separator would wrongly take it.
    const struct {
        QString file;
        std::optional<QString> scheme;
    } cases[] = {
        {root + "/Pages/p-1.html", "widgetfile://container/Pages/p-1.html"},
        {root + "/Pages/a b.html", "widgetfile://container/Pages/a%20b.html"},
        {root + "/Pages/../Fonts/x.font", "widgetfile://container/Fonts/x.font"},
        {root + "/../elsewhere.html", std::nullopt},
        {root, std::nullopt},
        {root + "x/beside.html", std::nullopt},
        {"/etc/passwd", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> scheme = AppGroupFiles::schemeURL(QUrl::fromLocalFile(c.file));
        ASSERT_EQ(scheme.has_value(), c.scheme.has_value()) << c.file.toStdString();
        // Cases without a URL end here; the lines below dereference both optionals.
        if (!scheme)
            continue;
        // Full encoding keeps %20 in the text; the default form of toString would show a space and
        // not match.
        EXPECT_EQ(scheme->toString(QUrl::FullyEncoded), *c.scheme);
        EXPECT_EQ(AppGroupFiles::fileURL(*scheme), QUrl::fromLocalFile(QDir::cleanPath(c.file)));
    }

    // On the way back the query and the fragment are dropped, the host must be "container", and a
    // path that climbs above the root or names only the root gives nothing.
    const struct {
        QString scheme;
        std::optional<QString> file;
    } back[] = {
        {"widgetfile://container/Pages/x.html?q=1#top", root + "/Pages/x.html"},
        {"widgetfile://container/", std::nullopt},
        {"widgetfile://container/..", std::nullopt},
        {"widgetfile://container/../etc/passwd", std::nullopt},
        {"widgetfile://container/Pages/../../../etc/passwd", std::nullopt},
        {"widgetfile://other/Pages/x.html", std::nullopt},
        {"widgetfile:///Pages/x.html", std::nullopt},
        {"file:///Pages/x.html", std::nullopt},
    };
    for (const auto& c : back) {
        const std::optional<QUrl> file = AppGroupFiles::fileURL(QUrl(c.scheme));
        ASSERT_EQ(file.has_value(), c.file.has_value()) << c.scheme.toStdString();
        if (file) {
            EXPECT_EQ(*file, QUrl::fromLocalFile(*c.file));
        }
    }
}

// These checks are EXPECTs, which do not leave the test, so a failed one still reaches the reset
// at the end and later tests get their container back.
TEST(AppGroupFiles, WithoutAContainerNothingMaps) {
    SharedContainer::setUnavailableForTesting();
    EXPECT_FALSE(AppGroupFiles::containerURL());
    EXPECT_FALSE(AppGroupFiles::schemeURL(QUrl::fromLocalFile("/tmp/x.html")));
    EXPECT_FALSE(AppGroupFiles::fileURL(QUrl("widgetfile://container/x.html")));
    EXPECT_EQ(AppGroupFiles::rewriteFileURLs("file:///tmp/x"), "file:///tmp/x");
    SharedContainer::resetForTesting();
}

// A page in the container may read all of it, so a page in Pages can show a picture from Photos. A
// page elsewhere gets just the folder it lies in, given with a trailing slash.
TEST(AppGroupFiles, ReadAccessIsTheContainerOrThePagesFolder) {
    TemporaryContainer container;
    EXPECT_EQ(AppGroupFiles::readAccessURL(QUrl::fromLocalFile(container.path("Pages/p.html"))),
              *AppGroupFiles::containerURL());
    EXPECT_EQ(AppGroupFiles::readAccessURL(QUrl::fromLocalFile("/srv/pages/p.html")),
              QUrl::fromLocalFile("/srv/pages/"));
}

TEST(AppGroupFiles, RewritesContainerFileURLsInTexts) {
    TemporaryContainer container;
    // The prefix ends with a slash, since the cases append "Photos/" directly to it.
    const QString base = *SharedContainer::fileURLPrefix();
    QString escapedBase = base;
    escapedBase.replace("/", "\\/");
    // The rewrite works on plain text and knows two spellings of the prefix, with bare slashes and
    // with the \/ that JSON allows. The replacement keeps the spelling it found, and what follows
    // the prefix, such as a%20b.jpg, stays as it was.
    const struct {
        QString text;
        QString rewritten;
    } cases[] = {
        {"no urls here", "no urls here"},
        {"{\"url\":\"" + base + "Photos/a%20b.jpg\"}", "{\"url\":\"widgetfile://container/Photos/a%20b.jpg\"}"},
        {"{\"url\":\"" + escapedBase + "Photos\\/x.png\"}", "{\"url\":\"widgetfile:\\/\\/container\\/Photos\\/x.png\"}"},
        {"file:///elsewhere/x.png", "file:///elsewhere/x.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppGroupFiles::rewriteFileURLs(c.text), c.rewritten) << c.text.toStdString();
}

// The test creates no files under /x, so the name decides. An extension that is unknown or absent
// gives application/octet-stream.
TEST(AppGroupFiles, MimeTypesByLowerCasedExtension) {
    const struct {
        QString name;
        QString type;
    } cases[] = {
        {"a.html", "text/html; charset=utf-8"},      {"a.HTM", "text/html; charset=utf-8"},
        {"a.js", "text/javascript; charset=utf-8"}, {"a.css", "text/css; charset=utf-8"},
        {"a.json", "application/json"},             {"a.font", "application/octet-stream"},
        {"a.PNG", "image/png"},                     {"a.unknownthing", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppGroupFiles::mimeType(QUrl::fromLocalFile("/x/" + c.name)), c.type) << c.name.toStdString();
}

// A page in the container, loaded through the scheme, reading container files.
TEST(AppGroupFiles, ServesContainerFilesToThePage) {
    TemporaryContainer container;
    const QUrl page = writeTestFile(container.path("Pages/p-scheme.html"), "<!doctype html><p>served</p>");
    writeTestFile(container.path("Pages/with space.json"), R"({"answer": 42})");
    // This file sits at the container's root. A handler that ignored the host, or stopped a
    // leading ".." at the root, would find it and serve it to one of the refused requests below.
    writeTestFile(container.path("outside-marker.txt"), "top");
    HTMLWidgetRenderer renderer;
    const Result<void> loaded = runTask(renderer.load(page));
    ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    // The renderer was given a file: URL, yet the page sees the scheme's URL. Answers come as JSON
    // text, which is why the expected string carries its own quotes.
    EXPECT_EQ(evaluateInPage(renderer, "location.href"), QString("\"widgetfile://container/Pages/p-scheme.html\""));
    EXPECT_EQ(evaluateInPage(renderer, "window.WIDGET_HOST"), QString("true"));

    const Result<QString> json = evaluateInPage(renderer, readWithRequest("widgetfile://container/Pages/with%20space.json"));
    ASSERT_TRUE(json);
    // The answer is a JSON object whose "text" member holds the served file as a string, so the
    // file's own JSON is compared character by character and not parsed.
    const QJsonObject answer = QJsonDocument::fromJson(json->toUtf8()).object();
    EXPECT_EQ(answer["status"].toInt(), 200);
    EXPECT_EQ(answer["text"].toString(), R"({"answer": 42})");
    EXPECT_EQ(answer["type"].toString(), "application/json");

    // Everything that names no readable container file fails alike.
    for (const QString url : {"widgetfile://container/", "widgetfile://container/..%2Foutside-marker.txt",
                              "widgetfile://container/Pages/../../etc/passwd", "widgetfile://other/outside-marker.txt",
                              "widgetfile://container/Pages/missing.json", "widgetfile://container/Pages"})
        EXPECT_EQ(evaluateInPage(renderer, readWithRequest(url)), QString("\"error\"")) << url.toStdString();
}

// A link inside the container that leads out of it is not followed.
TEST(AppGroupFiles, DoesNotFollowLinksOutOfTheContainer) {
    TemporaryContainer container;
    QTemporaryDir outside;
    writeTestFile(outside.filePath("secret.txt"), "secret");
    // Linking does not create folders, so Pages has to exist first.
    QDir().mkpath(container.path("Pages"));
    // Without the link the read would also give nothing and the next check would pass for the
    // wrong reason, so a failure stops the test here.
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), container.path("Pages/link.txt")));
    EXPECT_FALSE(AppGroupFiles::readFile(QUrl("widgetfile://container/Pages/link.txt")));
    // An ordinary file in the same folder reads well, which ties the refusal above to the link and
    // not to the folder.
    writeTestFile(container.path("Pages/inside.txt"), "inside");
    const std::optional<AppGroupFiles::File> inside = AppGroupFiles::readFile(QUrl("widgetfile://container/Pages/inside.txt"));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->bytes, "inside");
    EXPECT_EQ(inside->mimeType, "text/plain");
}

// A file: page reads its own folder only; a widgetfile page the container only.
TEST(FileReadGuard, KeepsPagesToTheirReadRoot) {
    TemporaryContainer container;
    QTemporaryDir pages;
    QTemporaryDir elsewhere;
    // The same picture goes to three places, so a load that fails below is due to where the file
    // lies and not to its bytes.
    writeTestFile(pages.filePath("own.png"), testPicture());
    writeTestFile(elsewhere.filePath("other.png"), testPicture());
    writeTestFile(container.path("Photos/photo.png"), testPicture());
    const QString own = QUrl::fromLocalFile(pages.filePath("own.png")).toString();
    const QString other = QUrl::fromLocalFile(elsewhere.filePath("other.png")).toString();
    const QString photo = QUrl::fromLocalFile(container.path("Photos/photo.png")).toString();

    HTMLWidgetRenderer renderer;
    ASSERT_TRUE(runTask(renderer.load(writeTestFile(pages.filePath("page.html"), "<!doctype html>"))));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(own)), QString("true"));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(other)), QString("false"));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(photo)), QString("false"));
    // Spells the other folder as a path that starts in the page's own. With folders /tmp/A and
    // /tmp/B it is /tmp/A/../B/other.png, which begins like an allowed path and must be judged
    // after the dots are resolved.
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(QUrl::fromLocalFile(pages.filePath("../")).toString() +
                                                    QDir(elsewhere.path()).dirName() + "/other.png")),
              QString("false"));

    // The same renderer now loads a container page, so the read root must change with the page:
    // the photo refused before is allowed, and the first page's own picture is refused.
    ASSERT_TRUE(runTask(renderer.load(writeTestFile(container.path("Pages/page.html"), "<!doctype html>"))));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads("widgetfile://container/Photos/photo.png")), QString("true"));
    // Inside the container the file: spelling of the photo works as well as the scheme's.
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(photo)), QString("true"));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(other)), QString("false"));
    EXPECT_EQ(evaluateInPage(renderer, pictureLoads(own)), QString("false"));
}

// A request the engine stops while its file is read gets no answer (its job is gone).
TEST(AppGroupFiles, AStoppedRequestGetsNoAnswer) {
    TemporaryContainer container;
    writeTestFile(container.path("Pages/slow.html"), "<!doctype html><p>slow</p>");
    // The first semaphore tells the test that a read has begun, and the second holds that read
    // until the test lets it go. They and the counter are declared before the profile, so they
    // outlive the handler whose reader refers to them.
    QSemaphore entered;
    QSemaphore release;
    std::atomic<int> reads = 0;
    auto* files = new AppGroupFiles(nullptr, [&](const QUrl& url) {
        entered.release();
        // Blocks its thread until the test releases it. The read therefore has to run off the
        // test's thread, whose event loop must go on meanwhile.
        release.acquire();
        ++reads;
        return AppGroupFiles::readFile(url);
    });
    QWebEngineProfile profile;
    // The profile owns the handler from here on. The page is declared after the profile and so is
    // destroyed before it, as Qt WebEngine requires.
    files->setParent(&profile);
    profile.installUrlSchemeHandler(AppGroupFiles::scheme, files);
    QWebEnginePage page(&profile);
    std::optional<bool> finished;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { finished = ok; });

    page.load(QUrl("widgetfile://container/Pages/slow.html"));
    // Polls with tryAcquire inside an event loop; a blocking acquire here would stop the very
    // events that start the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.tryAcquire(); }, kEventWaitMs));
    // A new load makes the engine drop the first request while its read is still held.
    page.load(QUrl("data:text/html,<p>next</p>"));
    // The wait ends with a loadFinished signal, whatever success it reports.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, kEventWaitMs));
    // The held read can finish only now, after the navigation, so its result arrives when nobody
    // waits for it.
    release.release();
    // The read's watcher goes once the request is handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads == 1 && files->findChildren<QFutureWatcherBase*>().isEmpty(); },
                                kEventWaitMs));
    EXPECT_EQ(reads, 1);
    // The late result must not bring the first page back.
    EXPECT_EQ(page.url(), QUrl("data:text/html,<p>next</p>"));
}

}  // namespace app_group_files_test
