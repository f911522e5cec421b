// The update framework of this desktop: an updater that reads the version feed, compares it with
// this build and tells the user through the screens' dialogs, and the standard controller that
// owns one updater started at once. Nothing is downloaded or installed here: a newer version is
// offered through its download page, and a distribution-packaged program says that its updates
// come from the system's package manager.
//
// The can-check flag is readable from any thread; its changes are reported by
// `canCheckForUpdatesChanged`. Checks run on the updater's thread (the GUI thread).
#pragma once

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/instant.h"

#include <QCoroTask>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

// What a check found.
struct UpdateCheckOutcome {
    enum class Kind { upToDate, available, packageManaged, failed };
    Kind kind = Kind::upToDate;
    // upToDate: this build's version; available: the newer one.
    QString version;
    // available: the download page (http or https).
    QUrl page;
    // failed: the sentence for the user.
    QString sentence;

    friend bool operator==(const UpdateCheckOutcome&, const UpdateCheckOutcome&) = default;
};

// The dialogs the screens give the updater, and whether a window is on screen (automatic checks
// wait for one).
struct UpdaterUserInterface {
    std::function<void(const UpdateCheckOutcome& outcome)> show;
    std::function<bool()> hasWindowOnScreen;
};

struct UpdaterConfiguration {
    // The version feed; an empty address means no checks can run.
    QUrl feed;
    // This build's version.
    QString currentVersion;
    // Where the two switches and the automatic-check state are kept.
    DefaultsStore defaults = DefaultsStore::application();
    // A program installed by the distribution's package manager, which updates it.
    bool packageManaged = false;
    // The clock of the daily automatic check.
    std::function<Instant()> now = [] { return Instant::now(); };
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    ContinuousClock::Duration limit = std::chrono::seconds(30);

    // The build's feed, version and install kind.
    static UpdaterConfiguration standard();
};

class Updater final : public QObject {
    Q_OBJECT

public:
    static constexpr auto checksAutomaticallyKey = "updatesCheckAutomatically";
    static constexpr auto lastCheckKey = "updatesLastCheck";
    static constexpr auto offeredVersionKey = "updatesOfferedVersion";
    // Seconds between automatic checks.
    static constexpr double automaticInterval = 86400;
    static constexpr qint64 maximumFeedBytes = 64 * 1024;

    Updater(UpdaterConfiguration configuration, UpdaterUserInterface ui, QObject* parent = nullptr);
    ~Updater() override;

    // The product web site (scheme and host), a value of the build.
    static QUrl productSite();
    // The build's feed: the site with the feed path; empty when either is empty.
    static QUrl buildFeed();
    // The build's version ("0.1.0").
    static QString buildVersion();
    // Whether a program at this path belongs to the distribution: under /usr but not /usr/local.
    static bool isPackageManaged(const QString& executablePath);

    const UpdaterConfiguration& configuration() const { return configuration_; }

    // Whether a check can start now: a feed is known and no check runs. Any thread.
    bool canCheckForUpdates() const { return canCheck_.load(); }

    // Off until the user turns it on: nothing reaches the network unasked.
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool checks);
    // Always off: this build installs nothing, and the switch cannot be turned on.
    bool automaticallyDownloadsUpdates() const { return false; }
    void setAutomaticallyDownloadsUpdates(bool) {}

    // Starts the automatic schedule: a check now when one is due.
    void start();
    // A check the user asked for: every outcome is shown.
    void checkForUpdates();
    // An automatic check when the switch is on, a window is on screen, the program is not
    // packaged and a day has passed since the last check; only a version not offered before
    // is shown. Then waits for the next due time.
    void checkIfDue();

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    // A check ended (tests and logs).
    void checkFinished(const UpdateCheckOutcome& outcome);

private:
    QCoro::Task<void> runCheck(bool byHand);
    void setChecking(bool checking);
    void scheduleNext();

    UpdaterConfiguration configuration_;
    UpdaterUserInterface ui_;
    std::atomic_bool canCheck_ = false;
    QTimer next_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The standard controller: owns one updater, started when the controller is made.
class StandardUpdaterController final {
public:
    StandardUpdaterController(UpdaterConfiguration configuration, UpdaterUserInterface ui);

    Updater& updater() const { return *updater_; }
    void checkForUpdates() const { updater_->checkForUpdates(); }

private:
    std::unique_ptr<Updater> updater_;
};
