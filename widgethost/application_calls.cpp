/*
 * Sends named actions to the application over the session bus it is given. sendTap and
 * requestFreshPictures only build the parameter list; activateAction sends it and watches for the
 * answer. Callers get no result: a failure shows up only in the log.
 */
#include "widgethost/application_calls.h"

#include "platform/intents/widget_intents.h"
#include "widget/renderstore/render_job.h"
#include "widgethost/host_logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantList>
#include <QVariantMap>

namespace ApplicationCalls {

namespace {

void activateAction(const QDBusConnection& bus, const QString& name, const QVariantList& parameter) {
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(WidgetIntents::busName),
                                                       QLatin1String(WidgetIntents::objectPath),
                                                       QLatin1String(applicationInterface), QStringLiteral("ActivateAction"));
    // ActivateAction takes the action's name, an array with its parameter and a map of platform
    // data, which stays empty here.
    call << name << QVariant(parameter) << QVariantMap{};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The name is captured by value because the answer comes after this function has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [name](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<> reply = *finished;
        if (reply.isError()) qCWarning(lcWidgetHost).noquote() << "action" << name << "failed:" << reply.error().name();
        // The watcher has no parent, so it must free itself, and only later, since it is still
        // emitting the signal.
        finished->deleteLater();
    });
}

}  // namespace

void sendTap(const QDBusConnection& bus, const QString& action, HTMLWidgetSize size,
             const std::optional<WidgetTarget>& content) {
    QVariantMap values;
    values.insert(QStringLiteral("Action"), action);
    values.insert(QStringLiteral("Widget size"), rawValue(size));
    // Without content the key is left out altogether.
    if (content) values.insert(QStringLiteral("Widget content"), content->description());
    activateAction(bus, QLatin1String(tapActionName), QVariantList{QVariant(values)});
}

void requestFreshPictures(const QDBusConnection& bus) {
    activateAction(bus, QLatin1String(refreshActionName), QVariantList{});
}

}  // namespace ApplicationCalls
