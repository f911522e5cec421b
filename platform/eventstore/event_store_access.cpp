/*
 * Converts entity types and access grants to their raw text and back. Each enum has one table of
 * value and text pairs, which both directions search, so a text written by rawText() reads back as
 * the same value.
 */
#include "platform/eventstore/event_store_access.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<EventStoreEntityType, const char*>, 2> entityTypeTexts{{
    {EventStoreEntityType::event, "event"},
    {EventStoreEntityType::reminder, "reminder"},
}};

constexpr std::array<std::pair<EventStoreAccess, const char*>, 5> accessTexts{{
    {EventStoreAccess::notDetermined, "notDetermined"},
    {EventStoreAccess::restricted, "restricted"},
    {EventStoreAccess::denied, "denied"},
    {EventStoreAccess::fullAccess, "fullAccess"},
    {EventStoreAccess::writeOnly, "writeOnly"},
}};

template <typename Enum, std::size_t N>
QString textOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    // A value missing from the table gives a null QString, not an error.
    for (const auto& [item, text] : table)
        if (item == value) return QString::fromLatin1(text);
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char*>, N>& table, const QString& text) {
    // The match is exact and case-sensitive: "denied" gives denied, while "Denied" or an empty
    // text gives none.
    for (const auto& [item, raw] : table)
        if (text == QLatin1String(raw)) return item;
    return std::nullopt;
}

}  // namespace

QString rawText(EventStoreEntityType type) { return textOf(entityTypeTexts, type); }
std::optional<EventStoreEntityType> eventStoreEntityTypeFromRaw(const QString& text) {
    return valueOf(entityTypeTexts, text);
}

QString rawText(EventStoreAccess access) { return textOf(accessTexts, access); }
std::optional<EventStoreAccess> eventStoreAccessFromRaw(const QString& text) {
    return valueOf(accessTexts, text);
}
