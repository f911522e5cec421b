// Evolution Data Server for the tests of one executable: a home of the test's own, a private
// bus that activates the installed Evolution services with that home, and the process pointed
// at both (the session bus address is read once per process, so such tests get an executable of
// their own). Each test may add a made-up account with a calendar and a task list.
#pragma once

#include "tests/support/session_bus.h"

#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

class EventStore;
typedef struct _ECalClient ECalClient;
typedef struct _ESourceRegistry ESourceRegistry;
typedef struct _GError GError;

// The error's text (or "no error text"), clearing it.
QString takeError(GError*& error);

class PrivateEvolutionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Skips the test when no dbus-daemon or no Evolution Data Server runs here.
    void SetUp() override;
    void TearDown() override;

    // A calendar and a task list under a made-up account source, opened for writing; sets
    // `events`, `tasks`, `calendarId` and `listId`.
    void makeAccount();
    // Adds one iCalendar component ("BEGIN:VEVENT ... END:VEVENT") through the client.
    void create(ECalClient* client, const char* text);
    // An event store over Evolution alone, with full access to events and reminders.
    std::unique_ptr<EventStore> makeStore(const QTimeZone& floatingZone);

    static inline QTemporaryDir* home = nullptr;
    static inline PrivateSessionBus* bus = nullptr;
    ESourceRegistry* registry = nullptr;
    ECalClient* events = nullptr;
    ECalClient* tasks = nullptr;
    QString calendarId;
    QString listId;
};
