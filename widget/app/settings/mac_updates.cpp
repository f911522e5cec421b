/*
 * Wraps the update controller for GUI code. The updater's can-check flag is read where the change
 * is reported, queued to the GUI thread and stored there, and canCheckChanged goes out only when
 * the stored value differs. The automatic switches are not cached: getters ask the updater, and
 * setters write to it before they signal.
 */
#include "widget/app/settings/mac_updates.h"

#include "platform/updater/updater.h"
#include "widget/app/settings/update_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// topLevelWidgets also lists hidden windows, hence the visibility test; a minimized window does
// not count as on screen.
bool windowOnScreen() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && window->isVisible() && !window->isMinimized()) return true;
    return false;
}

}  // namespace

MacUpdates& MacUpdates::shared() {
    // Never deleted, so its destructor does not run during static teardown, after the QApplication
    // may have gone.
    static MacUpdates* const updates = new MacUpdates(UpdaterConfiguration::standard(),
                                                      UpdaterUserInterface{showUpdateOutcome, windowOnScreen});
    return *updates;
}

MacUpdates::MacUpdates(UpdaterConfiguration configuration, UpdaterUserInterface ui, QObject* parent)
    : QObject(parent),
      controller_(std::make_unique<StandardUpdaterController>(std::move(configuration), std::move(ui))) {
    // The flag is read afresh at each report and handed to the GUI thread; a report that arrives
    // after the wrapper is gone is dropped.
    const QPointer<MacUpdates> self(this);
    Updater* updater = &controller_->updater();
    const auto report = [self, updater] {
        const bool can = updater->canCheckForUpdates();
        QMetaObject::invokeMethod(
            qApp, [self, can] { if (self) self->setCanCheck(can); }, Qt::QueuedConnection);
    };
    // Direct, so the flag is read in the emitting thread. With the updater as context the
    // connection ends with it, and the raw pointer in the lambda is not used afterwards.
    connect(updater, &Updater::canCheckForUpdatesChanged, updater, report, Qt::DirectConnection);
    // Fetches the starting value; this report is queued too, so canCheck stays false until the
    // event loop runs.
    report();
}

MacUpdates::~MacUpdates() = default;

void MacUpdates::setCanCheck(bool canCheck) {
    if (canCheck_ == canCheck) return;
    canCheck_ = canCheck;
    Q_EMIT canCheckChanged(canCheck);
}

bool MacUpdates::checksAutomatically() const { return controller_->updater().automaticallyChecksForUpdates(); }

void MacUpdates::setChecksAutomatically(bool checks) {
    controller_->updater().setAutomaticallyChecksForUpdates(checks);
    Q_EMIT checksAutomaticallyChanged();
}

bool MacUpdates::downloadsAutomatically() const { return controller_->updater().automaticallyDownloadsUpdates(); }

void MacUpdates::setDownloadsAutomatically(bool downloads) {
    controller_->updater().setAutomaticallyDownloadsUpdates(downloads);
    Q_EMIT downloadsAutomaticallyChanged();
}

void MacUpdates::checkForUpdates() { controller_->checkForUpdates(); }
