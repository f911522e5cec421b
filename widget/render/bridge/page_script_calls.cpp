#include "widget/render/bridge/page_script_calls.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_result.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

constexpr quint32 kCallWorld = QWebEngineScript::ApplicationWorld;
// Callers' isolated scripts run in a world of their own, apart from the answers' channel.
constexpr quint32 kIsolatedWorld = QWebEngineScript::UserWorld;

// The isolated world's half: a capture listener that takes the call results off the window
// before any page listener, and passes them to the channel once it is ready. Before it passes a
// failure on it dispatches "ve-follow-up-failed-<nonce>", which unregisters the call's follow-up;
// an ok call ran its follow-up itself (the call's script below).
constexpr char kListener[] = R"JS(
(function () {
  let calls = null;
  const waiting = [];
  new QWebChannel(qt.webChannelTransport, (channel) => {
    calls = channel.objects.pageScriptCalls;
    for (const m of waiting.splice(0)) calls.settle(m.nonce, m.ok, m.text);
  });
  window.addEventListener('message', (event) => {
    const m = event.data;
    if (event.source !== window || !m || typeof m.__pageScriptCall !== 'string') return;
    event.stopImmediatePropagation();
    const result = { nonce: m.__pageScriptCall, ok: m.ok === true, text: String(m.text) };
    if (!result.ok) window.dispatchEvent(new Event('ve-follow-up-failed-' + result.nonce));
    if (calls) calls.settle(result.nonce, result.ok, result.text);
    else waiting.push(result);
  }, true);
})();
)JS";

// The page's half, run before any page script: what a call needs from the page's world, kept
// where the page can neither replace nor remove it, so that a page that replaces these globals
// cannot change how answers travel.
constexpr char kHostName[] = "__vePageScriptHost";
// The bodies the host keeps in a page, by number: a registry reached only through this object.
#define VE_BODY_REGISTRY \
    "(() => { const kept = new Map(), apply = Reflect.apply, get = Map.prototype.get, set = Map.prototype.set;" \
    " return Object.freeze({ get: (n) => apply(get, kept, [n]), set: (n, f) => { apply(set, kept, [n, f]); } }); })()"
constexpr char kCapture[] = R"JS(
Object.defineProperty(window, '%1', { value: Object.freeze({
  JSON: Object.freeze({ parse: JSON.parse, stringify: JSON.stringify }),
  Promise: Promise,
  String: String,
  post: window.postMessage.bind(window),
  bodies: )JS" VE_BODY_REGISTRY R"JS(,
  dispatch: ((apply, dispatchEvent, Made, target) => (type) => { apply(dispatchEvent, target, [new Made(type)]); })(
    Reflect.apply, EventTarget.prototype.dispatchEvent, Event, window),
}) });
)JS";
constexpr char kBodyRegistry[] = VE_BODY_REGISTRY;
#undef VE_BODY_REGISTRY

// Bodies at least this long are kept by the page after their first call; at most this many
// distinct ones are numbered before the numbering starts again.
constexpr qsizetype kKeptBodyLength = 1024;
constexpr qsizetype kNumberedBodies = 64;
// What a call answers when the page no longer keeps its body (a new document the host did not
// see start): the host then sends it again with the body.
constexpr char kMissingBody[] = "ve-missing-body";

QString webChannelScript() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Qt's qwebchannel.js resource is missing");
    return QString::fromUtf8(file.readAll());
}

quint32 worldId(PageScriptCalls::World world) {
    return world == PageScriptCalls::World::page ? quint32(QWebEngineScript::MainWorld) : kIsolatedWorld;
}

QString scriptLiteral(const QJsonValue& value) {
    return QString::fromUtf8(JsonWriter::scriptJSON(value).value_or(QByteArrayLiteral("null")));
}

// The arguments as script literals, comma-separated.
QString argumentsText(const QJsonArray& arguments) {
    QStringList parts;
    for (const QJsonValue& argument : arguments)
        parts.append(scriptLiteral(argument));
    return parts.join(QLatin1Char(','));
}

// `async function(<names>){<body>}`.
QString functionText(const QStringList& names, const QString& body) {
    return QStringLiteral("async function(%1){%2}").arg(names.join(QLatin1Char(',')), body);
}

// Registers, in the isolated world, the follow-up of the call with that nonce: it runs once on
// the call's ok event; either event unregisters it, so nothing lingers. The nonce's listeners are
// kept by nonce, so that a call the host gave up on can be unregistered.
QString followUpRegistration(const QString& nonce, const QString& followUp) {
    return QStringLiteral(
               "(function () {\n"
               "  const nonce = %1;\n"
               "  const ran = 've-follow-up-' + nonce, failed = 've-follow-up-failed-' + nonce;\n"
               "  const waiting = window.__veFollowUps || (window.__veFollowUps = new Map());\n"
               "  const end = () => {\n"
               "    window.removeEventListener(ran, run); window.removeEventListener(failed, end); waiting.delete(nonce);\n"
               "  };\n"
               "  const run = () => { end(); %2.catch(() => {}); };\n"
               "  window.addEventListener(ran, run);\n"
               "  window.addEventListener(failed, end);\n"
               "  waiting.set(nonce, end);\n"
               "})();")
        .arg(scriptLiteral(nonce), followUp);
}

QString followUpRemoval(const QString& nonce) {
    return QStringLiteral("(function () { const end = window.__veFollowUps && window.__veFollowUps.get(%1);"
                          " if (end) end(); })();")
        .arg(scriptLiteral(nonce));
}

}  // namespace

PageScriptCalls::PageScriptCalls(QWebEnginePage* page) : QObject(page), page_(page) {
    QWebEngineScript capture;
    capture.setName(QLatin1String(kHostName));
    capture.setInjectionPoint(QWebEngineScript::DocumentCreation);
    capture.setWorldId(QWebEngineScript::MainWorld);
    capture.setRunsOnSubFrames(false);
    capture.setSourceCode(QString::fromLatin1(kCapture).arg(QLatin1String(kHostName)));
    page->scripts().insert(capture);

    QWebEngineScript listener;
    listener.setName(QStringLiteral("page-script-calls"));
    listener.setInjectionPoint(QWebEngineScript::DocumentCreation);
    listener.setWorldId(kCallWorld);
    listener.setRunsOnSubFrames(false);
    listener.setSourceCode(webChannelScript() + QString::fromUtf8(kListener));
    page->scripts().insert(listener);

    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("pageScriptCalls"), this);
    page->setWebChannel(channel, kCallWorld);

    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        keptBodies_.clear();
        failAll(navigatedError());
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        keptBodies_.clear();
        failAll(processEndedError());
    });
}

Error PageScriptCalls::navigatedError() {
    return Error(QStringLiteral("navigated"), QStringLiteral("The page changed before the script answered."));
}

Error PageScriptCalls::processEndedError() {
    return Error(QStringLiteral("contentProcessTerminated"), QStringLiteral("The page's web content process ended."));
}

PageScriptCalls::~PageScriptCalls() { cancelAll(); }

void PageScriptCalls::cancelAll() { failAll(cancellationError()); }

QString PageScriptCalls::callText(const QStringList& names, const QString& body, const QJsonArray& arguments) {
    return QStringLiteral("(%1)(%2)").arg(functionText(names, body), argumentsText(arguments));
}

std::optional<QJsonValue> PageScriptCalls::answerValue(const QString& text) {
    // QJsonDocument reads only objects and arrays at the top.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

void PageScriptCalls::evaluate(const QString& expression, Done done, int timeoutMs) {
    call({}, QStringLiteral("return (\n%1\n);").arg(expression), {}, std::move(done), timeoutMs);
}

QCoro::Task<Result<QString>> PageScriptCalls::run(QStringList names, QString body, QJsonArray arguments, World world,
                                                  int timeoutMs, std::optional<FollowUp> followUp) {
    SharedResult<Result<QString>> answer;
    call(names, body, arguments, [answer](Result<QString> result) { answer.fulfil(std::move(result)); }, timeoutMs,
         world, std::move(followUp));
    co_return co_await answer.value();
}

void PageScriptCalls::runScript(const QString& script, quint32 world) {
    ++sent_;
    page_->runJavaScript(script, world);
}

void PageScriptCalls::call(const QStringList& names, const QString& body, const QJsonArray& arguments, Done done,
                           int timeoutMs, World world, std::optional<FollowUp> followUp) {
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, nonce] {
        // A page that answers after all must not run the follow-up: scripts run in the order
        // sent, so this one comes before an answer of a call still awaiting.
        if (const auto it = pending_.constFind(nonce); it != pending_.cend() && it->followUp)
            runScript(followUpRemoval(nonce), kIsolatedWorld);
        finish(nonce, failure(Error(QStringLiteral("timedOut"), QStringLiteral("The script did not answer in time."))));
    });
    // Sent first: scripts run in the order sent, so the follow-up waits before the call can answer.
    registerFollowUp(nonce, followUp);
    pending_.insert(nonce, Pending{std::move(done), timer, keepAwake_ ? keepAwake_() : nullptr, std::move(followUp),
                                   sent_ + 1});
    timer->start(timeoutMs);

    const QString literals = argumentsText(arguments);
    const QString definition = functionText(names, body);
    if (body.size() < kKeptBodyLength) {
        sendCall(nonce, 0, definition, literals, world);
        return;
    }
    const QString key = QString::number(int(world)) + QLatin1Char('|') + definition;
    auto number = bodyNumbers_.constFind(key);
    if (number == bodyNumbers_.cend()) {
        if (bodyNumbers_.size() >= kNumberedBodies)
            bodyNumbers_.clear();
        number = bodyNumbers_.insert(key, ++lastBody_);
    }
    const std::uint64_t bodyNumber = *number;
    pending_[nonce].resend = Resend{bodyNumber, definition, literals, world};
    sendCall(nonce, bodyNumber, keptBodies_.contains(bodyNumber) ? QString() : definition, literals, world);
    keptBodies_.insert(bodyNumber);
}

void PageScriptCalls::registerFollowUp(const QString& nonce, const std::optional<FollowUp>& followUp) {
    if (followUp)
        runScript(followUpRegistration(nonce, callText(followUp->names, followUp->body, followUp->arguments)),
                  kIsolatedWorld);
}

void PageScriptCalls::sendCall(const QString& nonce, std::uint64_t body, const QString& definition,
                               const QString& argumentsText, World world) {
    // The body's function is written among the script's arguments, so it sees the page's globals
    // and none of the call's own names; in the page's world its JSON and Promise are the captured
    // ones. A world without the capture (the isolated one) has globals no page reaches. The async
    // functions turn a throw into a rejection, and awaiting needs no global. Body 0 is sent each
    // time and kept nowhere.
    const QString given = definition.isEmpty()
                              ? QStringLiteral("undefined")
                              : QStringLiteral("function (JSON, Promise) { return %1; }").arg(definition);
    const QString script = QStringLiteral(
        "(function (host, bodies, given) {\n"
        "  const nonce = %1;\n"
        "  const post = (ok, text) => host.post({ __pageScriptCall: nonce, ok: ok, text: text }, '*');\n"
        "  const number = %2;\n"
        "  if (number !== 0 && given !== undefined) bodies.set(number, given);\n"
        "  const made = number === 0 ? given : bodies.get(number);\n"
        "  if (made === undefined) { post(false, %3); return; }\n"
        "  (async () => {\n"
        "    let value;\n"
        "    try { value = await made(host.JSON, host.Promise)(%4); } catch (e) { post(false, host.String(e)); return; }\n"
        "    let text;\n"
        "    try { text = host.JSON.stringify(value === undefined ? null : value); } catch (e) { post(false, host.String(e)); return; }\n"
        "    host.dispatch('ve-follow-up-' + nonce);\n"
        "    post(true, text === undefined ? 'null' : text);\n"
        "  })();\n"
        "})(window.%5 || { JSON: JSON, Promise: Promise, String: String,\n"
        "                  post: (message, origin) => window.postMessage(message, origin),\n"
        "                  dispatch: (type) => { window.dispatchEvent(new Event(type)); } },\n"
        "   window.%5 ? window.%5.bodies : (window.__veBodies || (window.__veBodies = %6)),\n"
        "   %7);")
        .arg(scriptLiteral(nonce), QString::number(body), scriptLiteral(QString::fromLatin1(kMissingBody)),
             argumentsText, QLatin1String(kHostName), QLatin1String(kBodyRegistry), given);
    runScript(script, worldId(world));
}

void PageScriptCalls::send(const QStringList& names, const QString& body, const QJsonArray& arguments, World world) {
    // A rejection is caught, so that it leaves no uncaught error in the page's console.
    runScript(callText(names, body, arguments) + QStringLiteral(".catch(() => {});"), worldId(world));
}

void PageScriptCalls::settle(const QString& nonce, bool ok, const QString& text) {
    if (!ok && text == QLatin1String(kMissingBody)) {
        const auto it = pending_.find(nonce);
        if (it != pending_.end() && it->resend) {
            // Once, with the body: the follow-up the refusal unregistered is registered again.
            const Resend resend = *std::exchange(it->resend, std::nullopt);
            registerFollowUp(nonce, it->followUp);
            it->number = sent_ + 1;
            sendCall(nonce, resend.body, resend.definition, resend.argumentsText, resend.world);
            keptBodies_.insert(resend.body);
            return;
        }
    }
    if (ok)
        finish(nonce, text);
    else
        finish(nonce, failure(Error(QStringLiteral("javaScriptException"), text)));
}

void PageScriptCalls::finish(const QString& nonce, Result<QString> result) {
    const auto it = pending_.find(nonce);
    if (it == pending_.end())
        return;
    Pending call = std::move(it.value());
    pending_.erase(it);
    call.timer->deleteLater();
    // Only an ok answer from the page ran the follow-up; every failure did not.
    if (call.followUp && call.followUp->settled)
        call.followUp->settled(result.has_value(), call.number);
    call.done(std::move(result));
}

void PageScriptCalls::failAll(const Error& error) {
    const QStringList nonces = pending_.keys();
    for (const QString& nonce : nonces)
        finish(nonce, failure(error));
}

QString scriptErrorMessage(const Error& error) {
    if (error.code == QLatin1String("javaScriptException"))
        return QStringLiteral("The page's script failed: ") + error.message;
    return error.message;
}
