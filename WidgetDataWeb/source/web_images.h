// The picture store of web answers: it picks the picture addresses a page's needs name, fetches
// them within a time budget, keeps shrunken copies with their validators as files in one shared
// folder, and hands back each address's local file URL.
#pragma once

#include "WidgetDataWeb/requests/transport.h"
#include "platform/foundation/continuous_clock.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class JSONValue;
class QLocale;
class WidgetCalendar;
struct Instant;

namespace web {

struct Service;
struct WebAnswerShape;
struct WebImageNeed;

struct WebImageLimits {
    // The largest side of a stored picture.
    qint64 pixels = 0;
    // The most bytes one download may carry.
    qint64 bytes = 0;
    // The most distinct pictures per answer.
    qint64 count = 0;
    // The longest one fetch of pictures may take.
    std::chrono::milliseconds budget{0};

    friend bool operator==(const WebImageLimits&, const WebImageLimits&) = default;

    static WebImageLimits inExtension();
    static WebImageLimits inApp();
    // The widget extension is a program of its own, so this process has the application's limits
    // unless it says otherwise.
    static WebImageLimits current(bool inExtension = false);
};

class WebImages {
public:
    // Sends a prepared request with the most bytes its body may hold. A status outside 200 to 299
    // comes back as an answer; a body never holds more than the bytes given.
    using Fetch = std::function<QCoro::Task<Sent>(HTTPRequest request, qint64 mostBytes, CancellationToken token)>;
    // Address text and pixel need, in order, each address once.
    using PictureList = QList<std::pair<QString, qint64>>;

    // The continuous clock the deadline and the staggered starts read; tests replace it.
    struct Clock {
        std::function<ContinuousClock::Duration()> now = &ContinuousClock::now;
        std::function<QCoro::Task<Result<void>>(ContinuousClock::Duration, CancellationToken)> sleep =
            &ContinuousClock::sleep;
    };

    // A picture's validators as the server sent them.
    struct Tag {
        std::optional<QString> etag;
        std::optional<QString> lastModified;

        friend bool operator==(const Tag&, const Tag&) = default;
    };

    // Without a folder the store does nothing; without a transport it uses the built-in one.
    WebImages(std::optional<QString> directory, WebImageLimits limits, std::optional<Fetch> fetch = std::nullopt);

    // The application's store: the container's "WebImages" folder (none without a container), the
    // current limits and the built-in transport. Made once, on the GUI thread.
    static const WebImages& shared();

    const std::optional<QString>& directory() const { return directory_; }
    const WebImageLimits& limits() const { return limits_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The addresses the needs name in the rows, with the largest pixel need of each. No input or
    // output happens here.
    PictureList neededPictures(const QList<WebImageNeed>& needs, const QList<JSONValue>& rows,
                               const WebAnswerShape* shape, Instant now, const WidgetCalendar& calendar,
                               const QLocale& locale) const;

    // Fetches the pictures, four more starting every 40 ms, within the budget or the earlier
    // deadline on the continuous clock, and maps each address at hand (fresh or stored) to its file
    // URL. Never fails; errors on the way are dropped and a stored copy stands in.
    QCoro::Task<QMap<QString, QString>> fetchPictures(PictureList pictures, const Service& service,
                                                      std::optional<ContinuousClock::Duration> deadline) const;
    // One picture: the fresh file, else the stored copy touched, else none.
    QCoro::Task<std::optional<QString>> fetchPicture(QString address, qint64 pixels, const Service& service,
                                                     ContinuousClock::Duration deadline) const;
    // The file URL of a stored picture: under the container's prefix when it lies in the
    // container, else a plain file URL.
    static QString fileURL(const QString& file);

    // The smallest step that holds the need: 120, 250, 330, 500, 700, 960, 1280, else 1600.
    static qint64 sizeStep(qint64 pixels);
    // The file name without extension: the address key, "-" and the size step.
    static QString stem(const QString& address, qint64 step);

    // Files, all beside the stem's location (the folder joined with the stem).
    // The stem's ".jpg" file when it exists, else its ".png" file, else none.
    static std::optional<QString> storedCopy(const QString& stemPath);
    // Decodes an allowed picture format, turns it upright, shrinks it so its largest side is at
    // most max(16, largestSide) and writes it as JPEG, or PNG when it has transparency, through a
    // temporary file. Runs off the calling thread; none when the bytes are no picture or the write
    // fails, and the stored copy then stays as it was.
    static QCoro::Task<std::optional<QString>> storePicture(QByteArray bytes, qint64 largestSide, QString stemPath);
    // The stem's ".json" tag; none when missing or not JSON.
    static std::optional<Tag> readTag(const QString& stemPath);
    static void writeTag(const Tag& tag, const QString& stemPath);
    // Sets the file's modification time to now; errors are ignored.
    static void touch(const QString& file);
    // Removes every entry of the folder untouched for 14 days, once per process, off the calling
    // thread; folders inside are left alone.
    static QCoro::Task<void> prune(QString folder);
    // Lets the next prune run again.
    static void resetPruneForTesting();

    // The picture rules over a network transport: bodies of statuses outside 200 to 299 dropped,
    // nothing beyond mostBytes + 1 read, and "The picture is too big." when the announced length
    // or the body passes mostBytes.
    static Fetch networkFetch(std::shared_ptr<URLSessionTransport> transport);
    // That over one transport of 8 s between bytes and 15 s in all, made on first use on the GUI
    // thread.
    static Fetch builtInFetch();

private:
    struct Asked;
    static QCoro::Task<std::optional<QString>> fetchOne(std::shared_ptr<const WebImages> store,
                                                        std::shared_ptr<const Asked> asked, QString address,
                                                        qint64 pixels, ContinuousClock::Duration deadline);
    static QCoro::Task<std::pair<QString, std::optional<QString>>> staggered(
        std::shared_ptr<const WebImages> store, std::shared_ptr<const Asked> asked, QString address, qint64 pixels,
        qsizetype index, ContinuousClock::Duration deadline);
    static QCoro::Task<Result<std::optional<QString>>> download(std::shared_ptr<const WebImages> store,
                                                                std::shared_ptr<const Asked> asked, QUrl address,
                                                                std::optional<QUrl> fallback, std::optional<Tag> tag,
                                                                QString stemPath, qint64 step, CancellationToken token);

    std::optional<QString> directory_;
    WebImageLimits limits_;
    Fetch fetch_;
    Clock clock_;
};

}  // namespace web
