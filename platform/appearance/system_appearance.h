// The desktop's dark or light appearance: the freedesktop portal's "org.freedesktop.appearance"
// "color-scheme" (1 is dark, anything else light), followed through the portal's change signal;
// without a portal, the lightness of the application palette's window colour. Reduce motion is
// the portal's "org.gnome.desktop.interface" "enable-animations" turned off. Tests override both.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class QEvent;

class SystemAppearance : public QObject {
    Q_OBJECT
public:
    // The one instance of the application, on the session bus; made on first use.
    static SystemAppearance& shared();

    // Watches the portal on the given bus and asks it once at creation.
    explicit SystemAppearance(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SystemAppearance() override;

    // "dark" or "light". Until the portal has answered (or when there is none), the palette decides.
    QString current() const;
    // Asks the portal again and waits for the answer; the appearance after it.
    QCoro::Task<QString> refresh();
    // Whether the last question reached a portal.
    bool hasPortal() const { return portalScheme_.has_value(); }

    // Test hook for every instance: a fixed "dark" or "light", or none to measure again.
    static void setOverrideForTesting(std::optional<QString> appearance);

    // Whether the desktop asks for less motion (animations off); false without a portal.
    bool reduceMotion() const;
    // Test hook for every instance: a fixed reduce-motion setting, or none to use the portal's.
    static void setReduceMotionOverrideForTesting(std::optional<bool> reduceMotion);

Q_SIGNALS:
    // The appearance changed (portal signal, palette change or test override).
    void changed(const QString& appearance);
    // The portal's animation setting changed.
    void reduceMotionChanged(bool reduceMotion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void setPortalScheme(std::optional<uint> scheme);

    QDBusConnection bus_;
    void setEnableAnimations(std::optional<bool> enabled);

    std::optional<uint> portalScheme_;
    std::optional<bool> enableAnimations_;
    QString last_;
};

// The application's appearance: the test override when one is set (without touching the bus),
// else the shared instance's.
QString systemAppearance();

// Reduce motion: the test override when one is set, else the shared instance's.
bool systemReduceMotion();

// The appearance text for a portal "color-scheme" value.
QString appearanceForColorScheme(uint scheme);
