/*
 * Checks how posts reach observers that registered a name together with a context object. The
 * context decides both lifetime and thread: its end stops delivery, and a post from another thread
 * waits for the event loop of the context's thread. The tests share the one bus from instance(),
 * so each uses a context of its own.
 */
#include "platform/foundation/notification_bus.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace notification_bus_test {

TEST(NotificationBus, DeliversOnlyTheObservedName) {
    QObject context;
    QStringList seen;
    NotificationBus::instance().observe(QStringLiteral("SpecialDaysChanged"), &context,
                                        [&](const QVariantMap& info) { seen << info.value(QStringLiteral("n")).toString(); });
    NotificationBus::instance().post(QStringLiteral("SpecialDaysChanged"), {{QStringLiteral("n"), QStringLiteral("1")}});
    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"), {{QStringLiteral("n"), QStringLiteral("2")}});
    EXPECT_EQ(seen, QStringList{QStringLiteral("1")});  // direct on the same thread
}

TEST(NotificationBus, StopsWhenTheContextIsGone) {
    int calls = 0;
    {
        QObject context;
        NotificationBus::instance().observe(QStringLiteral("X"), &context, [&](const QVariantMap&) { ++calls; });
    }
    // The context died with the block above, so this post must find no observer.
    NotificationBus::instance().post(QStringLiteral("X"));
    EXPECT_EQ(calls, 0);
}

TEST(NotificationBus, PostFromAnotherThreadIsQueuedToTheReceiver) {
    QObject context;
    Qt::HANDLE deliveredOn = nullptr;
    NotificationBus::instance().observe(QStringLiteral("Y"), &context,
                                        [&](const QVariantMap&) { deliveredOn = QThread::currentThreadId(); });
    QThread* poster = QThread::create([] { NotificationBus::instance().post(QStringLiteral("Y")); });
    poster->start();
    poster->wait();
    delete poster;
    // The posting thread has ended, so the post did happen. A null here shows that the handler
    // waits in this thread's queue until processEvents() runs it.
    EXPECT_EQ(deliveredOn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
}

}  // namespace notification_bus_test
