// Calls into a web page that await the expression's promise. runJavaScript does not await: the
// expression runs in the page's main world and posts {nonce, ok, JSON text or message} to the
// window; a capture listener of an isolated world, installed at document creation, stops that
// message (page listeners never see it) and hands it to a QWebChannel that lives only in that
// world.
#pragma once

#include "platform/foundation/result.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class QWebEnginePage;

class PageScriptCalls : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Result<QString>)>;

    // Installs the listener and the channel on the page; call before the page loads.
    explicit PageScriptCalls(QWebEnginePage* page);
    ~PageScriptCalls() override;

    // Runs the expression and hands over the JSON text of what it gives (a promise is awaited;
    // undefined gives "null"). A throw or rejection fails with the code "javaScriptException"
    // and String(value); a call also fails when the page navigates, when its process ends, or
    // when no answer comes within the time limit.
    void call(const QString& expression, int timeoutMs, Done done);

    // The expression that calls a page function with arguments written as JSON literals.
    static QString callExpression(const QString& function, const QJsonArray& arguments);

public Q_SLOTS:
    // Called by the isolated world through the channel.
    void settle(const QString& nonce, bool ok, const QString& text);

private:
    struct Pending {
        Done done;
        QTimer* timer = nullptr;
    };
    void finish(const QString& nonce, Result<QString> result);
    void failAll(const Error& error);

    QWebEnginePage* page_;
    QHash<QString, Pending> pending_;
};
