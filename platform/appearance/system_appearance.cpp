/*
 * Works out whether the desktop is dark or light and whether it wants less motion, and signals
 * when an answer changes. A value comes from a test override first, then from what the portal last
 * said, then from a fallback: the palette for the appearance, normal motion for animations. Portal
 * answers arrive by two paths, the asynchronous refresh and the change signal. Both end in
 * setPortalScheme and setEnableAnimations, which compare the outcome before and after and emit
 * only on a difference.
 */
#include "platform/appearance/system_appearance.h"

#include "platform/foundation/logging.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QMutex>
#include <QPalette>
#include <QPointer>

#include <QCoroDBusPendingCall>

WIDGET_LOGGING_CATEGORY(lcAppearance, "appearance")

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

QMutex overrideMutex;
std::optional<QString> appearanceOverride;
std::optional<bool> reduceMotionOverride;

std::optional<bool> currentReduceMotionOverride() {
    QMutexLocker lock(&overrideMutex);
    return reduceMotionOverride;
}

std::optional<QString> currentOverride() {
    QMutexLocker lock(&overrideMutex);
    return appearanceOverride;
}

QString paletteAppearance() {
    // A palette exists only with a GUI application; without one, or with no application at all,
    // the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QStringLiteral("light");
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    // A window colour of #202020 has lightness 32/255, about 0.13, and gives dark; exactly 0.5
    // gives light.
    return window.lightnessF() < 0.5 ? QStringLiteral("dark") : QStringLiteral("light");
}

// "Read" answers a variant holding the variant; "ReadOne" and the change signal one variant.
QVariant unwrapped(QVariant value) {
    // A "Read" answer takes two passes to reach the plain value. The bound of three ends the loop
    // on deeper nesting, and the callers then refuse what is left.
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> schemeFromVariant(const QVariant& wrapped) {
    const QVariant value = unwrapped(wrapped);
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return scheme;
}

std::optional<bool> enabledFromVariant(const QVariant& wrapped) {
    const QVariant value = unwrapped(wrapped);
    // The type must match exactly, since toBool alone would turn other types into an answer, such
    // as the text "on" into true.
    if (value.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return value.toBool();
}

QDBusMessage settingsCall(const QString& method, const QString& nameSpace, const QString& key) {
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << nameSpace << key;
    return message;
}

// One portal setting: "ReadOne", or "Read" on portals before version 2; none when neither answers.
QCoro::Task<std::optional<QVariant>> readSetting(QDBusConnection bus, QString nameSpace, QString key) {
    const QDBusPendingCall oneCall = bus.asyncCall(settingsCall(QStringLiteral("ReadOne"), nameSpace, key));
    const QDBusMessage one = co_await oneCall;
    if (one.type() == QDBusMessage::ReplyMessage && !one.arguments().isEmpty()) co_return one.arguments().constFirst();
    const QDBusPendingCall readCall = bus.asyncCall(settingsCall(QStringLiteral("Read"), nameSpace, key));
    const QDBusMessage read = co_await readCall;
    if (read.type() == QDBusMessage::ReplyMessage && !read.arguments().isEmpty()) co_return read.arguments().constFirst();
    co_return std::nullopt;
}

}  // namespace

QString appearanceForColorScheme(uint scheme) {
    return scheme == 1 ? QStringLiteral("dark") : QStringLiteral("light");
}

bool systemReduceMotion() {
    if (auto fixed = currentReduceMotionOverride()) return *fixed;
    return SystemAppearance::shared().reduceMotion();
}

QString systemAppearance() {
    if (auto fixed = currentOverride()) return *fixed;
    return SystemAppearance::shared().current();
}

SystemAppearance& SystemAppearance::shared() {
    static SystemAppearance* instance = new SystemAppearance(QDBusConnection::sessionBus());
    return *instance;
}

SystemAppearance::SystemAppearance(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    // Set before the portal is asked, so the first answer is compared with the palette's: with a
    // light palette and a portal that says 1, changed("dark") is emitted.
    last_ = current();
    if (bus_.isConnected()) {
        // The slot's argument types are looked up by name, so the variant type must be known first.
        qRegisterMetaType<QDBusVariant>();
        bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QString, QString, QDBusVariant)));
        // Asked once now; the answer arrives through the event loop.
        [](SystemAppearance* self) -> QCoro::Task<void> {
            // The instance is a parameter, not a capture: parameters are copied into the
            // coroutine's frame, while captures would die with this temporary lambda at the first
            // suspension.
            auto answer = self->refresh();
            co_await answer;
        }(this);
    }
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

SystemAppearance::~SystemAppearance() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

QString SystemAppearance::current() const {
    if (auto fixed = currentOverride()) return *fixed;
    if (portalScheme_) return appearanceForColorScheme(*portalScheme_);
    return paletteAppearance();
}

QCoro::Task<QString> SystemAppearance::refresh() {
    // The instance can be deleted while the coroutine waits, so each wait is followed by a check
    // of self before any member is touched.
    QPointer<SystemAppearance> self(this);
    if (!bus_.isConnected()) co_return current();
    const QDBusConnection bus = bus_;
    const auto scheme = co_await readSetting(bus, appearanceNamespace, colorSchemeKey);
    if (!self) co_return QStringLiteral("light");
    if (!scheme) qCDebug(lcAppearance) << "no appearance portal; the palette decides";
    const auto animations = co_await readSetting(bus, interfaceNamespace, animationsKey);
    if (!self) co_return QStringLiteral("light");
    // No answer clears the stored value here, whereas the change signal ignores a value it cannot
    // read.
    setEnableAnimations(animations ? enabledFromVariant(*animations) : std::nullopt);
    setPortalScheme(scheme ? schemeFromVariant(*scheme) : std::nullopt);
    co_return current();
}

void SystemAppearance::setOverrideForTesting(std::optional<QString> appearance) {
    QMutexLocker lock(&overrideMutex);
    appearanceOverride = std::move(appearance);
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
    // portalScheme_ is already empty here, so the call changes no scheme; it only measures the
    // palette again and emits if the outcome differs.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance() &&
        !portalScheme_)
        setPortalScheme(std::nullopt);
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::setReduceMotionOverrideForTesting(std::optional<bool> reduceMotion) {
    QMutexLocker lock(&overrideMutex);
    reduceMotionOverride = reduceMotion;
}

bool SystemAppearance::reduceMotion() const {
    if (auto fixed = currentReduceMotionOverride()) return *fixed;
    // An empty optional does not equal false, so an unknown setting means normal motion; only a
    // stored false asks for less.
    return enableAnimations_ == false;
}

void SystemAppearance::setEnableAnimations(std::optional<bool> enabled) {
    const bool before = reduceMotion();
    enableAnimations_ = enabled;
    // Compared by outcome: going from unknown to true emits nothing, and neither does a new
    // setting hidden by an override.
    if (reduceMotion() != before) Q_EMIT reduceMotionChanged(reduceMotion());
}

void SystemAppearance::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace == interfaceNamespace && key == animationsKey) {
        if (const auto enabled = enabledFromVariant(value.variant())) setEnableAnimations(enabled);
        return;
    }
    if (nameSpace != appearanceNamespace || key != colorSchemeKey) return;
    if (const auto scheme = schemeFromVariant(value.variant())) setPortalScheme(scheme);
}

void SystemAppearance::setPortalScheme(std::optional<uint> scheme) {
    portalScheme_ = scheme;
    const QString now = current();
    // Scheme 0 becoming 2 is light both times and stays silent; 1 becoming 0 emits "light".
    if (now == last_) return;
    // Stored before the signal, so a slot that leads back here compares with the new value.
    last_ = now;
    Q_EMIT changed(now);
}
