#include "widget/render/bridge/html_widget_renderer.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/logging.h"
#include "widget/render/bridge/app_group_files.h"
#include "widget/render/bridge/file_read_guard.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/pending_load.h"
#include "widget/render/bridge/stamped_grabs.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QColor>
#include <QFile>
#include <QPalette>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr char kChartsResource[] = ":/widget/ve-echarts.js";

Error loadFailedError() {
    return Error(QStringLiteral("loadFailed"), QStringLiteral("The widget page couldn't be loaded."));
}

Error contentProcessEndedError() {
    return Error(QStringLiteral("contentProcessTerminated"), QStringLiteral("The page's web content process ended."));
}

Error loadTimedOutError() {
    return Error(QStringLiteral("timedOut"), QStringLiteral("The request timed out."));
}

QWebEngineScript hostFlagScript() {
    QWebEngineScript script;
    script.setName(QLatin1String(HTMLWidgetRenderer::hostFlagName));
    script.setSourceCode(QLatin1String(HTMLWidgetRenderer::hostFlagSource));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// Adds the flags to the engine's command line unless they are there already.
void appendChromiumFlags(const QStringList& flags) {
    QString line = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
    for (const QString& flag : flags) {
        if (!line.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(flag))
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", line.toLocal8Bit());
}

}  // namespace

void prepareWebEngine() {
    appendChromiumFlags({QStringLiteral("--disable-renderer-backgrounding"),
                         QStringLiteral("--disable-background-timer-throttling")});
    // The engine sets this for the GL driver when its first page is made, which may be while
    // other threads read the environment: a variable added then grows the environment under
    // them (a crash); one already there is only given its value again.
    if (!qEnvironmentVariableIsSet("force_s3tc_enable"))
        qputenv("force_s3tc_enable", "true");
    AppGroupFiles::registerScheme();
}

HTMLWidgetRenderer::HTMLWidgetRenderer(QObject* parent) : QObject(parent) {
    // A profile without a storage name is off the record: nothing a page stores outlives it.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpUserAgent(QLatin1String(userAgent));
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    files_ = new AppGroupFiles(this);
    profile_->installUrlSchemeHandler(AppGroupFiles::scheme, files_);
    readGuard_ = new FileReadGuard(this);
    profile_->setUrlRequestInterceptor(readGuard_);

    webView_ = new QWebEngineView();
    page_ = new QWebEnginePage(profile_, webView_);
    scripts_ = new PageScriptCalls(page_);
    stampedGrabs_ = new StampedGrabs(webView_, scripts_, page_);
    webView_->setPage(page_);
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // The view stays see-through: pictures of opaque pages are laid over the window colour when
    // they are taken (snapshot()). Turning the engine's background on and off between draws left
    // pixels of the earlier background, and of the frame stamp, in the areas the page leaves
    // clear, sometimes for good.
    page_->setBackgroundColor(Qt::transparent);
    installHostScripts();

    // Never on screen, but shown while it works, so that timers and animation frames run.
    webView_->setAttribute(Qt::WA_DontShowOnScreen);
    webView_->setAttribute(Qt::WA_TranslucentBackground);
    webView_->resize(100, 100);
    webView_->show();
    scripts_->setKeepAwake([this] { return keepAwake(); });

    // Until work comes, the fresh view sleeps.
    idleCheck_ = new QTimer(this);
    idleCheck_->setSingleShot(true);
    idleCheck_->setInterval(0);
    connect(idleCheck_, &QTimer::timeout, this, &HTMLWidgetRenderer::sleepIfIdle);
    idleCheck_->start();

    loadLimit_ = new QTimer(this);
    loadLimit_->setSingleShot(true);
    connect(loadLimit_, &QTimer::timeout, this, [this] { settlePendingLoad(failure(loadTimedOutError())); });

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!pendingNavigation_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        // Qt has no navigation object: the pending load is the one whose URL ends first.
        if (info.url() != pendingNavigation_->url)
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            settlePendingLoad({});
        else
            settlePendingLoad(failure(loadFailedError()));
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
        editorLoaded.reset();
        renderLoaded.reset();
        settlePendingLoad(failure(contentProcessEndedError()));
    });
}

HTMLWidgetRenderer::~HTMLWidgetRenderer() {
    // Waiting script calls and loads end with the cancellation error before the page goes; the
    // draws awaiting them end and let go of their font leases.
    scripts_->cancelAll();
    cancelPendingLoad();
    // The page goes before its profile.
    delete webView_;
    delete profile_;
}

void HTMLWidgetRenderer::installHostScripts() {
    QWebEngineScriptCollection& collection = page_->scripts();
    for (const char* name : {hostFlagName, chartsName}) {
        for (const QWebEngineScript& script : collection.find(QString::fromLatin1(name)))
            collection.remove(script);
    }
    collection.insert(hostFlagScript());
    if (chartsInjected_) {
        if (const std::optional<QWebEngineScript>& charts = chartsUserScript())
            collection.insert(*charts);
    }
}

void HTMLWidgetRenderer::setChartsInjected(bool wanted) {
    if (wanted == chartsInjected_)
        return;
    chartsInjected_ = wanted;
    installHostScripts();
}

// The chart library's resource lives in this static library, so it is registered by hand.
static void initChartsResource() { Q_INIT_RESOURCE(charts); }

const std::optional<QWebEngineScript>& HTMLWidgetRenderer::chartsUserScript() {
    static const std::optional<QWebEngineScript> script = []() -> std::optional<QWebEngineScript> {
        initChartsResource();
        QFile file{QString::fromLatin1(kChartsResource)};
        std::optional<QString> text;
        if (file.open(QIODevice::ReadOnly)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString decoded = decoder.decode(file.readAll());
            if (!decoder.hasError())
                text = std::move(decoded);
        }
        if (!text) {
            qCCritical(lcRender) << "ve-echarts.js is missing from the bundle: charts can't draw";
            return std::nullopt;
        }
        // Charts must exist when the page's own scripts run; at document creation the library
        // throws before its init exists, so it goes in when the document is ready.
        QWebEngineScript charts;
        charts.setName(QLatin1String(chartsName));
        charts.setSourceCode(*text);
        charts.setInjectionPoint(QWebEngineScript::DocumentReady);
        charts.setWorldId(QWebEngineScript::MainWorld);
        charts.setRunsOnSubFrames(false);
        return charts;
    }();
    return script;
}

void HTMLWidgetRenderer::setClear(bool wanted) { clear_ = wanted; }

void HTMLWidgetRenderer::cancelPendingLoad() {
    settlePendingLoad(failure(cancellationError()));
}

void HTMLWidgetRenderer::settlePendingLoad(Result<void> outcome) {
    loadLimit_->stop();
    std::shared_ptr<PendingLoad> wait = std::move(pendingLoad_);
    pendingLoad_.reset();
    pendingNavigation_.reset();
    if (wait)
        wait->settle(std::move(outcome));
}

void HTMLWidgetRenderer::navigate(std::shared_ptr<PendingLoad> wait, const QUrl& url, int timeoutMs) {
    pendingLoad_ = std::move(wait);
    pendingNavigation_ = PendingNavigation{url};
    if (timeoutMs > 0)
        loadLimit_->start(timeoutMs);
    page_->load(url);
}

void HTMLWidgetRenderer::startNavigation(std::shared_ptr<PendingLoad> wait, const QUrl& pageURL) {
    if (const std::optional<QUrl> schemeURL = AppGroupFiles::schemeURL(pageURL)) {
        readGuard_->setReadRoot(AppGroupFiles::containerURL());
        navigate(std::move(wait), *schemeURL, schemeLoadTimeoutMs);
        return;
    }
    readGuard_->setReadRoot(AppGroupFiles::readAccessURL(pageURL));
    navigate(std::move(wait), pageURL, 0);
}

QCoro::Task<Result<void>> HTMLWidgetRenderer::awaitLoad(std::shared_ptr<PendingLoad> wait) {
    return awaitSettled(std::move(wait));
}

QCoro::Task<Result<void>> HTMLWidgetRenderer::loadBlank() {
    const AwakeHold awake = keepAwake();
    editorLoaded.reset();
    renderLoaded.reset();
    cancelPendingLoad();
    auto wait = std::make_shared<PendingLoad>();
    readGuard_->setReadRoot(std::nullopt);
    // A data: URL through load(), so that the end of loading reports a known URL.
    QUrl blank(QStringLiteral("data:text/html;charset=utf-8,") +
               QString::fromLatin1(QByteArray(blankPage).toPercentEncoding()));
    navigate(wait, blank, 0);
    Result<void> outcome = co_await awaitLoad(wait);
    co_return outcome;
}
