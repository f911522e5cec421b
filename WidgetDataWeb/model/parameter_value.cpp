// Stored parameter values turned into typed values, checked against a parameter's limits and
// written as request text; and the percent-encoding of request texts.
#include "WidgetDataWeb/model/parameter.h"

#include "WidgetDataWeb/values/api_error.h"
#include "WidgetDataWeb/values/relative_date.h"
#include "platform/foundation/numbers.h"

#include <cmath>

namespace web {

namespace {

// 2^63: doubles from -2^63 up to but not including it convert to qint64 exactly.
constexpr double twoTo63 = 9223372036854775808.0;

// NaN fails both comparisons and gives false. The upper end is excluded because converting 2^63
// itself to qint64 is undefined.
bool fitsInteger(double whole) { return whole >= -twoTo63 && whole < twoTo63; }

// The scalar text of a boolean, number or text, trimmed; none for the rest.
std::optional<QString> trimmedScalar(const JSONValue& json) {
    auto text = json.scalarText();
    if (!text) return std::nullopt;
    return text->trimmed();
}

// A bound written as a whole number, truncated toward zero; a bound that no 64-bit integer holds
// is written as the platform prints the truncated double.
QString boundText(double bound) {
    // Both 2.9 and -2.9 lose their fraction, giving "2" and "-2"; -0.5 truncates to negative zero,
    // which the integer conversion prints as "0".
    const double whole = std::trunc(bound);
    if (std::isfinite(whole) && fitsInteger(whole)) return QString::number(qint64(whole));
    return platformNumberText(whole);
}

}  // namespace

// Converts by the declared type, not by the JSON's own kind, and gives none when the two do not
// fit. Limits are not looked at here; that is the work of Parameter::validate.
std::optional<ParameterValue> ParameterValue::from(const JSONValue& json, const ParameterType& type, Instant now,
                                                   const WidgetCalendar& calendar) {
    switch (type.kind()) {
    case ParameterType::Case::string:
    case ParameterType::Case::enumeration: {
        // A text of blanks only is empty after trimming and counts as no value. An enumeration's
        // text is not compared with its choices here.
        auto text = trimmedScalar(json);
        if (!text || text->isEmpty()) return std::nullopt;
        return string(std::move(*text));
    }
    case ParameterType::Case::integer:
        // Only integers and texts of digits: intValue would also take whole doubles.
        if (json.kind() == JSONValue::Case::integer || json.kind() == JSONValue::Case::string) {
            if (auto number = json.intValue()) return integer(*number);
        }
        return std::nullopt;
    case ParameterType::Case::number:
        if (json.kind() == JSONValue::Case::integer || json.kind() == JSONValue::Case::double_)
            return number(*json.doubleValue());
        // The text goes to readCNumber as it stands, without the trimming that string parameters
        // get.
        if (json.kind() == JSONValue::Case::string) {
            if (auto read = readCNumber(*json.scalarText())) return number(*read);
        }
        return std::nullopt;
    case ParameterType::Case::boolean:
        if (auto flag = json.boolValue()) return boolean(*flag);
        return std::nullopt;
    case ParameterType::Case::date: {
        // The day is resolved against `now` and the calendar at this point and kept as a string
        // value, so parameterText and validate treat it like any other text.
        const auto text = json.scalarText();
        if (!text) return std::nullopt;
        if (auto day = RelativeDate::resolve(*text, now, calendar)) return string(std::move(*day));
        return std::nullopt;
    }
    case ParameterType::Case::array: {
        // A lone value counts as a list of one, so 5 is read like [5]. The type must carry an
        // element type, since type.of() is dereferenced for each element.
        const JSONValue::Array elements = json.arrayValue().value_or(JSONValue::Array{json});
        QList<ParameterValue> converted;
        for (const JSONValue& element : elements) {
            // Elements that do not convert are dropped without failing the rest: for integers, [1,
            // true, 2] becomes [1, 2].
            if (auto one = from(element, *type.of(), now, calendar)) converted.append(std::move(*one));
        }
        // An empty list, or one whose elements all failed, is none, so an array made here has at
        // least one element.
        if (converted.isEmpty()) return std::nullopt;
        return array(std::move(converted));
    }
    }
    return std::nullopt;
}

QString ParameterValue::parameterText() const {
    switch (kind()) {
    case Case::string: return std::get<QString>(value);
    case Case::integer: return QString::number(std::get<qint64>(value));
    case Case::number: {
        const double number = std::get<double>(value);
        // Whole numbers are written without a fraction, so 3.0 gives "3". The finite test is
        // needed because infinity equals its own truncation, and the range test keeps the
        // conversion to qint64 defined for values such as 1e20.
        if (std::isfinite(number) && std::trunc(number) == number && fitsInteger(number))
            return QString::number(qint64(number));
        return platformNumberText(number);
    }
    case Case::boolean: return std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case Case::array: {
        QStringList texts;
        for (const ParameterValue& element : std::get<QList<ParameterValue>>(value))
            texts.append(element.parameterText());
        // Nested arrays flatten in the text: [[1, 2], 3] gives "1,2,3".
        return texts.join(QLatin1Char(','));
    }
    }
    return {};
}

// An array is judged by its count alone, an integer or number by its range; texts and booleans
// pass.
std::expected<void, APIError> Parameter::validate(const ParameterValue& value) const {
    double number = 0;
    switch (value.kind()) {
    case ParameterValue::Case::array:
        if (maximumCount && std::get<QList<ParameterValue>>(value.value).size() > *maximumCount)
            return std::unexpected(
                APIError::invalidValue(name, QStringLiteral("at most ") + QString::number(*maximumCount)));
        return {};
    case ParameterValue::Case::integer: number = double(std::get<qint64>(value.value)); break;
    case ParameterValue::Case::number: number = std::get<double>(value.value); break;
    default: return {};
    }
    // Both bounds are inclusive. The finite test has to be there because NaN compares false with
    // either bound and would otherwise pass.
    const bool passes = std::isfinite(number) && !(minimum && number < *minimum) && !(maximum && number > *maximum);
    if (passes) return {};
    // Only the bounds that are set are named: 1 and 10 give "a number from 1 to 10", a minimum of
    // 1 alone gives "a number from 1".
    QString expected = QStringLiteral("a number");
    if (minimum) expected += QStringLiteral(" from ") + boundText(*minimum);
    if (maximum) expected += QStringLiteral(" to ") + boundText(*maximum);
    return std::unexpected(APIError::invalidValue(name, expected));
}

// These are the unreserved characters of RFC 3986. The ranges are ASCII, so a letter such as "é"
// is not among them.
bool isUnreservedCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

// Works on UTF-8 bytes, so one character can give several escapes: "é" is C3 A9 and becomes
// "%C3%A9". A percent sign is escaped too, so encoding twice turns "%20" into "%2520"; encode a
// text once.
QString percentEncoded(const QString& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size());
    for (const char byte : text.toUtf8()) {
        // Plain char may be signed; without the cast a byte from 0x80 up could be negative and
        // index outside the hex table.
        const auto unit = static_cast<unsigned char>(byte);
        if (unit < 0x80 && isUnreservedCharacter(char16_t(unit))) {
            encoded.append(QLatin1Char(char(unit)));
        } else {
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(hex[unit >> 4]));
            encoded.append(QLatin1Char(hex[unit & 0xF]));
        }
    }
    return encoded;
}

}  // namespace web
