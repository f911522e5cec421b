// The one declaration of a payload record's fields, kept in its header beside the struct: for
// each field its JSON key, the member it holds (optional when the member is a std::optional),
// the kind page authors see and its summary. The writer, the strict reader and the schema are
// made from it (payload_coding.h); equality stays memberwise.
//
//   static constexpr auto payload() {
//       return payloadRecord("DeviceBattery",
//                            payloadField("level", &DeviceBattery::level, "Charge, 0–100 %."), ...);
//   }
#pragma once

#include <tuple>
#include <type_traits>

// What the schema says of a field whose C++ type does not tell it all: texts and numbers that
// hold times, days, colours, URLs or one of a few words.
struct PayloadKind {
    enum Shape { automatic, timestamp, day, color, url, oneOf };
    Shape shape = automatic;
    const char* words = nullptr;  // "a|b|c", for `oneOf`
};

inline constexpr PayloadKind timestampKind{PayloadKind::timestamp};
inline constexpr PayloadKind dayKind{PayloadKind::day};
inline constexpr PayloadKind colorKind{PayloadKind::color};
inline constexpr PayloadKind urlKind{PayloadKind::url};
// A text that is one of the words, separated by "|".
constexpr PayloadKind oneOfWords(const char* words) { return {PayloadKind::oneOf, words}; }

// When a field is written: always (an optional one when it holds a value), or, for a flag, only
// when true (read back as false when absent, and optional in the schema).
enum class PayloadWriting { always, whenTrue };

template <typename Record, typename Member>
struct PayloadField {
    using RecordType = Record;
    using MemberType = Member;

    const char* key;  // Latin-1
    Member Record::*member;
    PayloadKind kind;
    const char* summary;  // UTF-8
    PayloadWriting writing = PayloadWriting::always;
};

template <typename Record, typename Member>
constexpr PayloadField<Record, Member> payloadField(const char* key, Member Record::*member, const char* summary) {
    return {key, member, PayloadKind{}, summary};
}

template <typename Record, typename Member>
constexpr PayloadField<Record, Member> payloadField(const char* key, Member Record::*member, PayloadKind kind,
                                                    const char* summary) {
    return {key, member, kind, summary};
}

// A flag written only when true.
template <typename Record>
constexpr PayloadField<Record, bool> payloadFlagWhenTrue(const char* key, bool Record::*member, const char* summary) {
    return {key, member, PayloadKind{}, summary, PayloadWriting::whenTrue};
}

// How a record reads null for an optional field: as absent, or as a value of the wrong type.
enum class PayloadNulls { absent, refused };

template <typename... Fields>
struct PayloadRecord {
    const char* name;  // the TypeScript interface name
    PayloadNulls nulls;
    std::tuple<Fields...> fields;
};

namespace payload_detail {

template <typename Part>
constexpr auto fieldTuple(const Part& part) {
    if constexpr (requires { part.member; })
        return std::tuple<Part>(part);
    else
        return part;  // a group: already a tuple of fields
}

template <typename... Fields>
constexpr PayloadRecord<Fields...> makeRecord(const char* name, PayloadNulls nulls, std::tuple<Fields...> fields) {
    return {name, nulls, fields};
}

}  // namespace payload_detail

// The fields in schema order; a part may be a group of fields that several records share
// (payloadGroup).
template <typename... Parts>
constexpr auto payloadRecord(const char* name, PayloadNulls nulls, const Parts&... parts) {
    return payload_detail::makeRecord(name, nulls, std::tuple_cat(payload_detail::fieldTuple(parts)...));
}

template <typename... Parts>
constexpr auto payloadRecord(const char* name, const Parts&... parts) {
    return payloadRecord(name, PayloadNulls::absent, parts...);
}

// Fields that several records carry alike, declared once in a function template over the
// record; a part may itself be a group.
template <typename... Parts>
constexpr auto payloadGroup(const Parts&... parts) {
    return std::tuple_cat(payload_detail::fieldTuple(parts)...);
}
