// The one layer every script the bridge runs in a page goes through. runJavaScript does not
// await: the call runs in the page's main world and posts {nonce, ok, JSON text or message} to the
// window; a capture listener of an isolated world, installed at document creation, stops that
// message (page listeners never see it) and hands it to a QWebChannel that lives only in that
// world. The JSON, Promise and postMessage a call uses in the main world are captured before any
// page script runs, so a page that replaces them cannot change how answers travel.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWebEnginePage;

class PageScriptCalls : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Result<QString>)>;

    // Installs the listener and the channel on the page; call before the page loads.
    explicit PageScriptCalls(QWebEnginePage* page);
    // Ends every waiting call with the cancellation error.
    ~PageScriptCalls() override;

    static constexpr int defaultTimeoutMs = 30000;

    // The page's own world shares the page's script globals; the isolated world shares only its
    // document.
    enum class World { page, isolated };

    // A script run in the isolated world in the page task in which the call's body ends, only
    // when it ends ok, right before its answer is posted: what it does goes into the same frame as
    // the body's last changes, is done before the host hears of the answer, and no other script of
    // the host runs in between.
    struct FollowUp {
        QStringList names;
        QString body;
        QJsonArray arguments;
        // Told, before the call's own `done`, whether the follow-up ran, and the call's number
        // among the scripts sent (sentCount() right after the call was sent).
        std::function<void(bool ran, std::uint64_t number)> settled;
    };

    // Runs `(async function(<names>){<body>})(<arguments>)`, each argument a script-safe JSON
    // literal, and hands over the JSON text of what the body returns (undefined gives "null").
    // A throw or rejection fails with the code "javaScriptException" and String(value); a call
    // also fails when the page navigates, when its process ends, or when no answer comes within
    // the time limit.
    // With a follow-up, that script runs as the body ends ok, before the answer is posted.
    void call(const QStringList& names, const QString& body, const QJsonArray& arguments, Done done,
              int timeoutMs = defaultTimeoutMs, World world = World::page,
              std::optional<FollowUp> followUp = std::nullopt);
    // The same, awaited.
    QCoro::Task<Result<QString>> run(QStringList names, QString body, QJsonArray arguments,
                                     World world = World::page, int timeoutMs = defaultTimeoutMs,
                                     std::optional<FollowUp> followUp = std::nullopt);
    // The same without an answer: nothing comes back, a failure included, so nothing waits.
    void send(const QStringList& names, const QString& body, const QJsonArray& arguments, World world = World::page);
    // The same for one expression: its value (a promise awaited).
    void evaluate(const QString& expression, Done done, int timeoutMs = defaultTimeoutMs);

    // Ends every waiting call with the cancellation error (the page's owner is going).
    void cancelAll();
    // No call is waiting for its answer.
    bool idle() const { return pending_.isEmpty(); }
    // How many scripts have been sent to the page so far (a follow-up's counts apart).
    std::uint64_t sentCount() const { return sent_; }

    // Each waiting call holds what this gives until it is settled (the renderer's page stays
    // awake for it).
    void setKeepAwake(std::function<std::shared_ptr<void>()> keepAwake) { keepAwake_ = std::move(keepAwake); }

    // A call's answer as a JSON value (bare values included); none when it is not JSON.
    static std::optional<QJsonValue> answerValue(const QString& text);
    // The script text of a call: `(async function(<names>){<body>})(<arguments>)`.
    static QString callText(const QStringList& names, const QString& body, const QJsonArray& arguments);

    // What a waiting call fails with when the page navigates ("navigated") or its content
    // process ends ("contentProcessTerminated").
    static Error navigatedError();
    static Error processEndedError();

public Q_SLOTS:
    // Called by the isolated world through the channel.
    void settle(const QString& nonce, bool ok, const QString& text);

private:
    // What a call sends again in full when the page had lost its kept body.
    struct Resend {
        std::uint64_t body = 0;
        QString definition;
        QString argumentsText;
        World world = World::page;
    };
    struct Pending {
        Done done;
        QTimer* timer = nullptr;
        std::shared_ptr<void> awake;
        std::optional<FollowUp> followUp;
        std::uint64_t number = 0;
        std::optional<Resend> resend;
    };
    void runScript(const QString& script, quint32 world);
    // Registers the call's follow-up, if any, in the page ahead of the call.
    void registerFollowUp(const QString& nonce, const std::optional<FollowUp>& followUp);
    // Sends the call's script; with a definition, the page keeps the body under its number first.
    void sendCall(const QString& nonce, std::uint64_t body, const QString& definition, const QString& argumentsText,
                  World world);
    void finish(const QString& nonce, Result<QString> result);
    void failAll(const Error& error);

    QWebEnginePage* page_;
    QHash<QString, Pending> pending_;
    // Large bodies are kept by the page under a number, so that a call sends only its arguments
    // and the page compiles the body once per document.
    QHash<QString, std::uint64_t> bodyNumbers_;
    QSet<std::uint64_t> keptBodies_;
    std::uint64_t lastBody_ = 0;
    std::function<std::shared_ptr<void>()> keepAwake_;
    std::uint64_t sent_ = 0;
};

// The sentence the screens show for a failed page script: "The page's script failed: " and the
// script's own message for a thrown value or rejection, else the error's sentence.
QString scriptErrorMessage(const Error& error);
