/*
 * Keeps keyed values on widgets and looks them up from a widget towards its ancestors, so the
 * nearest one that has the key wins. Each change is stored before the shared notifier emits
 * `changed`, so a listener that looks the key up at once sees the new state. Setting a value
 * notifies even if it is the same as before; clearing notifies just when something was removed.
 */
#include "widget/traykit/scrolling/environment.h"

#include <QWidget>

#include <map>

namespace traykit {

namespace {

// The values ride on the widget as a child object, so they end with it.
class EnvironmentValues final : public QObject {
public:
    explicit EnvironmentValues(QWidget* widget) : QObject(widget) {}
    std::map<QByteArray, std::any> values;
};

EnvironmentValues* valuesOf(const QWidget* widget, bool make) {
    // dynamic_cast, as the class has no Q_OBJECT for qobject_cast to use.
    for (QObject* child : widget->children())
        if (auto* values = dynamic_cast<EnvironmentValues*>(child)) return values;
    return make ? new EnvironmentValues(const_cast<QWidget*>(widget)) : nullptr;
}

}  // namespace

void setEnvironmentValue(QWidget* widget, const QByteArray& key, std::any value) {
    if (!widget) return;
    valuesOf(widget, true)->values[key] = std::move(value);
    Q_EMIT EnvironmentNotices::shared().changed(widget, key);
}

void clearEnvironmentValue(QWidget* widget, const QByteArray& key) {
    if (!widget) return;
    EnvironmentValues* values = valuesOf(widget, false);
    if (!values || values->values.erase(key) == 0) return;
    Q_EMIT EnvironmentNotices::shared().changed(widget, key);
}

// The pointer leads into the holder's map and is valid no longer than the entry or its widget.
const std::any* findEnvironmentValue(const QWidget* widget, const QByteArray& key) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        EnvironmentValues* values = valuesOf(w, false);
        if (!values) continue;
        const auto found = values->values.find(key);
        if (found != values->values.end()) return &found->second;
    }
    return nullptr;
}

EnvironmentNotices& EnvironmentNotices::shared() {
    // Never deleted, so widgets destroyed late at exit can still reach it.
    static EnvironmentNotices* instance = new EnvironmentNotices;
    return *instance;
}

bool EnvironmentNotices::reaches(const QWidget* where, const QWidget* reader) {
    return where && reader && (where == reader || where->isAncestorOf(reader));
}

}  // namespace traykit
