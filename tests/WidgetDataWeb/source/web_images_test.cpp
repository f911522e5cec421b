#include "WidgetDataWeb/source/web_images.h"

#include "WidgetDataWeb/source/web_payload.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTimeZone>

#include <atomic>

namespace web_images_test {

namespace {

using namespace std::chrono_literals;
using web::WebImageLimits;
using web::WebImageNeed;
using web::WebImages;
using web::WebRowRule;

// Takes the parsed value unchecked, so the text has to be valid JSON.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// Wider than the 330 step most tests use, so storing it there has to shrink it.
QByteArray jpeg(int width = 400, int height = 200) { return jpegPicture(width, height, Qt::darkGreen); }

// ---- Choosing ----

TEST(WebImages, Limits) {
    EXPECT_EQ(WebImageLimits::inApp(), (WebImageLimits{1600, 8'000'000, 24, 8s}));
    EXPECT_EQ(WebImageLimits::inExtension(), (WebImageLimits{1024, 3'000'000, 12, 4s}));
    EXPECT_EQ(WebImageLimits::current(), WebImageLimits::inApp());
    EXPECT_EQ(WebImageLimits::current(true), WebImageLimits::inExtension());
}

// A need is rounded up to the next step, so 121 gives 250 and 400 gives 500. Anything below 120
// gives 120 and anything above 1600 gives 1600.
TEST(WebImages, SizeStepsAndStems) {
    const QList<std::pair<qint64, qint64>> steps = {{-5, 120}, {10, 120}, {120, 120}, {121, 250}, {330, 330},
                                                    {400, 500}, {960, 960}, {1280, 1280}, {1281, 1600}, {5000, 1600}};
    for (const auto& [need, step] : steps) EXPECT_EQ(WebImages::sizeStep(need), step) << need;
    // The ä makes the encoding matter: the stem hashes the address's UTF-8 bytes. The step is part
    // of the stem, so one address can have a file for each step.
    const QString address = QStringLiteral("https://example.org/ä.jpg");
    EXPECT_EQ(WebImages::stem(address, 500), fnv1aBase36(address.toUtf8()) + "-500");
}

// Takes the pixels before the rule, unlike the constructor, so that the rule can be left out.
WebImageNeed need(const char* field, std::optional<qint64> row, std::optional<qint64> count, qint64 pixels,
                  std::optional<WebRowRule> rule = std::nullopt) {
    return WebImageNeed(QString::fromUtf8(field), row, count, std::move(rule), pixels);
}

QString listed(const WebImages::PictureList& pictures) {
    QStringList texts;
    for (const auto& [address, pixels] : pictures) texts.append(address.section('/', -1) + '@' + QString::number(pixels));
    return texts.join(',');
}

// Rows count from 0, so row 1 yields address 2, and a given row wins over a count. With a count of
// 3, a sort or a filter widens the need to five of the six rows. An address needed twice is listed
// once with the larger size. Once the limit on addresses is reached, a later need can still raise
// the size of a listed one, which is how 1@900,2@900 comes about.
TEST(WebImages, NeededPictures) {
    struct Case {
        const char* name;
        QList<WebImageNeed> needs;
        const char* listed;
        WebImageLimits limits = WebImageLimits::inApp();
    };
    const WebRowRule sorted("n", std::nullopt, std::nullopt, std::nullopt);
    const WebRowRule filtered(std::nullopt, std::nullopt, QList<WebRowRule::Filter>{{"n", "above", std::nullopt, 0}},
                              std::nullopt);
    const QList<Case> cases = {
        {"count 3 with a sort takes 5 rows", {need("img", std::nullopt, 3, 100, sorted)}, "1@100,2@100,3@100,4@100,5@100"},
        {"count 3 with a filter takes 5 rows", {need("img", std::nullopt, 3, 100, filtered)}, "1@100,2@100,3@100,4@100,5@100"},
        {"count 3 without a rule", {need("img", std::nullopt, 3, 100)}, "1@100,2@100,3@100"},
        {"no count takes every row", {need("img", std::nullopt, std::nullopt, 100)}, "1@100,2@100,3@100,4@100,5@100,6@100"},
        {"count 0 takes none", {need("img", std::nullopt, 0, 100)}, ""},
        {"row 7 of 6", {need("img", 7, std::nullopt, 100)}, ""},
        {"row -1", {need("img", -1, std::nullopt, 100)}, ""},
        {"row 1", {need("img", 1, 5, 100)}, "2@100"},
        {"the larger need counts", {need("img", 0, std::nullopt, 100), need("img", std::nullopt, 2, 400)}, "1@400,2@400"},
        {"needs at least 32", {need("img", 0, std::nullopt, 10)}, "1@32"},
        {"needs at most the limit", {need("img", 0, std::nullopt, 5000)}, "1@1600"},
        {"the extension's limit", {need("img", 0, std::nullopt, 5000)}, "1@1024", WebImageLimits::inExtension()},
        {"only https, case counts", {need("other", std::nullopt, std::nullopt, 100)}, "b@100"},
        {"a field that is no path", {need("img[", std::nullopt, std::nullopt, 100)}, ""},
        {"at most count addresses, first seen first",
         {need("img", std::nullopt, 3, 100), need("img", std::nullopt, std::nullopt, 900)}, "1@900,2@900",
         WebImageLimits{1600, 1, 2, 8s}},
    };
    // Of the "other" values only row 2 qualifies: the rest are plain http, an upper-case scheme,
    // an address inside a sentence, a number and an object.
    const QList<JSONValue> rows = *json(R"([
        {"n":1,"img":"https://p.example/1","other":"http://p.example/a"},
        {"n":2,"img":"https://p.example/2","other":"https://p.example/b"},
        {"n":3,"img":"https://p.example/3","other":"HTTPS://p.example/c"},
        {"n":4,"img":"https://p.example/4","other":"see https://p.example/d"},
        {"n":5,"img":"https://p.example/5","other":5},
        {"n":6,"img":"https://p.example/6","other":{"a":"https://p.example/e"}}])").arrayValue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Choosing needs neither a folder nor a way to fetch, so both are left empty.
        const WebImages store(std::nullopt, c.limits, WebImages::Fetch());
        EXPECT_EQ(listed(store.neededPictures(c.needs, rows, nullptr, Instant::now(), WidgetCalendar(), QLocale("en-US"))),
                  QString::fromUtf8(c.listed));
    }
}

// ---- Fetching ----

// A store in the container's "WebImages" folder that fetches over a network transport trusting
// the loopback server.
class Fetching : public ::testing::Test {
protected:
    // Pruning runs once per process, so it is reset to keep one test from depending on whether an
    // earlier one set it off. The two default headers are there for the ETag test, which expects
    // the version placeholder filled in and the Accept value replaced.
    void SetUp() override {
        WebImages::resetPruneForTesting();
        service.name = QStringLiteral("Pictures");
        service.defaultHeaders = {{"User-Agent", "Widgets/{appVersion}"}, {"Accept", "application/json"}};
    }

    // Idle and whole are the transport's limits in seconds: the longest wait without data and the
    // longest time for a whole request.
    WebImages store(WebImageLimits limits = WebImageLimits::inApp(), double idle = 8, double whole = 15) const {
        auto transport = std::make_shared<web::URLSessionTransport>(idle, std::nullopt, whole);
        transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
        return WebImages(*SharedContainer::folder("WebImages"), limits, WebImages::networkFetch(transport));
    }

    // The default need of 300 pixels falls into step 330, which is the default step of fileOf. A
    // test that changes one has to keep the other in line.
    QMap<QString, QString> fetch(const WebImages& images, const QString& address, qint64 pixels = 300,
                                 std::optional<ContinuousClock::Duration> deadline = std::nullopt) const {
        return runTask(images.fetchPictures({{address, pixels}}, service, deadline));
    }

    // Gives the path without an extension; callers add .jpg or .json. The step must be one that
    // sizeStep returns, not the pixels asked for, or the name won't match a stored file.
    QString fileOf(const QString& address, qint64 step = 330) const {
        return container.path("WebImages/" + WebImages::stem(address, step));
    }

    // Only the file name is used, so a full path in the container can be passed in.
    QString urlOf(const QString& file) const {
        return *SharedContainer::fileURLPrefix() + "WebImages/" + QFileInfo(file).fileName();
    }

    TemporaryContainer container;
    LoopbackServer server{LoopbackServer::Scheme::https};
    web::Service service;
};

// The status stays at the route's default; headers such as ETag decide what ends up in the tag
// file.
LoopbackServer::Route picture(QMap<QByteArray, QByteArray> headers = {}) {
    LoopbackServer::Route route;
    route.body = jpeg();
    route.headers = std::move(headers);
    return route;
}

LoopbackServer::Route status(int code) {
    LoopbackServer::Route route;
    route.status = code;
    return route;
}

// The routes answer in turn, first with the picture and then with 304. The second answer has no
// picture in it, so the URL it leads to must come from the file on disk.
TEST_F(Fetching, AnETagThenNotModified) {
    const QString address = server.url("/photo.jpg");
    server.setRoutes("/photo.jpg", {picture({{"ETag", "\"v1\""}}), status(304)});
    const WebImages images = store();
    const QString file = fileOf(address) + ".jpg";
    EXPECT_EQ(fetch(images, address), (QMap<QString, QString>{{address, urlOf(file)}}));
    EXPECT_EQ(WebImages::readTag(fileOf(address)), (WebImages::Tag{"\"v1\"", std::nullopt}));
    EXPECT_LE(QImage(file).width(), 330);

    QFile aged(file);
    ASSERT_TRUE(aged.open(QIODevice::ReadOnly));
    // Puts the file two days back, because a freshly stored one would pass the time check at the
    // end even if a 304 did not renew it.
    ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime));
    aged.close();
    EXPECT_EQ(fetch(images, address), (QMap<QString, QString>{{address, urlOf(file)}}));
    ASSERT_EQ(server.requestCount("/photo.jpg"), 2);
    const LoopbackServer::Request second = server.requests().at(1);
    EXPECT_EQ(second.headers.value("if-none-match"), "\"v1\"");
    // The picture request brings its own Accept value in place of the service's application/json,
    // while the service's User-Agent is kept.
    EXPECT_EQ(second.headers.value("accept"), "image/webp,image/jpeg,image/png,image/*;q=0.8");
    EXPECT_TRUE(second.headers.value("user-agent").startsWith("Widgets/"));
    EXPECT_FALSE(second.headers.value("user-agent").contains("{appVersion}"));
    EXPECT_GT(QFileInfo(file).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-3600));
}

// 260 and 330 both belong to step 330 and so to one file. A stored copy alone doesn't spare the
// request: without validators the second fetch is a plain download.
TEST_F(Fetching, NeedsInOneStepShareAFileAndNoValidatorsMeanAFullDownload) {
    const QString address = server.url("/plain.jpg");
    server.setRoute("/plain.jpg", picture());
    const WebImages images = store();
    const QString file = fileOf(address) + ".jpg";
    EXPECT_EQ(fetch(images, address, 260).value(address), urlOf(file));
    EXPECT_EQ(fetch(images, address, 330).value(address), urlOf(file));
    // The list is sorted by name, which puts .jpg before .json. Hidden files are included to catch
    // leftovers.
    EXPECT_EQ(QDir(container.path("WebImages")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QFileInfo(file).fileName(), QFileInfo(fileOf(address)).fileName() + ".json"}));
    QFile tag(fileOf(address) + ".json");
    ASSERT_TRUE(tag.open(QIODevice::ReadOnly));
    // The tag file is written even when the answer has no validators, as an empty object.
    EXPECT_EQ(tag.readAll(), "{}");
    ASSERT_EQ(server.requestCount("/plain.jpg"), 2);
    EXPECT_FALSE(server.requests().at(1).headers.contains("if-none-match"));
    EXPECT_FALSE(server.requests().at(1).headers.contains("if-modified-since"));
}

TEST_F(Fetching, AStoredValidatorThatBreaksTheLineIsNotSent) {
    const QString address = server.url("/tagged.jpg");
    server.setRoute("/tagged.jpg", picture());
    const WebImages images = store();
    ASSERT_FALSE(fetch(images, address).isEmpty());
    // Sent as it stands, the line break would end the header and start a second one. The whole
    // value is dropped, not cut at the break, and the sound date beside it is still sent.
    WebImages::writeTag(WebImages::Tag{"\"a\"\r\nX-Injected: 1", "Tue, 01 Oct 2024 10:00:00 GMT"}, fileOf(address));
    ASSERT_FALSE(fetch(images, address).isEmpty());
    ASSERT_EQ(server.requestCount("/tagged.jpg"), 2);
    const LoopbackServer::Request second = server.requests().at(1);
    EXPECT_FALSE(second.headers.contains("if-none-match"));
    EXPECT_FALSE(second.headers.contains("x-injected"));
    EXPECT_EQ(second.headers.value("if-modified-since"), "Tue, 01 Oct 2024 10:00:00 GMT");
}

// The service's hook swaps the address before the request. No route is set for /small.jpg, so that
// request fails and the address as given is tried once.
TEST_F(Fetching, ARewrittenAddressThatFailsFallsBackOnce) {
    const QString address = server.url("/photo.jpg");
    server.setRoute("/photo.jpg", picture());
    const QString small = server.url("/small.jpg");
    // The hook receives the step and not the pixels: a need of 300 arrives as 330, which the first
    // request's target shows.
    service.hooks.imageURL = [small](const QUrl&, qint64 step) { return std::optional<QUrl>(QUrl(small + "?w=" + QString::number(step))); };
    // The result is keyed by the address the caller gave, not by the rewritten one, so callers can
    // look it up.
    EXPECT_EQ(fetch(store(), address).keys(), QStringList{address});
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).target, "/small.jpg?w=330");
    EXPECT_EQ(server.requests().at(1).target, "/photo.jpg");
}

// After a good first fetch, each kind of bad second answer must leave both the picture and its tag
// as they were.
TEST_F(Fetching, FailuresLeaveTheStoredCopyStanding) {
    struct Case {
        const char* name;
        LoopbackServer::Route second;
    };
    LoopbackServer::Route notAPicture;
    notAPicture.body = "hello";
    // This new ETag must not be saved. Paired with the old picture, it would let a later 304
    // confirm a file that doesn't belong to it.
    notAPicture.headers = {{"ETag", "\"v2\""}};
    LoopbackServer::Route empty;
    const QList<Case> cases = {{"a body that is no picture", notAPicture}, {"404", status(404)},
                               {"an empty body", empty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own address, since all of them share one server and one folder.
        const QString target = "/" + QString::fromUtf8(c.name).replace(' ', '-');
        const QString address = server.url(target);
        server.setRoutes(target, {picture({{"ETag", "\"v1\""}}), c.second});
        const WebImages images = store();
        const QString file = fileOf(address) + ".jpg";
        ASSERT_EQ(fetch(images, address).value(address), urlOf(file));
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray before = kept.readAll();
        kept.close();
        EXPECT_EQ(fetch(images, address).value(address), urlOf(file));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), before);
        EXPECT_EQ(WebImages::readTag(fileOf(address)), (WebImages::Tag{"\"v1\"", std::nullopt}));
    }
    // Without a stored copy a failure gives nothing.
    EXPECT_TRUE(fetch(store(), server.url("/missing.jpg")).isEmpty());
}

// The limit itself is allowed: 100,000 bytes pass and 100,001 fail. Without an announced length,
// the excess can only be noticed by counting what arrives. Both ways end in the same error.
TEST_F(Fetching, TheByteLimit) {
    struct Case {
        const char* name;
        qint64 size;
        bool sendsLength;
        bool tooBig;
    };
    const qint64 limit = 100'000;
    const QList<Case> cases = {
        {"exactly the limit", limit, true, false},
        {"exactly the limit, unannounced", limit, false, false},
        {"one byte over, announced", limit + 1, true, true},
        {"far over, announced", 20'000'000, true, true},
        {"over, unannounced", limit + 5000, false, true},
    };
    auto transport = std::make_shared<web::URLSessionTransport>(8, std::nullopt, 15);
    transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
    // The fetch function is called directly, because fetchPictures returns only a map and would
    // hide the error.
    const WebImages::Fetch fetchOver = WebImages::networkFetch(transport);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer::Route route;
        route.size = c.size;
        route.sendsLength = c.sendsLength;
        server.setRoute("/big", route);
        web::HTTPRequest request;
        request.address = QUrl(server.url("/big"));
        const web::Sent sent = runTask(fetchOver(request, limit, CancellationToken()));
        if (c.tooBig) {
            ASSERT_FALSE(sent);
            EXPECT_EQ(sent.error(), web::APIError::transport("The picture is too big."));
        } else {
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->body.size(), limit);
        }
    }
    // Another status comes back as an answer without its body.
    LoopbackServer::Route missing = status(404);
    missing.body = "gone";
    server.setRoute("/gone", missing);
    web::HTTPRequest request;
    request.address = QUrl(server.url("/gone"));
    const web::Sent sent = runTask(fetchOver(request, limit, CancellationToken()));
    // A 404 counts as an answer and not as a transport error, so the caller can still read the
    // status.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 404);
    EXPECT_TRUE(sent->body.isEmpty());
}

TEST_F(Fetching, ATrickleEndsAtTheTransportsWholeLimit) {
    LoopbackServer::Route slow;
    slow.size = 2000;
    slow.trickleMs = 20;  // 40 s in all, never 0.3 s without a byte
    server.setRoute("/slow.jpg", slow);
    const QString address = server.url("/slow.jpg");
    // Each byte restarts the idle wait of 0.3 s, so only the whole limit of 0.6 s can end this.
    // The single request shows that it isn't tried again.
    EXPECT_TRUE(fetch(store(WebImageLimits::inApp(), 0.3, 0.6), address).isEmpty());
    EXPECT_EQ(server.requestCount("/slow.jpg"), 1);
}

// The first answer stores a copy and the second is withheld. The deadline of 300 ms falls well
// before the transport's own limits of 8 and 15 s, so it is what ends the wait.
TEST_F(Fetching, AHeldAnswerPastTheDeadlineGivesTheStoredCopy) {
    LoopbackServer::Route held = picture();
    held.held = true;
    const QString address = server.url("/held.jpg");
    server.setRoutes("/held.jpg", {picture(), held});
    const WebImages images = store();
    const QString file = fileOf(address) + ".jpg";
    ASSERT_EQ(fetch(images, address).value(address), urlOf(file));
    EXPECT_EQ(fetch(images, address, 300, ContinuousClock::now() + 300ms).value(address), urlOf(file));
    EXPECT_EQ(server.requestCount("/held.jpg"), 2);
    // Lets go of the withheld answer before the fixture takes the server down.
    server.releaseHeld();
}

// A clock that stands still and records the sleeps asked of it, and a transport that answers 404.
struct Recorded {
    // Held while the callbacks append; the tests read the lists without it once runTask has
    // returned.
    QMutex lock;
    QList<std::chrono::milliseconds> sleeps;
    QStringList sent;
};

// With every request answered by 404 nothing new is stored, so any picture in a result must have
// been on disk before. The callbacks share ownership of the record with the test.
WebImages recordingStore(const std::shared_ptr<Recorded>& recorded, ContinuousClock::Duration now) {
    // A coroutine lambda's captures live in the closure and not in the coroutine's frame, so the
    // closure must outlive the task it started.
    WebImages images(*SharedContainer::folder("WebImages"), WebImageLimits::inApp(),
                     [recorded](web::HTTPRequest request, qint64, CancellationToken) -> QCoro::Task<web::Sent> {
                         {
                             const QMutexLocker locker(&recorded->lock);
                             recorded->sent.append(request.address.path());
                         }
                         co_return web::HTTPResponse{404, {}, {}};
                     });
    WebImages::Clock clock;
    clock.now = [now] { return now; };
    // Returns at once with success, so the test sees the delays asked for without waiting for
    // them.
    clock.sleep = [recorded](ContinuousClock::Duration duration, CancellationToken) -> QCoro::Task<Result<void>> {
        {
            const QMutexLocker locker(&recorded->lock);
            recorded->sleeps.append(std::chrono::duration_cast<std::chrono::milliseconds>(duration));
        }
        co_return Result<void>();
    };
    images.setClock(clock);
    return images;
}

// The delay grows by 40 ms for each group of four: entries 0 to 3 have none, 4 to 7 ask for 40 ms
// and entry 8 for 80 ms. Each is counted from the start, not from the group before.
TEST_F(Fetching, NinePicturesStartFourAtATime) {
    const auto recorded = std::make_shared<Recorded>();
    const WebImages images = recordingStore(recorded, ContinuousClock::now());
    WebImages::PictureList pictures;
    for (int i = 0; i < 9; ++i) pictures.append({"https://p.example/" + QString::number(i), 100});
    EXPECT_TRUE(runTask(images.fetchPictures(pictures, service, std::nullopt)).isEmpty());
    EXPECT_EQ(recorded->sleeps, (QList<std::chrono::milliseconds>{40ms, 40ms, 40ms, 40ms, 80ms}));
    EXPECT_EQ(recorded->sent.size(), 9);
    // Entries 0 to 3 went without a sleep, before any later one.
    EXPECT_EQ(recorded->sent.first(4), (QStringList{"/0", "/1", "/2", "/3"}));
}

// The clock stands still at now, so a deadline one second earlier has passed for certain. The
// address with a stored copy still gets its URL, and the new one is left out of the result.
TEST_F(Fetching, ADeadlinePassedSendsNothing) {
    const auto recorded = std::make_shared<Recorded>();
    const ContinuousClock::Duration now = ContinuousClock::now();
    const WebImages images = recordingStore(recorded, now);
    const QString stored = "https://p.example/stored";
    // The need of 100 pixels below falls into step 120, so the copy has to be stored under that
    // step to be found.
    const QString stemPath = container.path("WebImages/" + WebImages::stem(stored, 120));
    ASSERT_TRUE(runTask(WebImages::storePicture(jpeg(), 120, stemPath)));
    const QMap<QString, QString> found =
        runTask(images.fetchPictures({{stored, 100}, {"https://p.example/new", 100}}, service, now - 1s));
    EXPECT_EQ(found, (QMap<QString, QString>{{stored, urlOf(stemPath + ".jpg")}}));
    EXPECT_TRUE(recorded->sent.isEmpty());
}

TEST_F(Fetching, NothingToDoWithoutAFolderOrPictures) {
    const auto recorded = std::make_shared<Recorded>();
    const WebImages images = recordingStore(recorded, ContinuousClock::now());
    EXPECT_TRUE(runTask(images.fetchPictures({}, service, std::nullopt)).isEmpty());
    // This store has an empty Fetch, so it has to return before making a request; the record
    // checked below covers only the first store.
    const WebImages folderless(std::nullopt, WebImageLimits::inApp(), WebImages::Fetch());
    EXPECT_TRUE(runTask(folderless.fetchPictures({{"https://p.example/1", 100}}, service, std::nullopt)).isEmpty());
    EXPECT_TRUE(recorded->sent.isEmpty());
}

}  // namespace

}  // namespace web_images_test
