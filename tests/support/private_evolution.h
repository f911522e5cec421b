// Evolution Data Server for the tests of one executable: a home of the test's own, a private
// bus that activates the installed Evolution services with that home, and the process pointed
// at both (the session bus address is read once per process, so such tests get an executable of
// their own). An executable may let the bus start only some parts of the server (the registry
// without the calendar factory, or nothing) and start the rest later. Each test may add a
// made-up account with a calendar and a task list, or calendars of other backends.
#pragma once

#include "tests/support/event_wait.h"
#include "tests/support/session_bus.h"

#include <QMessageLogContext>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

class EventStore;
typedef struct _ECalClient ECalClient;
typedef struct _ESourceRegistry ESourceRegistry;
typedef struct _GError GError;
typedef struct _GList GList;

// The error's text (or "no error text"), clearing it.
QString takeError(GError*& error);

class PrivateEvolutionTest : public ::testing::Test {
protected:
    // What the private bus can start of the installed server.
    enum class Parts { all, registryOnly, none };

    static void SetUpTestSuite() { startBus(Parts::all); }
    static void TearDownTestSuite();
    // A private bus that can start these parts; a suite with fewer parts calls it from its own
    // SetUpTestSuite.
    static void startBus(Parts parts);
    // Skips the test when no dbus-daemon or no Evolution Data Server is installed here; connects
    // `registry` when the bus can start it.
    void SetUp() override;
    void TearDown() override;

    // Lets the bus start every part of the server and starts its registry and calendar factory,
    // as a session does when the server comes up after the application.
    static void startServerLater();
    // Ends the private bus under whatever still uses it (the server goes with it).
    static void stopBus();
    // For a bus that lacks parts of the server: a fresh store answers no calendars and logs one
    // line, containing `logged`; once startServerLater() runs, the store lists the calendar of
    // this computer after one change notice.
    void expectMissingPartsPickedUpLater(const QString& logged);

    // A calendar and a task list under a made-up account source, opened for writing; sets
    // `events`, `tasks`, `calendarId` and `listId`.
    void makeAccount();
    // A calendar source of this backend ("webcal" with the address it reads); returns its
    // calendar identifier. Check HasFatalFailure() after.
    QString makeCalendar(const char* title, const char* backend, const QUrl& address = {});
    // Adds one iCalendar component ("BEGIN:VEVENT ... END:VEVENT") through the client.
    void create(ECalClient* client, const char* text);
    // An event store over Evolution alone, with full access to events and reminders. Its first
    // wait is long by default: the calendar server starts its parts on first use, slowly on a
    // busy machine.
    std::unique_ptr<EventStore> makeStore(const QTimeZone& floatingZone,
                                          std::chrono::milliseconds firstWait = std::chrono::milliseconds(kEventWaitMs));

    static inline QTemporaryDir* home = nullptr;
    static inline PrivateSessionBus* bus = nullptr;
    static inline Parts parts = Parts::all;
    ESourceRegistry* registry = nullptr;
    ECalClient* events = nullptr;
    ECalClient* tasks = nullptr;
    QString calendarId;
    QString listId;

private:
    // Adds the sources (ESource*) to the registry and waits for it to take them.
    void createSources(GList* sources);
};

// The event store's log lines ("com.pellavin.widget.eventstore") while it lives, from any thread.
class EventStoreLog {
public:
    EventStoreLog();
    ~EventStoreLog();
    EventStoreLog(const EventStoreLog&) = delete;
    EventStoreLog& operator=(const EventStoreLog&) = delete;

    QStringList lines() const;
    // The lines that contain `text`.
    QStringList linesWith(const QString& text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_;
};

// The event store's change notices posted on the notification bus while it lives.
class EventStoreNotices {
public:
    EventStoreNotices();
    int count() const;

private:
    QSignalSpy posted_;
};
