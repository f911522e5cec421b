// What the event store holds (events, reminders) and the user's grant for each. The grant is a
// value the application sets from its data-access page: nothing is read or written without it.
#pragma once

#include "platform/foundation/raw_text.h"

enum class EventStoreEntityType { event, reminder };
constexpr auto rawTable(EventStoreEntityType) { return std::to_array<std::string_view>({"event", "reminder"}); }

// The access the user gave for one entity type; notDetermined until the user is asked.
enum class EventStoreAccess { notDetermined, restricted, denied, fullAccess, writeOnly };
constexpr auto rawTable(EventStoreAccess) {
    return std::to_array<std::string_view>({"notDetermined", "restricted", "denied", "fullAccess", "writeOnly"});
}
