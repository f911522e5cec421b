// The web entry of W.data: one answer per request name, with whether it is fresh, older or made
// up, what went wrong, the answer's shape as the page needs it and the local copies of the
// pictures the page draws.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/answers/answer_field.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QJsonValue;
// Declared outside `web`, since a declaration inside it would name a different type, web::Schema.
struct Schema;

namespace web {

// Used here only by reference, so a declaration is enough; AnswerField is held by value in
// `fields` and needs its full header.
struct AnswerShape;
struct Service;

// An endpoint's answer shape completed for one answer, with the service's name and credit.
struct WebAnswerShape {
    QString service;
    QString credit;
    bool single = false;
    QString many;
    QString one;
    // `title` to `series` each name a field of the row by its key, not a value; absent means the
    // shape has no field for that part.
    std::optional<QString> title;
    std::optional<QString> number;
    std::optional<QString> date;
    std::optional<QString> image;
    std::optional<QString> series;
    bool partsOfWhole = false;
    std::optional<QString> empty;
    // The order counts: field() stops at the first entry with a matching key, and equality
    // compares entry by entry.
    QList<AnswerField> fields;

    // Has to be asked for, because the constructor below suppresses the implicit one.
    WebAnswerShape() = default;
    WebAnswerShape(QString service, QString credit, bool single, QString many, QString one, std::optional<QString> title,
                   std::optional<QString> number, std::optional<QString> date, std::optional<QString> image,
                   std::optional<QString> series, bool partsOfWhole, std::optional<QString> empty,
                   QList<AnswerField> fields);

    // Filled in for the rows when there are any; `single` false for an endpoint that fans out.
    static WebAnswerShape from(const Service& service, const AnswerShape& shape, bool fansOut, const QList<JSONValue>& rows);
    // The first field with this key.
    std::optional<AnswerField> field(const QString& key) const;

    friend bool operator==(const WebAnswerShape&, const WebAnswerShape&) = default;

    QJsonObject toJson() const;
    static Result<WebAnswerShape> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        using R = WebAnswerShape;
        // Each entry ties a JSON key to a member through a pointer, so the order here is
        // independent of the members': `empty` comes before `series`. A new member needs its own
        // entry here as well as a place in the constructor and in WebAnswerShape::from.
        return payloadRecord(
            "WebAnswerShape", payloadField("service", &R::service, "The service's name, \"Frankfurter\"."),
            payloadField("credit", &R::credit, "The credit to show with its data, \"Rates: Frankfurter\"."),
            payloadField("single", &R::single, "`value` is one row, not a list."),
            payloadField("many", &R::many, "What the rows are: \"rates\"."),
            payloadField("one", &R::one, "What one row is: \"rate\"."),
            payloadField("title", &R::title, "The field that names a row."),
            payloadField("number", &R::number, "The row's main number."),
            payloadField("date", &R::date, "The row's day or moment, when it has one."),
            payloadField("image", &R::image, "The row's picture, when it has one."),
            payloadField("empty", &R::empty, "What to say when there are no rows: \"No featured article today\"."),
            payloadField("series", &R::series, "The field telling apart rows of different series in one list."),
            payloadField("partsOfWhole", &R::partsOfWhole, "The rows are parts of a whole (a pie makes sense)."),
            payloadField("fields", &R::fields, "Every field of a row, in order."));
    }
};

struct WebAnswer {
    // The flags are stored as given and the constructor doesn't compare them with each other, so
    // whoever builds an answer keeps them consistent. A failed fetch with an older answer at hand
    // has `ok` false, `stale` true, and both `value` and `error` set.
    bool ok = false;
    std::optional<qint64> updated;  // whole milliseconds since 1970
    // rows() gives no rows when this is absent, just as for an empty list, so a caller that must
    // tell the two apart looks here.
    std::optional<JSONValue> value;
    std::optional<QString> error;
    // The false default fits the when-true entries for `stale` and `sample` in payload(): a flag
    // that isn't there is false.
    bool stale = false;
    bool sample = false;
    std::optional<WebAnswerShape> shape;
    // No map and an empty map are different states, and equality tells them apart.
    std::optional<QMap<QString, QString>> images;

    WebAnswer() = default;
    // `updated` becomes the nearest whole millisecond, halves away from zero.
    WebAnswer(bool ok, std::optional<Instant> updated, std::optional<JSONValue> value, std::optional<QString> error,
              bool stale, bool sample, std::optional<WebAnswerShape> shape, std::optional<QMap<QString, QString>> images);

    // A list value's elements; an object as one row; anything else no rows.
    QList<JSONValue> rows() const;

    friend bool operator==(const WebAnswer&, const WebAnswer&) = default;

    QJsonObject toJson() const;
    static Result<WebAnswer> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        using R = WebAnswer;
        // `updated` is a plain qint64, so its entry passes timestampKind to mark it as a moment
        // rather than a count.
        return payloadRecord(
            "WebAnswer", payloadField("ok", &R::ok, "This fetch got an answer."),
            payloadField("updated", &R::updated, timestampKind, "When the answer in `value` is from. Absent without one."),
            payloadField("value", &R::value,
                         "The answer as rows: a list of row objects, or (a one-row endpoint) one row. Absent without "
                         "an answer."),
            payloadField("error", &R::error,
                         "What went wrong, in plain words: this fetch failed (an older answer may still be in "
                         "`value`), or some of a fan-out's requests did."),
            payloadFlagWhenTrue("stale", &R::stale, "`value` is an older good answer, because this fetch failed."),
            payloadFlagWhenTrue("sample", &R::sample, "A made-up answer (previews only; never on a saved widget)."),
            payloadField("images", &R::images,
                         "The pictures fetched for the page (the request's `images`): a link in `value` → the "
                         "address of its copy on this computer. A link without one: draw a quiet placeholder."),
            payloadField("shape", &R::shape, "What the rows' fields are and mean."));
    }
};

struct WebData {
    // Keyed by the names under which WebRequestQuery::fromManifest stores its requests. A QMap
    // keeps its keys sorted, so the order in which answers are added affects neither equality nor
    // iteration.
    QMap<QString, WebAnswer> requests;

    friend bool operator==(const WebData&, const WebData&) = default;

    QJsonObject toJson() const;
    static Result<WebData> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("WebData",
                             payloadField("requests", &WebData::requests, "By the names the manifest gives them."));
    }
};

}  // namespace web
