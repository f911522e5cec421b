// A page's named web requests as its manifest holds them: the request, its picture needs and the
// row rule they pick rows with; the manifest's "web" value read with its messages, and the
// request's fingerprint, a canonical JSON text of what it fetches.
#pragma once

#include "widget/document/model/json_value.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QCollator;
class QJsonValue;
class QLocale;
class WidgetCalendar;
struct Instant;
struct Schema;

namespace web {

using ::qHash;

enum class AnswerFieldKind;
struct AnswerField;
struct WebAnswerShape;

// The rows as the page keeps them. Reading is lenient about unknown keys; a present key of the
// wrong type makes the rule unreadable.
struct WebRowRule {
    struct Filter {
        QString field;
        // "is", "isNot", "contains", "above", "below"; any other text keeps every row.
        QString test;
        std::optional<QString> text;
        std::optional<double> number;

        Filter() = default;
        Filter(QString field, QString test, std::optional<QString> text, std::optional<double> number)
            : field(std::move(field)), test(std::move(test)), text(std::move(text)), number(number) {}

        friend bool operator==(const Filter&, const Filter&) = default;

        QJsonObject toJson() const;
        // None when "field" or "test" is not a text, or a present key has the wrong type.
        static std::optional<Filter> fromJson(const QJsonValue& value);
    };

    std::optional<QString> sort;
    std::optional<bool> descending;
    std::optional<QList<Filter>> filters;
    std::optional<qint64> limit;

    WebRowRule() = default;
    WebRowRule(std::optional<QString> sort, std::optional<bool> descending, std::optional<QList<Filter>> filters,
               std::optional<qint64> limit)
        : sort(std::move(sort)), descending(descending), filters(std::move(filters)), limit(limit) {}

    friend bool operator==(const WebRowRule&, const WebRowRule&) = default;

    QJsonObject toJson() const;
    static std::optional<WebRowRule> fromJson(const QJsonValue& value);

    // The shape's fields by key, the first of two with one key counting.
    using FieldTable = QHash<QString, AnswerField>;
    struct PositionedRow {
        JSONValue row;
        qsizetype position = 0;
    };

    // The kept rows in their new order; without a rule the rows unchanged. Days count in the
    // calendar from `now`; texts sort by the locale's collation.
    static QList<JSONValue> apply(const std::optional<WebRowRule>& rule, QList<JSONValue> rows,
                                  const WebAnswerShape* shape, Instant now, const WidgetCalendar& calendar,
                                  const QLocale& locale);
    // Whether a comes before b: numbers and moments without a value last in both directions,
    // texts (a missing one empty) by the collator, equal values by position.
    static bool sortsBefore(const PositionedRow& a, const PositionedRow& b, AnswerFieldKind kind, const QString& key,
                            const FieldTable& fields, bool descending, const WidgetCalendar& calendar,
                            const QCollator& collator);
};

// The instant a value of a date or time field stands for, in milliseconds since 1970: numbers
// (seconds when the field says so), an RFC 3339 date-time with a zone and no fraction, or a
// "yyyy-MM-dd" day at its start in the calendar's time zone.
std::optional<double> webDateMilliseconds(const JSONValue& value, const AnswerField* field,
                                          const WidgetCalendar& calendar);

size_t qHash(const WebRowRule::Filter& filter, size_t seed = 0);
size_t qHash(const WebRowRule& rule, size_t seed = 0);

// One kind of picture the page draws from the answer's rows.
struct WebImageNeed {
    QString field;
    std::optional<qint64> row;
    std::optional<qint64> count;
    std::optional<WebRowRule> rows;
    qint64 pixels = 0;

    WebImageNeed() = default;
    WebImageNeed(QString field, std::optional<qint64> row, std::optional<qint64> count, std::optional<WebRowRule> rows,
                 qint64 pixels)
        : field(std::move(field)), row(row), count(count), rows(std::move(rows)), pixels(pixels) {}

    friend bool operator==(const WebImageNeed&, const WebImageNeed&) = default;

    QJsonObject toJson() const;
    // None when "field" is not a text, "pixels" not a whole number, or a present key is of the
    // wrong type.
    static std::optional<WebImageNeed> fromJson(const QJsonValue& value);
};

size_t qHash(const WebImageNeed& need, size_t seed = 0);

struct WebRequestQuery {
    QString service;
    QString endpoint;
    QMap<QString, JSONValue> values;
    std::optional<QList<WebImageNeed>> images;

    WebRequestQuery() = default;
    WebRequestQuery(QString service, QString endpoint, QMap<QString, JSONValue> values,
                    std::optional<QList<WebImageNeed>> images)
        : service(std::move(service)), endpoint(std::move(endpoint)), values(std::move(values)), images(std::move(images)) {}

    // Values by JSONValue equality (1 is not 1.0); needs in order.
    friend bool operator==(const WebRequestQuery&, const WebRequestQuery&) = default;

    static constexpr int mostRequests = 12;

    struct ManifestRequests;
    // The manifest's "web" value; an undefined value when the key is absent.
    static ManifestRequests fromManifest(const QJsonValue& web);

    // The canonical JSON of service, endpoint and values; none when a value cannot be written
    // (a number JSON cannot hold).
    std::optional<QString> fingerprint() const;
    static std::optional<QString> canonicalJSON(const QString& service, const QString& endpoint,
                                                const QMap<QString, JSONValue>& values);

    QJsonObject toJson() const;
    // None when the value is not an object or "service" or "endpoint" is not a text; unreadable
    // "values" give an empty map, unreadable "images" no needs.
    static std::optional<WebRequestQuery> fromJson(const QJsonValue& value);

    // The manifest form as page authors read it: "WebOptions", "WebRequest", "WebImageNeed".
    static const Schema& optionsSchema();
    static const Schema& requestSchema();
    static const Schema& imageNeedSchema();
};

// Defined once the request is complete, so that its map can be compared.
struct WebRequestQuery::ManifestRequests {
    QMap<QString, WebRequestQuery> requests;
    QStringList messages;  // in the order found

    friend bool operator==(const ManifestRequests&, const ManifestRequests&) = default;
};

size_t qHash(const WebRequestQuery& request, size_t seed = 0);

}  // namespace web
