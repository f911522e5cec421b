// The application process before its windows: the bus object at "/com/pellavin/widget" with the
// configuration intent and `org.freedesktop.Application`, the scene-phase reactions, the render
// at start, on "bg-refresh" and on every data change the hub's sources declare, and the idle
// exit of the service form. Nothing polls: between requests the process sleeps.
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

class ApplicationService : public QObject {
    Q_OBJECT

public:
    // The combined phase of the application's windows; with no window shown, or in the service
    // form, the application is in the background.
    enum class Phase { active, inactive, background };

    struct Options {
        // Started by the bus without a window; exits after `idleLimit` without a request.
        bool service = false;
        std::chrono::milliseconds idleLimit = std::chrono::minutes(2);
        // The photo-library watcher, started once at launch; none until the photo source exists.
        std::function<void()> startPhotoWatcher;
        // Links and files from `Activate` and `Open`; none until the windows exist.
        std::function<void(const QVariantMap& platformData)> activate;
        std::function<void(const QStringList& uris, const QVariantMap& platformData)> open;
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

    // The launch: the photo watcher, the phase reaction for the phase the application starts
    // in, the data-change subscriptions, one render of every installed widget with reason
    // "app", and in the service form the idle timer.
    void start();

    // Ends the process once no request is running: the name is given up first, so that new
    // requests start a new process.
    void quitWhenIdle();

    Phase phase() const { return phase_; }
    // Requests and renders running now.
    int running() const { return running_; }

    // Renders every installed widget for the reason; a request waiting with the same key joins.
    QCoro::Task<Result<void>> renderAll(RenderReason reason);

Q_SIGNALS:
    void idleExpired();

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
    void phaseChanged(Phase phase);
    void observeDataChanges();
    void renderInBackground(RenderReason reason);
    QCoro::Task<void> tidyFonts();
    void finishIfIdle();

    Options options_;
    QDBusConnection connection_{QString()};
    QObject* busObject_ = nullptr;
    bool nameClaimed_ = false;
    bool started_ = false;
    bool quitting_ = false;
    std::optional<Phase> knownPhase_;
    Phase phase_ = Phase::background;
    int running_ = 0;
    QTimer idleTimer_;
};
