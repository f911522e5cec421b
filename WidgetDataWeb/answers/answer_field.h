// One field of an answer's rows: where its value sits, what people call it, what kind of value
// it holds and how a widget shows it by default. Pages get these inside W.data.web.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/moment_style.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

class QJsonValue;
struct Schema;

namespace web {

using ::qHash;

enum class AnswerFieldKind { number, rate, money, percent, year, date, time, text, currency, flag, link, image, bool_, color, list };

constexpr auto rawTable(AnswerFieldKind) {
    return std::to_array<std::string_view>({"number", "rate", "money", "percent", "year", "date", "time", "text",
                                            "currency", "flag", "link", "image", "bool", "color", "list"});
}

// number, rate, money, percent and year.
bool isNumeric(AnswerFieldKind kind);
// Every kind but image, color and list.
bool isTextual(AnswerFieldKind kind);
// date and time.
bool isDateOrTime(AnswerFieldKind kind);

struct AnswerField {
    QString key;
    QString name;
    AnswerFieldKind kind = AnswerFieldKind::text;
    std::optional<QString> unit;
    std::optional<QString> prefix;
    std::optional<QString> unitFrom;
    std::optional<QString> flippedUnitFrom;
    std::optional<QString> symbolFrom;
    std::optional<QString> flippedSymbolFrom;
    std::optional<qint64> decimals;
    std::optional<bool> seconds;
    std::optional<bool> ago;
    std::optional<MomentStyle> moment;
    std::optional<bool> inferred;

    // Where fields are listed and told apart, two fields with one key are one entry.
    const QString& id() const { return key; }

    // All fourteen members; `inferred` takes part.
    friend bool operator==(const AnswerField&, const AnswerField&) = default;

    QJsonObject toJson() const;
    static Result<AnswerField> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "WebAnswerField", payloadField("key", &AnswerField::key, "The field's key in a row."),
            payloadField("name", &AnswerField::name, "Its name, in people's words: \"Rate\", \"Currency name\"."),
            payloadField("kind", &AnswerField::kind, "What it holds: how to format it, what can be tested or charted."),
            payloadField("unit", &AnswerField::unit, "A fixed unit after the number."),
            payloadField("prefix", &AnswerField::prefix,
                         "Words before the number, as the service writes it: \"M \" for a magnitude (\"M 5.7\")."),
            payloadField("unitFrom", &AnswerField::unitFrom, "The row field that names its unit (\"quote\": 0.89 EUR)."),
            payloadField("flippedUnitFrom", &AnswerField::flippedUnitFrom, "The unit's field once flipped (1 ÷ rate)."),
            payloadField("symbolFrom", &AnswerField::symbolFrom, "The row field with the unit's symbol (€)."),
            payloadField("flippedSymbolFrom", &AnswerField::flippedSymbolFrom, "The symbol's field once flipped."),
            payloadField("decimals", &AnswerField::decimals,
                         "Decimals by default; absent: the kind's own (rates: 4 significant digits, money: 2)."),
            payloadField("seconds", &AnswerField::seconds, "A `time` that's seconds since 1970, not milliseconds."),
            payloadField("ago", &AnswerField::ago,
                         "A `time` shown as how long ago (\"12 min ago\"): for things that just happened."),
            payloadField("moment", &AnswerField::moment,
                         "How a `time` shows by default, where its time alone isn't the point (a race's start as a "
                         "countdown)."),
            payloadField("inferred", &AnswerField::inferred,
                         "Not named by the catalog: named from its key and kinded from its values."));
    }
};

}  // namespace web
