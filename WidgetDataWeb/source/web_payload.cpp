/*
 * Builds the web part of a page's data and reads rows back out of an answer. WebAnswerShape::from
 * joins a service's name and credit with an endpoint's shape completed from the fetched rows; a
 * WebAnswer then carries such a shape beside the value, its time and its status. The JSON coding
 * of the three records rests on the payload() lists in the header, not on code here.
 */
#include "WidgetDataWeb/source/web_payload.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/web_coding.h"
#include "platform/foundation/numbers.h"

namespace web {

WebAnswerShape::WebAnswerShape(QString service, QString credit, bool single, QString many, QString one,
                               std::optional<QString> title, std::optional<QString> number, std::optional<QString> date,
                               std::optional<QString> image, std::optional<QString> series, bool partsOfWhole,
                               std::optional<QString> empty, QList<AnswerField> fields)
    : service(std::move(service)), credit(std::move(credit)), single(single), many(std::move(many)), one(std::move(one)),
      title(std::move(title)), number(std::move(number)), date(std::move(date)), image(std::move(image)),
      series(std::move(series)), partsOfWhole(partsOfWhole), empty(std::move(empty)), fields(std::move(fields)) {}

WebAnswerShape WebAnswerShape::from(const Service& service, const AnswerShape& shape, bool fansOut,
                                    const QList<JSONValue>& rows) {
    const AnswerShape completed = rows.isEmpty() ? shape : shape.filledIn(rows);
    // The arguments go by position, and `title` to `series` are five neighbours of one type, so a
    // swapped pair would still compile.
    return WebAnswerShape(service.name, service.credit, fansOut ? false : completed.single, completed.many, completed.one,
                          completed.title, completed.number, completed.date, completed.image, completed.series,
                          completed.partsOfWhole, completed.empty, completed.fields);
}

std::optional<AnswerField> WebAnswerShape::field(const QString& key) const {
    for (const AnswerField& candidate : fields)
        if (candidate.key == key) return candidate;
    return std::nullopt;
}

WebAnswer::WebAnswer(bool ok, std::optional<Instant> updated, std::optional<JSONValue> value,
                     std::optional<QString> error, bool stale, bool sample, std::optional<WebAnswerShape> shape,
                     std::optional<QMap<QString, QString>> images)
    : ok(ok), value(std::move(value)), error(std::move(error)), stale(stale), sample(sample), shape(std::move(shape)),
      images(std::move(images)) {
    // The parameter hides the member, hence `this->`; without a time the member stays absent.
    // 0.0625 seconds become 62.5 and then 63.
    if (updated) this->updated = int64FromDouble(roundHalfAway(updated->secondsSince1970 * 1000.0));
}

QList<JSONValue> WebAnswer::rows() const {
    if (!value) return {};
    if (std::optional<JSONValue::Array> list = value->arrayValue()) return *list;
    // A one-row answer comes out as a list of one, so callers can loop over both forms alike.
    if (value->kind() == JSONValue::Case::object) return {*value};
    return {};
}

PAYLOAD_RECORD_CODING(WebAnswerShape)
PAYLOAD_RECORD_CODING(WebAnswer)
PAYLOAD_RECORD_CODING(WebData)

}  // namespace web
