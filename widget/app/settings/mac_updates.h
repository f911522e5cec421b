// The one bridge to the update framework: the standard controller, made once per run with its
// updater started, and `canCheck`, which follows the updater's can-check flag one GUI-thread
// turn after each report (false until the first report arrives). The pane's button and the Help
// menu's "Check for Updates…" both start checks here; the two switches read and write the
// updater each time.
#pragma once

#include <QObject>

#include <memory>

class StandardUpdaterController;
struct UpdaterConfiguration;
struct UpdaterUserInterface;

class MacUpdates final : public QObject {
    Q_OBJECT

public:
    // The application's wrapper, made on first use over the build's feed with the update dialog.
    static MacUpdates& shared();

    MacUpdates(UpdaterConfiguration configuration, UpdaterUserInterface ui, QObject* parent = nullptr);
    ~MacUpdates() override;

    bool canCheck() const { return canCheck_; }
    StandardUpdaterController& controller() const { return *controller_; }

    bool checksAutomatically() const;
    void setChecksAutomatically(bool checks);
    bool downloadsAutomatically() const;
    void setDownloadsAutomatically(bool downloads);

    // Asks the controller for a check by hand.
    void checkForUpdates();

Q_SIGNALS:
    void canCheckChanged(bool canCheck);
    void checksAutomaticallyChanged();
    void downloadsAutomaticallyChanged();

private:
    void setCanCheck(bool canCheck);

    std::unique_ptr<StandardUpdaterController> controller_;
    bool canCheck_ = false;
};
