// Equality and hashing of stored values, field by field in declaration order.
//
// Texts compare by canonical equivalence (exact first, then NFC) and hash over their NFC form;
// doubles compare numerically (NaN equals nothing, 0 equals -0) and hash with -0 folded to 0;
// optionals compare both-absent or both-present-and-equal and hash a presence mark first;
// lists compare element by element in order and hash their length first; maps keyed by text
// compare as multisets of (NFC key, value) members (see below) and hash independently of member
// order; enumerations hash by raw text.
//
// A record lists its fields once:
//
//     auto fields() const { return std::tie(a, b, c); }
//     friend bool operator==(const R& l, const R& r) { return fieldsEqual(l.fields(), r.fields()); }
//     size_t qHash(const R& v, size_t seed) { return ValueHasher(seed).addFields(v.fields()).result(); }
#pragma once

#include "platform/foundation/text.h"
#include "widget/document/model/raw_text.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

class ValueHasher;

template <typename T>
struct ValueOps {
    static bool equal(const T& a, const T& b) { return a == b; }
    static void hash(ValueHasher& hasher, const T& value);
};

template <typename T>
bool valueEquals(const T& a, const T& b) {
    return ValueOps<T>::equal(a, b);
}

class ValueHasher {
public:
    explicit ValueHasher(size_t seed = 0) : state_(seed) {}

    ValueHasher& combine(size_t hash) {
        state_ ^= hash + size_t(0x9e3779b97f4a7c15ULL) + (state_ << 6) + (state_ >> 2);
        return *this;
    }
    template <typename T>
    ValueHasher& add(const T& value) {
        ValueOps<std::remove_cvref_t<T>>::hash(*this, value);
        return *this;
    }
    template <typename... T>
    ValueHasher& addFields(const std::tuple<T...>& fields) {
        std::apply([this](const auto&... field) { (add(field), ...); }, fields);
        return *this;
    }
    size_t result() const { return state_; }

private:
    size_t state_;
};

template <typename T>
void ValueOps<T>::hash(ValueHasher& hasher, const T& value) {
    if constexpr (RawTextEnum<T>)
        hasher.combine(qHash(rawValue(value)));
    else if constexpr (std::is_integral_v<T>)
        hasher.combine(qHash(qint64(value)));
    else
        hasher.combine(qHash(value, 0));
}

template <>
struct ValueOps<QString> {
    static bool equal(const QString& a, const QString& b) { return textEquals(a, b); }
    static void hash(ValueHasher& hasher, const QString& value) { hasher.combine(textHash(value)); }
};

template <>
struct ValueOps<double> {
    static bool equal(double a, double b) { return a == b; }
    static void hash(ValueHasher& hasher, double value) {
        const double folded = value == 0 ? 0.0 : value;
        hasher.combine(qHash(std::bit_cast<quint64>(folded)));
    }
};

template <>
struct ValueOps<bool> {
    static bool equal(bool a, bool b) { return a == b; }
    static void hash(ValueHasher& hasher, bool value) { hasher.combine(value ? 1 : 0); }
};

template <typename T>
struct ValueOps<std::optional<T>> {
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a.has_value() || valueEquals(*a, *b);
    }
    static void hash(ValueHasher& hasher, const std::optional<T>& value) {
        if (!value) {
            hasher.combine(0);
            return;
        }
        hasher.combine(1);
        hasher.add(*value);
    }
};

template <typename T>
struct ValueOps<QList<T>> {
    static bool equal(const QList<T>& a, const QList<T>& b) {
        if (a.size() != b.size())
            return false;
        if (a.constData() == b.constData())
            return sharedDataIsEqual(a);
        for (qsizetype index = 0; index < a.size(); ++index) {
            if (!valueEquals(a.at(index), b.at(index)))
                return false;
        }
        return true;
    }
    static void hash(ValueHasher& hasher, const QList<T>& value) {
        hasher.combine(qHash(qint64(value.size())));
        for (const T& element : value)
            hasher.add(element);
    }

private:
    // Two lists sharing storage are equal unless an element is unequal to itself (NaN).
    static bool sharedDataIsEqual(const QList<T>& list) {
        for (const T& element : list) {
            if (!valueEquals(element, element))
                return false;
        }
        return true;
    }
};

// Two maps are equal when their members, each taken as (NFC form of the key, value), are equal
// as multisets. A map may hold canonically equivalent keys ("é" precomposed and decomposed);
// such members pair with members of the other map under the same NFC key, each used once.
// The member hash sums over (NFC key, value), so it agrees.
template <typename V>
struct ValueOps<QMap<QString, V>> {
    using Map = QMap<QString, V>;

    static bool equal(const Map& a, const Map& b) {
        if (a.size() != b.size())
            return false;
        // Distinct keys found exactly with equal values pair every member once.
        bool exact = true;
        for (auto it = a.cbegin(); it != a.cend() && exact; ++it) {
            const auto found = b.constFind(it.key());
            exact = found != b.cend() && valueEquals(it.value(), found.value());
        }
        return exact || canonicalMembersEqual(a, b);
    }
    static void hash(ValueHasher& hasher, const Map& value) {
        size_t members = 0;
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            members += ValueHasher(textHash(it.key())).add(it.value()).result();
        hasher.combine(qHash(qint64(value.size())));
        hasher.combine(members);
    }

private:
    using Member = std::pair<QString, const V*>;

    static QList<Member> canonicalMembers(const Map& map) {
        QList<Member> members;
        members.reserve(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members.append({nfc(it.key()), &it.value()});
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& l, const Member& r) { return l.first < r.first; });
        return members;
    }

    // Walks both maps group by group of equal NFC keys; within a group every member of one side
    // takes the first unused equal member of the other (value equality is an equivalence, so
    // this finds a pairing whenever one exists).
    static bool canonicalMembersEqual(const Map& a, const Map& b) {
        const QList<Member> left = canonicalMembers(a);
        const QList<Member> right = canonicalMembers(b);
        qsizetype start = 0;
        while (start < left.size()) {
            qsizetype end = start + 1;
            while (end < left.size() && left.at(end).first == left.at(start).first)
                ++end;
            for (qsizetype index = start; index < end; ++index) {
                if (right.at(index).first != left.at(start).first)
                    return false;
            }
            if (end < right.size() && right.at(end).first == left.at(start).first)
                return false;
            QList<bool> used(end - start, false);
            for (qsizetype index = start; index < end; ++index) {
                bool paired = false;
                for (qsizetype other = start; other < end && !paired; ++other) {
                    if (used.at(other - start) || !valueEquals(*left.at(index).second, *right.at(other).second))
                        continue;
                    used[other - start] = true;
                    paired = true;
                }
                if (!paired)
                    return false;
            }
            start = end;
        }
        return true;
    }
};

template <typename... T>
bool fieldsEqual(const std::tuple<T...>& a, const std::tuple<T...>& b) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (valueEquals(std::get<I>(a), std::get<I>(b)) && ...);
    }(std::index_sequence_for<T...>{});
}

template <typename... T>
size_t hashFields(const std::tuple<T...>& fields, size_t seed) {
    return ValueHasher(seed).addFields(fields).result();
}
