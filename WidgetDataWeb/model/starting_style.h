// A ready-made look of one endpoint: the request values it sets and the answer fields its layer
// shows.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"
#include "widget/document/model/moment_style.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

class QJsonValue;
struct Schema;

namespace web {

using ::qHash;

// A plain record that carries its own coding table: payload() ties each member to its JSON key,
// and the coding macro in starting_style.cpp builds on that. The optional members tell "not set"
// apart from an empty text, zero or false, and equality keeps that difference.
struct StartingStyle {
    // The order is tied to rawTable below, which names the cases by position; insert or move a
    // case in both places together.
    enum class Kind { list, value, picture, article, fact, chart };

    QString id;
    QString title;
    QString summary;
    // The empty braces give the zero value, which is `list` as long as that case stays first.
    Kind kind{};
    QString endpoint;
    // filledHeading does not read this map; it fills placeholders from the map its caller passes,
    // so these values count there only if the caller includes them.
    QMap<QString, JSONValue> values;
    std::optional<QString> image;
    std::optional<QString> lead;
    std::optional<QString> titleField;
    std::optional<QString> detail;
    std::optional<QString> number;
    std::optional<QString> credit;
    // With "{city} today" and city set to "Oslo" the filled heading is "Oslo today". A name
    // without a value is replaced by nothing, and an array gives its first element.
    std::optional<QString> heading;
    // No range is enforced by this type: zero and negative counts are held as given, here and in
    // `decimals`.
    std::optional<qint64> rows;
    std::optional<QString> rowStyle;
    // Three states: unset, true and false. Testing the optional itself asks only whether it is
    // set, so read the value before treating it as a yes.
    std::optional<bool> symbol;
    std::optional<qint64> decimals;
    std::optional<bool> updated;
    std::optional<bool> change;
    std::optional<QString> color;
    std::optional<MomentStyle> moment;

    // The heading with each "{name}" replaced by the text of values[name]; none without a
    // heading. Inserted texts are never scanned again, so a value holding a placeholder ends.
    std::optional<QString> filledHeading(const QMap<QString, JSONValue>& parameterValues) const;

    friend bool operator==(const StartingStyle&, const StartingStyle&) = default;

    QJsonObject toJson() const;
    static Result<StartingStyle> fromJson(const QJsonValue& value);
    static const Schema& schema();

    // A new member needs an entry here as well. Without one the defaulted equality would still
    // compare it, but the coding would not know it, so a style could differ from its own copy
    // after being written and read back.
    static constexpr auto payload() {
        return payloadRecord(
            "StartingStyle", payloadField("id", &StartingStyle::id, "Identifier within the service."),
            payloadField("title", &StartingStyle::title, "The card's title."),
            payloadField("summary", &StartingStyle::summary, "One line under the title."),
            payloadField("kind", &StartingStyle::kind, "What the style makes."),
            payloadField("endpoint", &StartingStyle::endpoint, "Endpoint the style asks."),
            payloadField("values", &StartingStyle::values, "Parameter values by key."),
            payloadField("image", &StartingStyle::image, "Field of the picture."),
            payloadField("lead", &StartingStyle::lead, "Field at the head of each row."),
            payloadField("titleField", &StartingStyle::titleField, "Field of the title."),
            payloadField("detail", &StartingStyle::detail, "Field of the secondary line."),
            payloadField("number", &StartingStyle::number, "Field of the number."),
            payloadField("credit", &StartingStyle::credit, "Field of the credit line."),
            payloadField("heading", &StartingStyle::heading, "Heading with placeholders."),
            payloadField("rows", &StartingStyle::rows, "How many rows, bars or points."),
            payloadField("rowStyle", &StartingStyle::rowStyle, "How list rows are drawn."),
            payloadField("symbol", &StartingStyle::symbol, "Whether the number carries its symbol."),
            payloadField("decimals", &StartingStyle::decimals, "Decimals of the number."),
            payloadField("updated", &StartingStyle::updated, "Whether the update time is shown."),
            payloadField("change", &StartingStyle::change, "Whether the change is shown."),
            payloadField("color", &StartingStyle::color, "Field of a row's colour."),
            payloadField("moment", &StartingStyle::moment, "How a date or time is written."));
    }
};

// Entry n is the name of the case with value n, so `article`, value 3, is "article". The parameter
// is unnamed because only its type matters, in choosing this overload.
constexpr auto rawTable(StartingStyle::Kind) {
    return std::to_array<std::string_view>({"list", "value", "picture", "article", "fact", "chart"});
}

}  // namespace web
