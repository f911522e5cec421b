// The host: one window per installed widget of "WidgetCenter/widgets.json", showing the entry of
// its render manifest that is current, in the current appearance. It watches the "WidgetCenter"
// folder and each widget's render folder (never polls), keeps one timer per widget for the next
// entry on its clock, sends taps and asks for fresh pictures when a timeline has run out.
#pragma once

#include "platform/foundation/continuous_clock.h"
#include "widgethost/host_clock.h"
#include "widgethost/host_registry.h"

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class SystemAppearance;
class WidgetWindow;

class WidgetHost : public QObject {
    Q_OBJECT
public:
    // At most one request for fresh pictures per this many seconds.
    static constexpr double freshPicturesInterval = 15 * 60;

    // Entries are shown by `clock`, the system's when none is given (it must outlive the host).
    WidgetHost(const QDBusConnection& bus, SystemAppearance& appearance, HostClock* clock = nullptr,
               QObject* parent = nullptr);
    ~WidgetHost() override;

    // Reads the registry and shows its widgets; from then on follows the files.
    void start();

    // The window of an installed widget, or null.
    WidgetWindow* window(const QString& id) const;
    QList<WidgetWindow*> windows() const;
    // The registry as last read.
    const QList<HostRegistry::HostWidget>& widgets() const { return widgets_; }

    // The widget's set-up dialog: a new widget when `id` is empty; the size control first when
    // `sizeFirst`.
    void openSetUp(const QString& id = {}, bool sizeFirst = false);

    // Rereads the registry and every widget's pictures now.
    void reloadAll();

Q_SIGNALS:
    // Every window shows what the files said at the last reload.
    void reloaded();

private:
    struct Shown;

    void scheduleReload();
    void rewatch();
    void applyRegistry(const QList<HostRegistry::HostWidget>& widgets);
    void showCurrent(const HostRegistry::HostWidget& widget);
    void showAllCurrent();
    void timelineRanOut(Shown& shown);
    void tap(const QString& id, const QString& action);
    void rememberPosition(const QString& id, QPoint position);
    QPoint placeFor(const QString& id, qsizetype index) const;
    void removeWidget(const QString& id);

    QDBusConnection bus_;
    SystemAppearance& appearance_;
    HostClock systemClock_;
    HostClock& clock_;
    QFileSystemWatcher watcher_;
    QTimer reloadTimer_;
    QTimer freshPicturesTimer_;
    QList<HostRegistry::HostWidget> widgets_;
    QHash<QString, std::shared_ptr<Shown>> shown_;
    std::optional<ContinuousClock::Duration> lastFreshPicturesRequest_;
    bool freshPicturesWanted_ = false;
    bool registryFaultLogged_ = false;
};
