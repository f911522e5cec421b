// What the event store holds (events, reminders) and the user's grant for each. The grant is a
// value the application sets from its data-access page: nothing is read or written without it.
#pragma once

#include <QString>
#include <optional>

enum class EventStoreEntityType { event, reminder };

// The access the user gave for one entity type; notDetermined until the user is asked.
enum class EventStoreAccess { notDetermined, restricted, denied, fullAccess, writeOnly };

QString rawText(EventStoreEntityType type);
std::optional<EventStoreEntityType> eventStoreEntityTypeFromRaw(const QString& text);

QString rawText(EventStoreAccess access);
std::optional<EventStoreAccess> eventStoreAccessFromRaw(const QString& text);
