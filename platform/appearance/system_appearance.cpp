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

QMutex overrideMutex;
std::optional<QString> appearanceOverride;

std::optional<QString> currentOverride() {
    QMutexLocker lock(&overrideMutex);
    return appearanceOverride;
}

QString paletteAppearance() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QStringLiteral("light");
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    return window.lightnessF() < 0.5 ? QStringLiteral("dark") : QStringLiteral("light");
}

// "Read" answers a variant holding the variant; "ReadOne" and the change signal one variant.
std::optional<uint> schemeFromVariant(QVariant value) {
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return scheme;
}

QDBusMessage settingsCall(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << appearanceNamespace << colorSchemeKey;
    return message;
}

}  // namespace

QString appearanceForColorScheme(uint scheme) {
    return scheme == 1 ? QStringLiteral("dark") : QStringLiteral("light");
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
    last_ = current();
    if (bus_.isConnected()) {
        // The slot's argument types are looked up by name, so the variant type must be known first.
        qRegisterMetaType<QDBusVariant>();
        bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QString, QString, QDBusVariant)));
        // Asked once now; the answer arrives through the event loop.
        [](SystemAppearance* self) -> QCoro::Task<void> {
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
    QPointer<SystemAppearance> self(this);
    if (!bus_.isConnected()) co_return current();
    const QDBusConnection bus = bus_;
    const QDBusPendingCall oneCall = bus.asyncCall(settingsCall(QStringLiteral("ReadOne")));
    const QDBusMessage one = co_await oneCall;
    if (!self) co_return QStringLiteral("light");
    std::optional<uint> scheme;
    if (one.type() == QDBusMessage::ReplyMessage && !one.arguments().isEmpty()) {
        scheme = schemeFromVariant(one.arguments().constFirst());
    } else {
        // Portals before version 2 have only "Read".
        const QDBusPendingCall readCall = bus.asyncCall(settingsCall(QStringLiteral("Read")));
        const QDBusMessage read = co_await readCall;
        if (!self) co_return QStringLiteral("light");
        if (read.type() == QDBusMessage::ReplyMessage && !read.arguments().isEmpty())
            scheme = schemeFromVariant(read.arguments().constFirst());
        else
            qCDebug(lcAppearance) << "no appearance portal; the palette decides";
    }
    setPortalScheme(scheme);
    co_return current();
}

void SystemAppearance::setOverrideForTesting(std::optional<QString> appearance) {
    QMutexLocker lock(&overrideMutex);
    appearanceOverride = std::move(appearance);
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance() &&
        !portalScheme_)
        setPortalScheme(std::nullopt);
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace != appearanceNamespace || key != colorSchemeKey) return;
    if (const auto scheme = schemeFromVariant(value.variant())) setPortalScheme(scheme);
}

void SystemAppearance::setPortalScheme(std::optional<uint> scheme) {
    portalScheme_ = scheme;
    const QString now = current();
    if (now == last_) return;
    last_ = now;
    Q_EMIT changed(now);
}
