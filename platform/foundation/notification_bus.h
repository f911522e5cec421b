// The process-wide notification bus ("SpecialDaysChanged", "EventStoreChanged", ...). Delivery
// is direct when posted on the receiver's thread and queued otherwise.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class NotificationBus : public QObject {
    Q_OBJECT
public:
    static NotificationBus& instance();

    void post(const QString& name, const QVariantMap& userInfo = {});

    // Calls `handler` for every notification named `name` while `context` lives, on the
    // context's thread.
    QMetaObject::Connection observe(const QString& name, const QObject* context,
                                    std::function<void(const QVariantMap&)> handler);

Q_SIGNALS:
    void posted(const QString& name, const QVariantMap& userInfo);

private:
    NotificationBus() = default;
};
