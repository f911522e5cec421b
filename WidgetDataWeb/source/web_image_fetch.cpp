// Fetching an answer's pictures: staggered starts, one deadline, conditional requests with the
// stored validators, and the stored copy whenever a download fails, is refused or comes late.
#include "WidgetDataWeb/source/web_images.h"

#include "WidgetDataKit/with_timeout.h"
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace web {

using namespace std::chrono_literals;

namespace {

// With 50 ms or less left, fetchOne sends nothing and answers with the stored copy at once.
constexpr auto leastTime = 50ms;
constexpr auto startSpacing = 40ms;
constexpr qsizetype startsTogether = 4;
// Goes on each request, but withTimeout in fetchOne ends the wait sooner: fetchPictures allows at
// most its budget, 4 s or 8 s with the limits of web_images.cpp.
constexpr double requestTimeoutSeconds = 60;

const QString acceptedPictures = QStringLiteral("image/webp,image/jpeg,image/png,image/*;q=0.8");

bool isSuccess(qint64 status) { return status >= 200 && status <= 299; }

// The stored copy stands in, its time refreshed.
std::optional<QString> touchedCopy(const std::optional<QString>& stored) {
    // The new modification time is what removeOldEntries compares with its cutoff, so a picture
    // still asked for keeps its place although its server fails or answers 304.
    if (stored) WebImages::touch(*stored);
    return stored;
}

}  // namespace

// What the fetch reads of the request's service, copied so that no child outlives it.
struct WebImages::Asked {
    // Names the service in the errors download returns.
    QString name;
    QMap<QString, QString> defaultHeaders;
    std::optional<ServiceHooks::ImageURL> imageURL;
};

QString WebImages::fileURL(const QString& file) {
    const Result<QString> root = SharedContainer::root();
    const std::optional<QString> prefix = SharedContainer::fileURLPrefix();
    if (root && prefix) {
        // A file inside the root gives a path such as "WebImages/key-330.jpg", which is
        // percent-encoded with its slashes kept and put after the prefix. A path that climbs out
        // with ".." or stays absolute lies elsewhere and gets the plain file URL below.
        const QString inside = QDir(QDir::cleanPath(*root)).relativeFilePath(QDir::cleanPath(file));
        if (!inside.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(inside))
            return *prefix + QString::fromLatin1(QUrl::toPercentEncoding(inside, "/"));
    }
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

// Cleans the folder, fixes one end time for the whole batch, starts a child per picture and
// gathers the files. An address with neither a fresh nor a stored file is missing from the map.
QCoro::Task<QMap<QString, QString>> WebImages::fetchPictures(PictureList pictures, const Service& service,
                                                             std::optional<ContinuousClock::Duration> deadline) const {
    QMap<QString, QString> found;
    if (!directory_ || pictures.isEmpty()) co_return found;
    (void)makeFolder(*directory_);
    // This object and the service are read again after this wait, so both must live until the
    // copies below are made.
    co_await prune(*directory_);

    // The children share this copy of the store, so none of them depends on this object still
    // being there.
    const auto store = std::make_shared<const WebImages>(*this);
    const auto asked = std::make_shared<const Asked>(Asked{service.name, service.defaultHeaders, service.hooks.imageURL});
    // Taken after the clean-up, so the time spent pruning does not use up the budget. A deadline
    // given by the caller is a fixed point in time and is not moved.
    const ContinuousClock::Duration latest = clock_.now() + limits_.budget;
    // The earlier end wins: with a budget of 4 s, a deadline 10 s away still means 4 s, and one 2
    // s away means 2 s.
    const ContinuousClock::Duration until = std::min(deadline.value_or(latest), latest);

    // Every child starts before the first is awaited, so they run side by side.
    std::vector<QCoro::Task<std::pair<QString, std::optional<QString>>>> children;
    children.reserve(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i)
        children.push_back(staggered(store, asked, pictures[i].first, pictures[i].second, i, until));
    // Results are collected in list order, whichever child finishes first; the total wait is that
    // of the slowest, not the sum.
    for (auto& child : children) {
        const std::pair<QString, std::optional<QString>> result = co_await child;
        if (result.second) found.insert(result.first, fileURL(*result.second));
    }
    co_return found;
}

// Static, with its arguments by value: they live in the coroutine's own frame and stay valid
// across each suspension.
QCoro::Task<std::pair<QString, std::optional<QString>>> WebImages::staggered(
    std::shared_ptr<const WebImages> store, std::shared_ptr<const Asked> asked, QString address, qint64 pixels,
    qsizetype index, ContinuousClock::Duration deadline) {
    // Whole-number division forms the groups: indexes 0 to 3 start at once, 4 to 7 after 40 ms, 8
    // to 11 after 80 ms. The deadline is not shifted, so a later start has less time.
    if (index >= startsTogether) {
        // An interrupted sleep is ignored: the child goes on.
        (void)co_await store->clock_.sleep((index / startsTogether) * startSpacing, CancellationToken());
    }
    std::optional<QString> file = co_await fetchOne(store, asked, address, pixels, deadline);
    co_return std::pair{std::move(address), std::move(file)};
}

// Does the work of one child without the folder clean-up, the stagger or the budget; the given
// deadline alone limits it.
QCoro::Task<std::optional<QString>> WebImages::fetchPicture(QString address, qint64 pixels, const Service& service,
                                                            ContinuousClock::Duration deadline) const {
    const auto asked = std::make_shared<const Asked>(Asked{service.name, service.defaultHeaders, service.hooks.imageURL});
    co_return co_await fetchOne(std::make_shared<const WebImages>(*this), asked, std::move(address), pixels, deadline);
}

QCoro::Task<std::optional<QString>> WebImages::fetchOne(std::shared_ptr<const WebImages> store,
                                                        std::shared_ptr<const Asked> asked, QString address,
                                                        qint64 pixels, ContinuousClock::Duration deadline) {
    if (!store->directory_) co_return std::nullopt;
    const QUrl parsed(address, QUrl::StrictMode);
    // The text test respects case while QUrl lowers the scheme, so "HTTPS:" is refused as well as
    // "http:".
    if (!parsed.isValid() || !address.startsWith(QLatin1String("https:")) || parsed.scheme() != u"https")
        co_return std::nullopt;
    // The step is part of the file name, so needs of 260 and 330 pixels share one file and a need
    // of 331 gets another.
    const qint64 step = sizeStep(pixels);
    const QString stemPath = QDir(*store->directory_).filePath(stem(address, step));
    const std::optional<QString> stored = storedCopy(stemPath);
    // Validators are used only with a picture at hand: a 304 without a stored copy would leave
    // nothing to show.
    const std::optional<Tag> tag = stored ? readTag(stemPath) : std::nullopt;
    std::optional<QUrl> rewritten;
    if (asked->imageURL) {
        // The hook may offer another address for this size; an invalid or non-https one is
        // ignored. The stem above comes from the original address, so the file name does not
        // depend on the rewriting.
        const std::optional<QUrl> given = (*asked->imageURL)(parsed, step);
        if (given && given->isValid() && given->scheme() == u"https") rewritten = given;
    }

    const ContinuousClock::Duration remaining = deadline - store->clock_.now();
    if (remaining <= leastTime) co_return touchedCopy(stored);
    const QUrl first = rewritten.value_or(parsed);
    // Set only when the first address is a rewritten one, so the same address is not asked twice.
    const std::optional<QUrl> fallback = rewritten ? std::optional<QUrl>(parsed) : std::nullopt;
    // A named function type: a lambda's own type would give the coroutine frame no linkage.
    std::function<QCoro::Task<Result<std::optional<QString>>>(CancellationToken)> operation =
        [store, asked, first, fallback, tag, stemPath, step](CancellationToken token) {
            return download(store, asked, first, fallback, tag, stemPath, step, std::move(token));
        };
    const Result<std::optional<QString>> downloaded = co_await withTimeout(remaining, std::move(operation));
    // A timeout, an error and a success without a file (304) all end at the stored copy.
    if (downloaded && *downloaded) co_return *downloaded;
    co_return touchedCopy(stored);
}

// Tries the address, then the fallback once. A file means a fresh picture, an empty success means
// the stored one is still current, and a failure carries the error.
QCoro::Task<Result<std::optional<QString>>> WebImages::download(std::shared_ptr<const WebImages> store,
                                                                std::shared_ptr<const Asked> asked, QUrl address,
                                                                std::optional<QUrl> fallback, std::optional<Tag> tag,
                                                                QString stemPath, qint64 step, CancellationToken token) {
    std::optional<QUrl> next = std::move(address);
    while (next) {
        HTTPRequest request;
        request.address = *next;
        request.timeoutSeconds = requestTimeoutSeconds;
        // Taking the fallback empties it, so a second round finds nothing left and the loop ends
        // after two requests at most.
        next = std::exchange(fallback, std::nullopt);
        if (auto set = setDefaultHeaders(request, asked->defaultHeaders); !set) co_return failure(set.error().toError());
        request.setHeader(QStringLiteral("Accept"), acceptedPictures);
        // Validators are a server's texts read back from a file: one that would break the line
        // is left out and the picture asked for in full.
        if (tag && tag->etag && !breaksLine(*tag->etag)) request.setHeader(QStringLiteral("If-None-Match"), *tag->etag);
        if (tag && tag->lastModified && !breaksLine(*tag->lastModified))
            request.setHeader(QStringLiteral("If-Modified-Since"), *tag->lastModified);

        // A transport error ends the download here; the fallback is for answers with an unusable
        // status or an empty body.
        const Sent sent = co_await store->fetch_(std::move(request), store->limits_.bytes, token);
        if (!sent) co_return failure(sent.error().toError());
        if (sent->status == 304) co_return std::optional<QString>();
        if (isSuccess(sent->status) && !sent->body.isEmpty()) {
            // The limit can be below the step: step 1280 with a limit of 1024 stores at most 1024
            // pixels, still under the name of step 1280.
            const qint64 side = std::min(store->limits_.pixels, step);
            const std::optional<QString> file = co_await storePicture(sent->body, side, stemPath);
            // Bytes that are no picture return here, before the tag is written, so the old picture
            // keeps its old validators.
            if (!file) co_return failure(APIError::decoding(asked->name).toError());
            writeTag(Tag{sent->header(QStringLiteral("ETag")), sent->header(QStringLiteral("Last-Modified"))}, stemPath);
            co_return file;
        }
        // While a fallback remains, a 404 for the rewritten address just leads to the next round;
        // the last address's status becomes the error.
        if (!next) co_return failure(APIError::service(sent->status, std::nullopt, asked->name).toError());
    }
    co_return std::optional<QString>();
}

}  // namespace web
