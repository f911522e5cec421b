// The application's side of `org.freedesktop.Application` at "/com/pellavin/widget" (bus name
// "com.pellavin.widget"), through which the desktop host reaches the application:
//   ActivateAction("html-widget-action", [a{sv}], a{sv})  the widget tap intent; the dictionary
//       holds "Action" (s, required), "Widget size" (s) and "Widget content" (s). The reply waits
//       until the intent has run; a failure is an error reply "com.pellavin.widget.Error.<code>"
//       whose message is the error's sentence.
//   ActivateAction("bg-refresh", [], a{sv})               the host's request for fresh pictures,
//       answered by the application service.
//   Activate(a{sv}), Open(as, a{sv})                      links and files, handed to the
//       application's handlers.
// Any other action name, or a parameter of another shape, is refused with InvalidArgs.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QDBusMessage;

namespace WidgetApplication {

inline constexpr auto interfaceName = "org.freedesktop.Application";
inline constexpr auto tapActionName = "html-widget-action";
inline constexpr auto backgroundRefreshName = "bg-refresh";
// The error names of failed calls start with this, followed by the error's code.
inline constexpr auto errorPrefix = "com.pellavin.widget.Error.";

}  // namespace WidgetApplication

// The widget tap intent: what a tap area of a desktop widget runs in the application. The keys of
// the bus dictionary are the parameters' titles.
struct HTMLActionIntent {
    static constexpr auto title = "HTML Widget Action";
    static constexpr bool isDiscoverable = false;
    static constexpr auto actionTitle = "Action";
    static constexpr auto familyTitle = "Widget size";
    static constexpr auto targetTitle = "Widget content";

    // The tapped area's action text.
    QString action;
    // The raw text of the widget's size.
    std::optional<QString> family;
    // The widget's target text: the page id, "~" and the variant when there is one.
    std::optional<QString> target;

    friend bool operator==(const HTMLActionIntent&, const HTMLActionIntent&) = default;
};

// Runs the tap intent; the renderer fills it. Values come from a peer as sent: the performer
// checks them before use.
class HTMLActionIntentPerformer {
public:
    virtual ~HTMLActionIntentPerformer() = default;
    virtual QCoro::Task<Result<void>> perform(HTMLActionIntent intent) = 0;
};

// What the application does for the other calls; a missing handler does nothing (Activate, Open)
// or refuses the call (bg-refresh).
struct WidgetApplicationHandlers {
    std::function<void(const QVariantMap& platformData)> activate;
    std::function<void(const QStringList& uris, const QVariantMap& platformData)> open;
    std::function<QCoro::Task<Result<void>>()> backgroundRefresh;
};

// The interface on a QObject that the caller registers at "/com/pellavin/widget" with
// QDBusConnection::ExportAdaptors, beside the configuration intent's.
class WidgetApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    WidgetApplicationAdaptor(QObject* parent, QDBusConnection connection,
                             std::shared_ptr<HTMLActionIntentPerformer> tapIntent, WidgetApplicationHandlers handlers);

    // The intent in a tap's parameter: one dictionary whose "Action" is a text and whose other
    // two keys, when present, are texts; none for anything else.
    static std::optional<HTMLActionIntent> tapIntentOf(const QVariantList& parameter);
    // The error reply of a failed call.
    static QDBusMessage errorReplyOf(const QDBusMessage& message, const Error& error);

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData,
                        const QDBusMessage& message);

private:
    void refuse(const QDBusMessage& message, const QString& sentence);

    QDBusConnection connection_;
    std::shared_ptr<HTMLActionIntentPerformer> tapIntent_;
    WidgetApplicationHandlers handlers_;
};
