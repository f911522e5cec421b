// Enumerations stored as raw texts, for every library. Each enumeration declares, next to itself, one table of
// its raw texts in case order:
//
//     enum class Fill { start, center, end };
//     constexpr auto rawTable(Fill) { return std::to_array<std::string_view>({"start", ...}); }
//
// and gets raw text, reading from raw text (exact, case-sensitive; anything else gives no
// value), the list of all cases and a hash by raw text from the templates below. A namespace
// that declares such enumerations adds `using ::qHash;` so that QHash finds the hash.
#pragma once

#include <QHashFunctions>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

template <typename E>
concept RawTextEnum = std::is_enum_v<E> && requires(E value) {
    { rawTable(value) };
};

template <RawTextEnum E>
QString rawValue(E value) {
    constexpr auto table = rawTable(E{});
    const auto index = static_cast<std::size_t>(std::to_underlying(value));
    if (index >= table.size())
        return {};
    return QString::fromLatin1(table[index].data(), qsizetype(table[index].size()));
}

template <RawTextEnum E>
std::optional<E> fromRawValue(QStringView text) {
    constexpr auto table = rawTable(E{});
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (text == QLatin1String(table[index].data(), qsizetype(table[index].size())))
            return static_cast<E>(index);
    }
    return std::nullopt;
}

template <RawTextEnum E>
QList<E> allCases() {
    constexpr auto table = rawTable(E{});
    QList<E> cases;
    cases.reserve(qsizetype(table.size()));
    for (std::size_t index = 0; index < table.size(); ++index)
        cases.append(static_cast<E>(index));
    return cases;
}

// An enumeration hashes like its raw text.
template <RawTextEnum E>
size_t qHash(E value, size_t seed) {
    return qHash(rawValue(value), seed);
}
