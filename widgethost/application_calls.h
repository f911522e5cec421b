// The calls the host makes on the application's bus name: the tap intent, the request for fresh
// pictures and the configuration intent's queries. Every call is asynchronous; nothing waits on
// the GUI thread.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

struct WidgetTarget;

namespace ApplicationCalls {

inline constexpr auto applicationInterface = "org.freedesktop.Application";
inline constexpr auto tapActionName = "html-widget-action";
inline constexpr auto refreshActionName = "bg-refresh";
inline constexpr auto refreshAction = "refresh";

// `ActivateAction("html-widget-action", [{"Action", "Widget size", "Widget content"}], {})`;
// a failed call is logged.
void sendTap(const QDBusConnection& bus, const QString& action, HTMLWidgetSize size,
             const std::optional<WidgetTarget>& content);
// `ActivateAction("bg-refresh", [], {})`.
void requestFreshPictures(const QDBusConnection& bus);

}  // namespace ApplicationCalls
