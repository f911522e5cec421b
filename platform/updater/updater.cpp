/*
 * Looks for a newer version and reports the result. The start and the timer come in through
 * checkIfDue(), the user's request through checkForUpdates(), and both lead to runCheck(), which
 * holds canCheck_ false while it waits so that checks do not overlap. When the feed has answered
 * or failed, it stores the time, shows the outcome if called for, emits checkFinished() and sets
 * the single-shot timer again through scheduleNext(). The time and the last offered version are
 * kept in the defaults store, not in members.
 */
#include "platform/updater/updater.h"

#include "platform/foundation/bounded_reply.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/result.h"
#include "platform/updater/update_feed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

namespace {

WIDGET_LOGGING_CATEGORY(lcUpdates, "updates")

Error unreachableSite() {
    return Error(QStringLiteral("updateSiteUnreachable"),
                 QStringLiteral("The update site couldn't be reached. Check your connection and try again."));
}

Error slowSite() {
    return Error(QStringLiteral("updateSiteTimedOut"), QStringLiteral("The update site took too long to answer."));
}

// Reads the feed; failures are fixed sentences (a reply's own text holds the address).
QCoro::Task<Result<UpdateFeed>> fetchFeed(QUrl feed, QSslConfiguration tls, ContinuousClock::Duration limit) {
    // Address, TLS settings and limit are the coroutine's own copies, so nothing here depends on
    // an Updater that is destroyed during the wait.
    QNetworkRequest request = jsonRequest(feed);
    request.setSslConfiguration(tls);
    // The manager is the reply's parent, and the coroutine may resume inside one of the reply's
    // signals; deleteLater() puts destruction off until the event loop runs again.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> session(
        new QNetworkAccessManager, [](QNetworkAccessManager* manager) { manager->deleteLater(); });
    QNetworkReply* reply = session->get(request);
    // Rounded up so that a limit below one millisecond does not become zero.
    const TransferLimits limits{std::chrono::ceil<std::chrono::milliseconds>(limit), std::nullopt,
                                Updater::maximumFeedBytes};
    const BoundedAnswer answer = co_await boundedAnswer(reply, limits);
    reply->deleteLater();
    if (answer.stop == TransferStop::timedOut) co_return failure(slowSite());
    if (answer.stop != TransferStop::none) co_return failure(unreadableFeed());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came. Qt reports an error for a 404 too, so the status < 400
    // test leaves such answers to the next branch, which logs their status.
    if (status == 0 || (reply->error() != QNetworkReply::NoError && status < 400)) {
        qCInfo(lcUpdates) << "feed unreachable, network error" << int(reply->error());
        co_return failure(unreachableSite());
    }
    if (status >= 400) {
        qCInfo(lcUpdates) << "feed answered status" << status;
        co_return failure(unreachableSite());
    }
    co_return readUpdateFeed(answer.body);
}

}  // namespace

UpdaterConfiguration UpdaterConfiguration::standard() {
    UpdaterConfiguration configuration;
    configuration.feed = Updater::buildFeed();
    configuration.currentVersion = Updater::buildVersion();
    configuration.packageManaged = Updater::isPackageManaged(QCoreApplication::applicationFilePath());
    return configuration;
}

Updater::Updater(UpdaterConfiguration configuration, UpdaterUserInterface ui, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), ui_(std::move(ui)) {
    canCheck_ = !configuration_.feed.isEmpty();
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &Updater::checkIfDue);
}

// A runCheck() still waiting shares this flag and reads it before touching any member.
Updater::~Updater() { *alive_ = false; }

QUrl Updater::productSite() { return QUrl(QStringLiteral(WIDGET_PRODUCT_SITE_ADDRESS)); }

QUrl Updater::buildFeed() {
    const QString site = QStringLiteral(WIDGET_PRODUCT_SITE_ADDRESS);
    const QString path = QStringLiteral(WIDGET_UPDATE_FEED_PATH);
    // The empty address makes the constructor leave canCheck_ false.
    if (site.isEmpty() || path.isEmpty()) return {};
    return QUrl(site + path);
}

QString Updater::buildVersion() { return QStringLiteral(WIDGET_APPLICATION_VERSION); }

bool Updater::isPackageManaged(const QString& executablePath) {
    // Symbolic links are followed, so a link in /usr/local to a program in /usr/lib counts as
    // packaged. The canonical path is empty when the file does not exist; then only the text is
    // tidied, "/usr/local/../bin/x" becoming "/usr/bin/x".
    const QString canonical = QFileInfo(executablePath).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(executablePath) : canonical;
    return path.startsWith(QLatin1String("/usr/")) && !path.startsWith(QLatin1String("/usr/local/"));
}

bool Updater::automaticallyChecksForUpdates() const {
    return configuration_.defaults.boolean(QString::fromLatin1(checksAutomaticallyKey)).value_or(false);
}

void Updater::setAutomaticallyChecksForUpdates(bool checks) {
    // Stored first, because scheduleNext() reads the switch back and does nothing while it is off.
    configuration_.defaults.setValue(QString::fromLatin1(checksAutomaticallyKey), checks);
    if (checks)
        scheduleNext();
    else
        next_.stop();
}

void Updater::start() { checkIfDue(); }

void Updater::checkForUpdates() {
    // Answered before the feed is considered, so a packaged program gets its message even without
    // a feed address.
    if (configuration_.packageManaged) {
        const UpdateCheckOutcome outcome{UpdateCheckOutcome::Kind::packageManaged, {}, {}, {}};
        if (ui_.show) ui_.show(outcome);
        Q_EMIT checkFinished(outcome);
        return;
    }
    if (!canCheckForUpdates()) return;
    (void)runCheck(true);
}

void Updater::checkIfDue() {
    next_.stop();
    if (!automaticallyChecksForUpdates() || configuration_.packageManaged || !canCheckForUpdates()) return;
    // The timer stays stopped on this path, so another call is needed once a window is there.
    if (!ui_.hasWindowOnScreen || !ui_.hasWindowOnScreen()) return;
    const std::optional<double> last = configuration_.defaults.number(QString::fromLatin1(lastCheckKey));
    const double now = configuration_.now().secondsSince1970;
    // A stored time that is not finite or lies in the future, as after the clock was set back,
    // counts as no earlier check. With last = 100000 and now = 150000, 50000 seconds have passed,
    // fewer than 86400, so it only waits.
    if (last && std::isfinite(*last) && *last <= now && now - *last < automaticInterval) {
        scheduleNext();
        return;
    }
    (void)runCheck(false);
}

void Updater::scheduleNext() {
    if (!automaticallyChecksForUpdates() || configuration_.packageManaged || configuration_.feed.isEmpty()) return;
    const std::optional<double> last = configuration_.defaults.number(QString::fromLatin1(lastCheckKey));
    const double now = configuration_.now().secondsSince1970;
    double wait = 0;
    if (last && std::isfinite(*last) && *last <= now) wait = std::max(0.0, *last + automaticInterval - now);
    // With last = 100000 and now = 150000 the wait is 36400 seconds, or 36400000 ms. Rounding up
    // keeps the timer from aiming just short of the due time.
    next_.start(std::chrono::milliseconds(qint64(std::ceil(wait * 1000))));
}

void Updater::setChecking(bool checking) {
    const bool can = !checking && !configuration_.feed.isEmpty();
    // exchange() returns the former value, so the signal goes out only on a real change; without a
    // feed the flag stays false throughout.
    if (canCheck_.exchange(can) != can) Q_EMIT canCheckForUpdatesChanged();
}

QCoro::Task<void> Updater::runCheck(bool byHand) {
    // This copy keeps the flag readable after the updater itself is gone.
    const std::shared_ptr<bool> alive = alive_;
    // Set before the first suspension, so a second request made meanwhile finds canCheck_ false.
    setChecking(true);
    QCoro::Task<Result<UpdateFeed>> fetching =
        fetchFeed(configuration_.feed, configuration_.tls, configuration_.limit);
    const Result<UpdateFeed> feed = co_await fetching;
    // Must be the first step after the wait, as everything below uses members.
    if (!*alive) co_return;
    // Failed checks count too, so an unreachable site is tried again a day later and not in a
    // tight loop.
    configuration_.defaults.setValue(QString::fromLatin1(lastCheckKey), configuration_.now().secondsSince1970);

    UpdateCheckOutcome outcome;
    if (!feed) {
        outcome = {UpdateCheckOutcome::Kind::failed, {}, {}, feed.error().message};
    } else if (compareVersions(feed->version, configuration_.currentVersion) == std::partial_ordering::greater) {
        outcome = {UpdateCheckOutcome::Kind::available, feed->version, feed->page, {}};
    } else {
        // Reached for an equal or older feed version, and also when the current version cannot be
        // parsed.
        outcome = {UpdateCheckOutcome::Kind::upToDate, configuration_.currentVersion, {}, {}};
    }
    // Released before the dialog and the signal, so code they run can start a new check.
    setChecking(false);

    bool shows = byHand;
    if (!byHand && outcome.kind == UpdateCheckOutcome::Kind::available) {
        // Each new version is offered once by the automatic checks.
        const QString key = QString::fromLatin1(offeredVersionKey);
        // After 1.5.0 was offered, later automatic checks stay silent about it until the feed
        // names another version, such as 1.5.1. A check by hand neither reads nor writes this key.
        shows = configuration_.defaults.string(key) != outcome.version;
        if (shows) configuration_.defaults.setValue(key, outcome.version);
    }
    if (shows && ui_.show) ui_.show(outcome);
    Q_EMIT checkFinished(outcome);
    scheduleNext();
}

StandardUpdaterController::StandardUpdaterController(UpdaterConfiguration configuration, UpdaterUserInterface ui)
    : updater_(std::make_unique<Updater>(std::move(configuration), std::move(ui))) {
    // This may call hasWindowOnScreen before the constructor returns, so the callbacks must
    // already be usable.
    updater_->start();
}
