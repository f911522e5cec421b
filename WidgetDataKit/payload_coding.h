// The writer, the strict reader and the schema of a payload record, made from its one field
// declaration (payload_record.h). Included by the files that define a record's coding, never by
// headers; PAYLOAD_RECORD_CODING(Record) defines the record's toJson, fromJson and schema.
#pragma once

#include "WidgetDataKit/payload_json.h"
#include "WidgetDataKit/payload_record.h"
#include "WidgetDataKit/schema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace payload_detail {

// Value is the wrapped type of an optional and the type itself otherwise, so schemaField can treat
// both alike.
template <typename T>
struct Optional : std::false_type {
    using Value = T;
};
template <typename T>
struct Optional<std::optional<T>> : std::true_type {
    using Value = T;
};

template <typename T>
struct RecordList : std::false_type {};
// A list of texts is excluded because jsonOf and typeSchema handle QStringList in a branch of its
// own.
template <typename T>
struct RecordList<QList<T>> : std::bool_constant<!std::is_same_v<T, QString>> {
    using Element = T;
};

template <typename T>
struct RecordMap : std::false_type {};
// Only maps keyed by QString match, since JSON member names are texts.
template <typename T>
struct RecordMap<QMap<QString, T>> : std::true_type {
    using Element = T;
};

// Chooses the JSON form from the type at compile time; the first matching branch wins. Lists and
// maps call back into jsonOf for their elements, so a map of lists of records becomes an object of
// arrays of objects. A type that fits no branch must convert to QJsonValue, or the build fails.
template <typename Value>
QJsonValue jsonOf(const Value& value) {
    // Types with a PayloadValueCoding are tested before lists and maps, so a coding written for a
    // list type wins over writing it element by element.
    if constexpr (std::is_same_v<Value, QStringList>)
        return QJsonArray::fromStringList(value);
    else if constexpr (CodedPayloadValue<Value>)
        return PayloadValueCoding<Value>::write(value);
    else if constexpr (RecordList<Value>::value) {
        QJsonArray array;
        for (const auto& element : value) array.append(jsonOf(element));
        return array;
    } else if constexpr (RecordMap<Value>::value) {
        QJsonObject named;
        for (auto entry = value.cbegin(); entry != value.cend(); ++entry) named.insert(entry.key(), jsonOf(*entry));
        return named;
    } else if constexpr (requires { value.toJson(); })
        return value.toJson();
    else
        return QJsonValue(value);
}

// The branches must agree with those of jsonOf, or a record would be written in a form its own
// schema does not describe. Integers match as qint64 only: an int member without a
// PayloadValueCoding falls through to Value::schema() and does not compile.
template <typename Value>
Schema typeSchema() {
    if constexpr (std::is_same_v<Value, QString>)
        return Schema::string();
    else if constexpr (std::is_same_v<Value, qint64>)
        return Schema::integer();
    else if constexpr (std::is_same_v<Value, double>)
        return Schema::number();
    else if constexpr (std::is_same_v<Value, bool>)
        return Schema::boolean();
    else if constexpr (std::is_same_v<Value, QStringList>)
        return Schema::array(Schema::string());
    else if constexpr (CodedPayloadValue<Value>)
        return PayloadValueCoding<Value>::schema();
    else if constexpr (RecordList<Value>::value)
        return Schema::array(typeSchema<typename RecordList<Value>::Element>());
    else if constexpr (RecordMap<Value>::value)
        return Schema::dictionary(typeSchema<typename RecordMap<Value>::Element>());
    else
        return Value::schema();
}

// Not a template, so its body lives in payload_coding.cpp; defined here it would be a duplicate
// symbol in each file that includes this header.
Schema kindSchema(const PayloadKind& kind);

// Builds the schema entry of one declared field. An explicit kind overrides the member's type: a
// QString of kind day gets Schema::day(), and an optional QStringList of kind url gets an optional
// array of Schema::url().
template <typename Field>
Schema::Field schemaField(const Field& field) {
    using Member = typename Field::MemberType;
    using Value = typename Optional<Member>::Value;
    // The kind of a list of texts is the kind of its elements.
    Schema schema = field.kind.shape == PayloadKind::automatic ? typeSchema<Value>()
                    : std::is_same_v<Value, QStringList> ? Schema::array(kindSchema(field.kind))
                                                          : kindSchema(field.kind);
    QString name = QString::fromLatin1(field.key);
    QString summary = QString::fromUtf8(field.summary);
    // Must match what payloadJson may leave out, which is an empty optional or a false flag
    // written only when true; marked as required, such a field would make the record's own output
    // break its schema.
    if (Optional<Member>::value || field.writing == PayloadWriting::whenTrue)
        return Schema::Field::optional(std::move(name), std::move(schema), std::move(summary));
    else
        return Schema::Field::required(std::move(name), std::move(schema), std::move(summary));
}

}  // namespace payload_detail

// Every field in declaration order; an absent optional is left out.
template <typename T>
QJsonObject payloadJson(const T& record) {
    // Being constexpr, this needs a payload() that can be evaluated at compile time.
    static constexpr auto declaration = T::payload();
    QJsonObject object;
    // The fields have different member types, so a loop cannot visit them; std::apply unpacks the
    // tuple and the comma fold calls put on each from left to right.
    std::apply(
        [&](const auto&... field) {
            const auto put = [&](const auto& one) {
                const auto& value = record.*(one.member);
                using Member = std::remove_cvref_t<decltype(value)>;
                const QString key = QString::fromLatin1(one.key);
                if constexpr (payload_detail::Optional<Member>::value) {
                    // An empty optional writes no key at all rather than a null.
                    if (value) object.insert(key, payload_detail::jsonOf(*value));
                } else if constexpr (std::is_same_v<Member, bool>) {
                    // A false flag marked whenTrue is dropped, and readPayloadRecord turns the
                    // missing key back into false, so the value survives the round trip.
                    if (value || one.writing == PayloadWriting::always) object.insert(key, value);
                } else {
                    // Empty texts, lists and maps are written too, because readPayloadRecord reads
                    // these members with value and not with optionalValue.
                    object.insert(key, payload_detail::jsonOf(value));
                }
            };
            (put(field), ...);
        },
        declaration.fields);
    return object;
}

// Field by field in declaration order; the first failure, with its key path, fails the record.
template <typename T>
Result<T> readPayloadRecord(const QJsonValue& value) {
    static constexpr auto declaration = T::payload();
    // The second argument carries the declaration's choice of whether a null member counts as a
    // missing one.
    PayloadJsonReader reader(value, declaration.nulls == PayloadNulls::absent);
    // T must be default constructible, as its members are assigned one at a time afterwards.
    T record;
    std::apply(
        [&](const auto&... field) {
            // No step checks for failure or returns early, so the remaining fields are still read
            // after a bad one. The record may be half filled until reader.finish gives the
            // verdict, and must not be used before that.
            const auto read = [&](const auto& one) {
                auto& member = record.*(one.member);
                using Member = std::remove_cvref_t<decltype(member)>;
                const QString key = QString::fromLatin1(one.key);
                // These branches mirror the ones in payloadJson; change the two together, or a
                // record may no longer read back what it wrote.
                if constexpr (payload_detail::Optional<Member>::value)
                    member = reader.optionalValue<typename payload_detail::Optional<Member>::Value>(key);
                else if constexpr (std::is_same_v<Member, bool>)
                    member = one.writing == PayloadWriting::whenTrue ? reader.optionalValue<bool>(key).value_or(false)
                                                                      : reader.value<bool>(key);
                else
                    member = reader.value<Member>(key);
            };
            (read(field), ...);
        },
        declaration.fields);
    return reader.finish(std::move(record));
}

// The object schema named by the declaration; nested records give their own schemas.
template <typename T>
Schema payloadSchema() {
    // The macro calls this once per record, inside the static of schema(). A record must therefore
    // not contain itself, even through a list, since typeSchema would enter the same schema()
    // again while its static is still being built.
    static constexpr auto declaration = T::payload();
    QList<Schema::Field> fields;
    std::apply([&](const auto&... field) { (fields.append(payload_detail::schemaField(field)), ...); },
               declaration.fields);
    return Schema::object(QString::fromLatin1(declaration.name), std::move(fields));
}

// The record's coding members, each made once from the declaration.
#define PAYLOAD_RECORD_CODING(Record)                                                          \
    QJsonObject Record::toJson() const { return payloadJson(*this); }                          \
    Result<Record> Record::fromJson(const QJsonValue& value) { return readPayloadRecord<Record>(value); } \
    const Schema& Record::schema() {                                                           \
        static const Schema shared = payloadSchema<Record>();                                  \
        return shared;                                                                         \
    }
