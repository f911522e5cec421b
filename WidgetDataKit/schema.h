// The shape of a JSON value that the data core hands to pages or reads from them: a source's
// payload or a page's manifest options. Validates decoded JSON into problem lines that start
// with a JSON path, and prints itself as TypeScript declarations.
#pragma once

#include "platform/foundation/json_writer.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <concepts>
#include <memory>
#include <variant>

struct Schema {
    struct Field;

    // The cases of Kind; the three that hold schemas hold them boxed.
    struct OneOf { QStringList values; };
    struct Array { std::shared_ptr<const Schema> element; };
    struct Dictionary { std::shared_ptr<const Schema> value; };
    struct Object {
        QString name;  // the TypeScript interface name
        QList<Field> fields;
    };
    struct String {};
    struct Number {};
    struct Integer {};
    struct Boolean {};
    struct Timestamp {};  // milliseconds since 1970-01-01 UTC
    struct Day {};        // "yyyy-MM-dd"
    struct Color {};      // "#RRGGBB"
    struct Url {};        // a URL with a scheme
    struct Any {};

    using Kind = std::variant<OneOf, Array, Dictionary, Object, String, Number, Integer, Boolean,
                              Timestamp, Day, Color, Url, Any>;

    Kind kind = Any{};

    // The simple kinds.
    static Schema string();
    static Schema number();
    static Schema integer();
    static Schema boolean();
    static Schema timestamp();
    static Schema day();
    static Schema color();
    static Schema url();
    static Schema any();
    // The builders.
    static Schema oneOf(QStringList values);
    static Schema array(Schema element);
    static Schema dictionary(Schema value);
    static Schema object(QString name, QList<Field> fields);

    bool isObject() const { return std::holds_alternative<Object>(kind); }

    // Every problem of the value, in walk order; empty when it fits. `allowedExtraKeys` may
    // stand beside the fields of the outermost object only.
    QStringList validate(const QJsonValue& value, const QSet<QString>& allowedExtraKeys = {}) const;

    // Encodes the value as the JSON writer does, reads it back and validates it; one problem
    // "$: could not encode: <reason>" when either step fails.
    template <typename Encodable>
        requires requires(const Encodable& value) {
            { value.toJson() } -> std::convertible_to<QJsonValue>;
        }
    QStringList validate(const Encodable& encoding) const {
        return validateEncoded(QJsonValue(encoding.toJson()));
    }
    QStringList validateEncoded(const QJsonValue& encoded) const;

    // The TypeScript type expression ("string", "Hour[]", "{ [name: string]: number }", ...).
    QString typeName() const;
    // The interface declarations of every object schema reachable from this one, each name
    // once, depth first; the summary heads this schema's own interface when it is an object.
    QString typeScriptDeclarations(const std::optional<QString>& summary = std::nullopt) const;
    // The type aliases that the type names use.
    static QString typeScriptPreamble();

    friend bool operator==(const Schema& a, const Schema& b);
};

struct Schema::Field {
    QString name;  // the JSON key
    Schema schema;
    QString summary;  // one sentence, the field's doc comment
    bool isOptional = false;

    static Field required(QString name, Schema schema, QString summary);
    static Field optional(QString name, Schema schema, QString summary);

    friend bool operator==(const Field& a, const Field& b);
};
