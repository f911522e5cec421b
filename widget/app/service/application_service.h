// The application process before its windows: the bus object at "/com/pellavin/widget" with the
// configuration intent and `org.freedesktop.Application`, the scene-phase reactions, the render
// at start, on "bg-refresh" and on every data change the hub's sources declare (the first and the
// last left to a main window's content while one exists), and the idle exit while no window is
// shown. Nothing polls: between requests the process sleeps.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

enum class RenderReason : std::uint8_t;
class HTMLActionIntentPerformer;
namespace web {
class WebCredentials;
}

class ApplicationService : public QObject {
    Q_OBJECT

public:
    // The combined phase of the application's windows; with no window shown the application is
    // in the background.
    enum class Phase { active, inactive, background };

    struct Options {
        // Started by the bus without a window. In either form, while no window is shown the
        // process exits after `idleLimit` without a request.
        bool service = false;
        std::chrono::milliseconds idleLimit = std::chrono::minutes(2);
        // The photo-library watcher, started once at launch; none until the photo source exists.
        std::function<void()> startPhotoWatcher;
        // Links and files from `Activate` and `Open`.
        std::function<void(const QVariantMap& platformData)> activate;
        std::function<void(const QStringList& uris, const QVariantMap& platformData)> open;
        // The API keys whose has-key set the start fills; null: the application's shared ones.
        web::WebCredentials* credentials = nullptr;
    };

    static constexpr char widgetKind[] = "HTMLSnapshotWidget";
    static constexpr char backgroundLogLine[] = "reload requested on entering background";

    explicit ApplicationService(Options options, QObject* parent = nullptr);
    ~ApplicationService() override;

    // Registers the bus object with both interfaces on the connection; false when the path is
    // taken.
    bool exportObjects(QDBusConnection connection);
    // Claims "com.pellavin.widget" without queueing; false when another process owns it.
    bool claimName();
    // Hands a second start's request to the process that owns the name: the files or links to
    // `Open`, otherwise (unless in the service form) `Activate`. False when the call fails.
    static bool handOver(QDBusConnection connection, const QStringList& uris, bool service);

    // The launch: the photo watcher, a read of the built-in services' API keys (not waited
    // for), the phase reaction for the phase the application starts in, the data-change
    // subscriptions, one render of every installed widget with reason "app", and the idle timer
    // while no window is shown.
    void start();

    // Ends the process once no request is running: the name is given up first, so that new
    // requests start a new process.
    void quitWhenIdle();

    Phase phase() const { return phase_; }
    // The phase of windows: background when none is shown, else from the application's state.
    static Phase phaseOf(bool windowShown, Qt::ApplicationState state);
    // The idle exit is counting: no window is shown and no request is running.
    bool idleExitPending() const { return idleTimer_.isActive(); }
    // Requests and renders running now.
    int running() const { return running_; }

    // Renders every installed widget for the reason; a request waiting with the same key joins.
    QCoro::Task<Result<void>> renderAll(RenderReason reason);

    // While a main window's content exists it renders at activation and on data changes itself:
    // the start render and the data-change renders of the service stand aside.
    void setContentRenders(bool contentRenders) { contentRenders_ = contentRenders; }
    bool contentRenders() const { return contentRenders_; }

Q_SIGNALS:
    void idleExpired();
    void phaseChanged(ApplicationService::Phase phase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TrackedTapIntent;
    class TrackedIntentsProvider;

    // The work of one request or render, for the idle exit and a clean quit.
    void beginWork();
    void endWork();
    // A request came in: the idle limit counts again from now.
    void noteRequest();
    void updatePhase();
    void reactToPhase(Phase phase);
    // Starts the idle timer when nothing keeps the process: no window, no running work.
    void countIdle();
    void observeDataChanges();
    void renderInBackground(RenderReason reason);
    QCoro::Task<void> tidyFonts();
    // Fills the credentials' has-key set for the built-in services that send a key.
    QCoro::Task<void> refreshKeys();
    void finishIfIdle();

    Options options_;
    QDBusConnection connection_{QString()};
    QObject* busObject_ = nullptr;
    bool nameClaimed_ = false;
    bool started_ = false;
    bool quitting_ = false;
    bool windowShown_ = false;
    bool contentRenders_ = false;
    std::optional<Phase> knownPhase_;
    Phase phase_ = Phase::background;
    int running_ = 0;
    QTimer idleTimer_;
};
