/*
 * Keeps the process alive while there is work or a window, and ends it otherwise. Bus requests,
 * window events and data changes come in here; renders, taps and font tidying are bracketed by
 * beginWork and endWork, whose count decides with the window state whether the idle timer may run.
 * Window changes lead to a phase, and a phase change triggers its reaction and then a signal. The
 * calls build on each other: exportObjects sets the connection that claimName uses, and the idle
 * timer cannot run before start. After quitWhenIdle the last endWork ends the event loop.
 */
#include "widget/app/service/application_service.h"

#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/notification_bus.h"
#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/widget_content_intent.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/html_action_intent.h"
#include "widget/render/desktop/render_output.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/see_through_wallpaper.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

WIDGET_LOGGING_CATEGORY(lcApp, "app")

namespace {

// Holds the task in its own coroutine frame until it finishes, so a caller that is no coroutine
// can start work and return at once.
QCoro::Task<void> awaitInBackground(QCoro::Task<Result<void>> work) {
    const Result<void> outcome = co_await work;
    Q_UNUSED(outcome);
}

}  // namespace

// The tap intent of the desktop renderer, counted as a request while it runs.
class ApplicationService::TrackedTapIntent final : public HTMLActionIntentPerformer {
public:
    explicit TrackedTapIntent(ApplicationService* service)
        : service_(service), intent_(HTMLWidgetRenderer::desktop()) {}

    QCoro::Task<Result<void>> perform(HTMLActionIntent intent) override {
        // A local copy of the guarded pointer, tested again after the wait: if the service went
        // away while the intent ran, there is no count left to lower.
        const QPointer<ApplicationService> service = service_;
        if (service) service->beginWork();
        QCoro::Task<Result<void>> work = intent_.perform(std::move(intent));
        Result<void> outcome = co_await work;
        if (service) service->endWork();
        co_return outcome;
    }

private:
    QPointer<ApplicationService> service_;
    DesktopActionIntent intent_;
};

// The configuration intent's answers, each noted as a request. Content queries come on a worker
// thread and are noted on the service's own.
class ApplicationService::TrackedIntentsProvider final : public WidgetIntentsProvider {
public:
    explicit TrackedIntentsProvider(ApplicationService* service) : service_(service) {}

    QList<WidgetContentEntity> suggestedEntities() const override {
        note();
        return provider_.suggestedEntities();
    }
    QList<WidgetContentEntity> entities(const QStringList& ids) const override {
        note();
        return provider_.entities(ids);
    }
    std::optional<WidgetContentEntity> defaultEntity() const override {
        note();
        return provider_.defaultEntity();
    }
    QString title(const QString& pageID, const std::optional<QString>& variant) const override {
        note();
        return provider_.title(pageID, variant);
    }
    QList<WidgetSpotEntity> spotChoices(HTMLWidgetSize size) const override {
        note();
        return provider_.spotChoices(size);
    }
    QList<WidgetSpotEntity> spotsForIDs(const QStringList& ids, HTMLWidgetSize size) const override {
        note();
        return provider_.spotsForIDs(ids, size);
    }

private:
    // A QTimer may only be started from its own thread, so the note is queued to the service's
    // thread instead of touching the timer here. The pointer is tested once more when the queued
    // call runs.
    void note() const {
        const QPointer<ApplicationService> service = service_;
        if (service)
            QMetaObject::invokeMethod(
                service, [service] { if (service) service->noteRequest(); }, Qt::QueuedConnection);
    }

    QPointer<ApplicationService> service_;
    WidgetContentIntentProvider provider_;
};

ApplicationService::ApplicationService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    // Single shot: one expiry starts the quit. The timer is set up here but stays stopped until
    // start allows counting.
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(options_.idleLimit);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        qCInfo(lcApp) << "no request for" << options_.idleLimit.count() << "ms; quitting";
        Q_EMIT idleExpired();
        quitWhenIdle();
    });
}

ApplicationService::~ApplicationService() {
    // The application object can already be gone when the service is destroyed; then there is no
    // filter to remove.
    if (qApp)
        qApp->removeEventFilter(this);
    if (busObject_)
        connection_.unregisterObject(QLatin1String(WidgetIntents::objectPath));
}

bool ApplicationService::exportObjects(QDBusConnection connection) {
    connection_ = std::move(connection);
    busObject_ = new QObject(this);
    // Both adaptors are attached to busObject_ before registerObject, since ExportAdaptors
    // publishes the adaptors found on that object.
    new WidgetIntentsAdaptor(busObject_, connection_, std::make_shared<TrackedIntentsProvider>(this));
    WidgetApplicationHandlers handlers;
    handlers.activate = [this](const QVariantMap& platformData) {
        noteRequest();
        if (options_.activate) options_.activate(platformData);
    };
    handlers.open = [this](const QStringList& uris, const QVariantMap& platformData) {
        noteRequest();
        if (options_.open) options_.open(uris, platformData);
    };
    // No noteRequest here: renderAll counts itself as work, which stops the timer and restarts it
    // at the end.
    handlers.backgroundRefresh = [this]() { return renderAll(RenderReason::bgRefresh); };
    new WidgetApplicationAdaptor(busObject_, connection_, std::make_shared<TrackedTapIntent>(this), std::move(handlers));
    return connection_.registerObject(QLatin1String(WidgetIntents::objectPath), busObject_,
                                      QDBusConnection::ExportAdaptors);
}

// Call exportObjects first, as it supplies the connection. With no bus interface the claim fails
// like a taken name does.
bool ApplicationService::claimName() {
    QDBusConnectionInterface* bus = connection_.interface();
    if (!bus)
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        QLatin1String(WidgetIntents::busName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // An answer from the bus is not enough: the name counts as claimed only when the reply says it
    // was registered to this process. quitWhenIdle relies on this flag to know whether there is a
    // name to give up.
    nameClaimed_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return nameClaimed_;
}

bool ApplicationService::handOver(QDBusConnection connection, const QStringList& uris, bool service) {
    QDBusMessage call;
    // Links win over the service flag: a service start with one file still sends Open. Without
    // links a plain start sends Activate, and a service start has nothing to ask and succeeds at
    // once.
    if (!uris.isEmpty()) {
        call = QDBusMessage::createMethodCall(QLatin1String(WidgetIntents::busName), QLatin1String(WidgetIntents::objectPath),
                                              QLatin1String(WidgetApplication::interfaceName), QStringLiteral("Open"));
        call << uris << QVariantMap();
    } else if (!service) {
        call = QDBusMessage::createMethodCall(QLatin1String(WidgetIntents::busName), QLatin1String(WidgetIntents::objectPath),
                                              QLatin1String(WidgetApplication::interfaceName), QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        return true;
    }
    // No auto-start: the name is owned already, and a start by the bus would be a third process.
    call.setAutoStartService(false);
    // Blocks this second process for at most 10 seconds; an error reply or a timeout counts as
    // failure.
    const QDBusMessage reply = connection.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Runs once; later calls return at the flag. The flag is set before anything else because
// countIdle refuses to start the timer without it.
void ApplicationService::start() {
    if (started_)
        return;
    started_ = true;
    if (options_.startPhotoWatcher)
        options_.startPhotoWatcher();
    refreshKeys();
    if (qApp)
        qApp->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this] { updatePhase(); });
    // The wallpaper's re-cut asks the desktop host to redraw through the widget center.
    SeeThroughWallpaper::setTimelineReloader([](const QString& kind) {
        // The callback captures nothing of the service, so it stays usable after the service is
        // gone.
        if (const Result<void> reloaded = WidgetCenter::reloadTimelines(kind); !reloaded)
            qCWarning(lcApp) << "timeline reload failed:" << reloaded.error().message;
    });
    updatePhase();
    observeDataChanges();
    // A main window opened before start has already set contentRenders_ and draws by itself, so no
    // second render is started.
    if (!contentRenders_) renderInBackground(RenderReason::app);
    // Needed because updatePhase calls countIdle only when the window state changes, and a start
    // without a window changes nothing. If the render above is still running this does nothing,
    // and its endWork starts the timer.
    countIdle();
}

void ApplicationService::quitWhenIdle() {
    if (quitting_)
        return;
    // Set first, because from here on countIdle no longer starts the timer and endWork leads to
    // finishIfIdle instead.
    quitting_ = true;
    idleTimer_.stop();
    if (nameClaimed_ && connection_.interface()) {
        connection_.interface()->unregisterService(QLatin1String(WidgetIntents::busName));
        nameClaimed_ = false;
    }
    finishIfIdle();
}

void ApplicationService::finishIfIdle() {
    // Queued, so the quit is carried out by the event loop after the current call has returned.
    if (quitting_ && running_ == 0)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// Every call needs exactly one endWork. A missing one would keep the process alive for good, an
// extra one would let it quit under running work.
void ApplicationService::beginWork() {
    ++running_;
    idleTimer_.stop();
}

void ApplicationService::endWork() {
    --running_;
    // With a render and a font tidy overlapping, the count goes 2, 1, 0, and the timer starts
    // again only at 0.
    if (running_ > 0)
        return;
    if (quitting_)
        finishIfIdle();
    else
        countIdle();
}

void ApplicationService::noteRequest() { countIdle(); }

// Starting a running timer begins the full interval again, which is how a request postpones the
// exit. While work runs or a window is shown the call has no effect; the end of either calls it
// again.
void ApplicationService::countIdle() {
    if (started_ && !windowShown_ && running_ == 0 && !quitting_)
        idleTimer_.start();
}

bool ApplicationService::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // The filter sees the events of every object in the application, so anything but a window
        // is passed over. It also runs before the window has handled the event, hence the queued
        // call: updatePhase then reads the settled visibility.
        if (watched->isWindowType())
            QMetaObject::invokeMethod(this, &ApplicationService::updatePhase, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

ApplicationService::Phase ApplicationService::phaseOf(bool windowShown, Qt::ApplicationState state) {
    // The window state outranks the application state: active without a shown window is still
    // background. With one shown, every state other than active gives inactive.
    if (!windowShown)
        return Phase::background;
    return state == Qt::ApplicationActive ? Phase::active : Phase::inactive;
}

void ApplicationService::updatePhase() {
    bool shown = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A minimized window does not count as shown, so minimizing the last one leads to
        // background and starts the idle count.
        if (window->isVisible() && window->visibility() != QWindow::Minimized) {
            shown = true;
            break;
        }
    }
    // A shown window keeps the process; from the last one's close the idle exit counts.
    if (shown != windowShown_) {
        // Stored before countIdle, which reads it; the other way round the timer would not start
        // when the last window closes.
        windowShown_ = shown;
        if (shown)
            idleTimer_.stop();
        else
            countIdle();
    }
    const Phase next = phaseOf(shown, QGuiApplication::applicationState());
    // knownPhase_ is empty at first, so the first call reacts even when the phase is background,
    // the value phase_ already holds.
    if (knownPhase_ == next)
        return;
    knownPhase_ = next;
    // Updated before the reaction and the signal, so that a listener calling phase() gets the new
    // value.
    phase_ = next;
    reactToPhase(next);
    Q_EMIT phaseChanged(next);
}

void ApplicationService::reactToPhase(Phase phase) {
    switch (phase) {
    case Phase::active:
        tidyFonts();
        break;
    case Phase::background:
        if (const Result<void> reloaded = WidgetCenter::reloadTimelines(QLatin1String(widgetKind)); !reloaded)
            qCWarning(lcApp) << "timeline reload failed:" << reloaded.error().message;
        appendRefreshLog(QLatin1String(backgroundLogLine));
        break;
    case Phase::inactive:
        break;
    }
}

// Counted as work so the process does not exit halfway through the tidying.
QCoro::Task<void> ApplicationService::tidyFonts() {
    const QPointer<ApplicationService> self = this;
    beginWork();
    QCoro::Task<void> tidy = GoogleFontCache::shared().tidy();
    co_await tidy;
    if (self)
        self->endWork();
}

QCoro::Task<void> ApplicationService::refreshKeys() {
    QStringList keyed;
    // Services whose auth kind is none send no key, so they are left out of the read.
    for (const web::Service& service : web::ServiceCatalog::builtIn().services)
        if (service.auth.kind != web::ServiceAuth::Case::none) keyed.append(service.id);
    // Not counted as work: a keyring that is slow to answer keeps no process alive. The
    // credentials stop on their own when they go away during a read; this object is not
    // touched after the wait.
    QCoro::Task<> refresh =
        (options_.credentials ? *options_.credentials : web::WebCredentials::shared()).refresh(std::move(keyed));
    co_await refresh;
}

void ApplicationService::observeDataChanges() {
    for (const QString& name : applicationDataHub().changeNotifications()) {
        NotificationBus::instance().observe(name, this, [this](const QVariantMap&) {
            // Counts as a request even when the window's content does the rendering; only the
            // clearing and the render are left to it.
            noteRequest();
            if (contentRenders_) return;
            // Must come before the render, which could otherwise draw from data loaded before the
            // change.
            HTMLWidgetRenderer::clearDataLoadings();
            renderInBackground(RenderReason::dataChange);
        });
    }
}

void ApplicationService::renderInBackground(RenderReason reason) {
    // The render keeps its own count; its result is in the refresh log.
    awaitInBackground(renderAll(reason));
}

QCoro::Task<Result<void>> ApplicationService::renderAll(RenderReason reason) {
    const QPointer<ApplicationService> self = this;
    // A QCoro task runs at once up to its first wait, so the count is already raised when the
    // caller goes on. start depends on this when it calls countIdle right after.
    beginWork();
    QCoro::Task<Result<QList<HTMLWidgetRenderer::Output>>> render =
        HTMLWidgetRenderer::desktop().renderInstalled(reason, std::nullopt, true, false, std::nullopt);
    const Result<QList<HTMLWidgetRenderer::Output>> outcome = co_await render;
    // Reached on success and on failure alike, as errors come back as a value; this keeps the
    // count balanced before the outcome is looked at.
    if (self)
        self->endWork();
    if (!outcome)
        co_return failure(outcome.error());
    co_return Result<void>{};
}
