#include "platform/foundation/notification_bus.h"

NotificationBus& NotificationBus::instance() {
    static NotificationBus* bus = new NotificationBus();  // lives for the whole process
    return *bus;
}

void NotificationBus::post(const QString& name, const QVariantMap& userInfo) {
    Q_EMIT posted(name, userInfo);
}

QMetaObject::Connection NotificationBus::observe(const QString& name, const QObject* context,
                                                 std::function<void(const QVariantMap&)> handler) {
    // Auto connection: direct on the posting thread when it is the context's, queued otherwise.
    return connect(this, &NotificationBus::posted, context,
                   [name, handler = std::move(handler)](const QString& posted, const QVariantMap& info) {
                       if (posted == name) handler(info);
                   });
}
