/*
 * Holds one JSON value as a tagged union and converts it to and from Qt's JSON types and to text.
 * Values come in through decode, which reports failures with their place, or fromAny, which turns
 * what it cannot name into null; both recurse through arrays and objects. toJson is the way back,
 * and the pretty and compact texts are written from its result. Number handling is shared:
 * fromFloating decides whether a double is stored as an integer, and the accessors decide what
 * each kind can be read as.
 */
#include "widget/document/model/json_value.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"
#include "widget/document/model/value_compare.h"

#include <QJsonArray>
#include <QJsonObject>

#include <bit>
#include <cmath>

namespace {

// Equal to the integer nearest to it, halves away from zero; never NaN.
bool isWhole(double value) {
    // The finite test is needed because an infinity equals its own rounding.
    return std::isfinite(value) && std::round(value) == value;
}

QString writtenText(const JSONValue& value, bool pretty) {
    JsonWriter::Options options;
    options.pretty = pretty;
    const auto written = JsonWriter::write(value.toJson(), options);
    // A failed write gives an empty text, so callers cannot tell it from a text that is empty.
    return written ? QString::fromUtf8(*written) : QString();
}

}  // namespace

JSONValue JSONValue::object(std::initializer_list<std::pair<QString, JSONValue>> members) {
    Object result;
    for (const auto& [key, member] : members) {
        // Checked only in builds with assertions; elsewhere the repeated key reaches insert like
        // any other.
        Q_ASSERT_X(!result.contains(key), "JSONValue::object", "repeated key");
        result.insert(key, member);
    }
    return JSONValue(std::move(result));
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements) {
    return JSONValue(Array(elements));
}

JSONValue::Case JSONValue::kind() const {
    // The cast holds only while the enumerators of Case stand in the same order as the
    // alternatives of value_. Reordering one means reordering the other.
    return static_cast<Case>(value_.index());
}

// Returns a copy, so changing it does not change this value. Any other kind gives none.
std::optional<JSONValue::Array> JSONValue::arrayValue() const {
    if (const auto* elements = std::get_if<Array>(&value_))
        return *elements;
    return std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::objectValue() const {
    if (const auto* members = std::get_if<Object>(&value_))
        return *members;
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const {
    if (const auto* flag = std::get_if<bool>(&value_))
        return *flag;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const {
    // An integer beyond 2^53 may be rounded here; intValue gives it exactly.
    if (const auto* integer = std::get_if<qint64>(&value_))
        return double(*integer);
    if (const auto* number = std::get_if<double>(&value_))
        return *number;
    return std::nullopt;
}

// Wider than the other accessors: the double 3.0 gives 3, the text "12" gives 12, and 3.5, a
// boolean or null gives none.
std::optional<qint64> JSONValue::intValue() const {
    if (const auto* integer = std::get_if<qint64>(&value_))
        return *integer;
    if (const auto* number = std::get_if<double>(&value_))
        return isWhole(*number) ? int64FromDouble(*number) : std::nullopt;
    if (const auto* text = std::get_if<QString>(&value_))
        return decimalInteger(*text);
    return std::nullopt;
}

// The text of a single value. Arrays, objects and null have none, which keeps them apart from an
// empty string.
std::optional<QString> JSONValue::scalarText() const {
    switch (kind()) {
    case Case::bool_:
        return std::get<bool>(value_) ? QStringLiteral("true") : QStringLiteral("false");
    case Case::integer:
        return QString::number(std::get<qint64>(value_));
    case Case::double_:
        return platformNumberText(std::get<double>(value_));
    case Case::string:
        return std::get<QString>(value_);
    case Case::array:
    case Case::object:
    case Case::null:
        break;
    }
    return std::nullopt;
}

QString JSONValue::displayText() const {
    switch (kind()) {
    case Case::double_: {
        const double number = std::get<double>(value_);
        // A whole double is shown as an integer, so 2.0 reads "2". When int64FromDouble gives
        // nothing, the general number text is used.
        if (isWhole(number)) {
            if (const auto integer = int64FromDouble(number))
                return QString::number(*integer);
        }
        return platformNumberText(number);
    }
    case Case::null:
        return QString();
    case Case::array:
    case Case::object:
        return prettyText();
    default:
        // Only booleans, integers and strings get here, and scalarText has a text for each of
        // them, so the dereference holds. A new kind must keep that true or get its own case.
        return *scalarText();
    }
}

QString JSONValue::prettyText() const {
    return writtenText(*this, true);
}

QString JSONValue::compactText() const {
    return writtenText(*this, false);
}

// Reads an optional sign and ASCII digits and nothing else: "+5" gives 5, while " 5", "5.0" and
// "1e3" give none.
std::optional<qint64> JSONValue::decimalInteger(QStringView text) {
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        index = 1;
    }
    // Catches the empty text and a sign standing alone.
    if (index == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    qint64 amount = 0;
    for (; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The bound is tested before the multiplication, so the step below cannot overflow. For a
        // digit of 8 it is -922337203685477580, for 9 it is one nearer to zero, which ends the
        // range exactly at -9223372036854775808.
        if (amount < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        amount = amount * 10 - digit;
    }
    if (negative)
        return amount;
    // Without a minus sign the most negative amount stands for 9223372036854775808, which does not
    // fit.
    if (amount == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -amount;
}

JSONValue JSONValue::fromFloating(double number) {
    // Below 1e15 a double holds whole numbers exactly, so the cast loses no digits: 5.0 becomes
    // the integer 5, while 2.5 and 1e15 stay doubles. Negative zero becomes the integer 0.
    if (isWhole(number) && std::fabs(number) < 1e15)
        return JSONValue(qint64(number));
    return JSONValue(number);
}

// Never fails: an undefined node becomes null, where decode reports an error.
JSONValue JSONValue::fromAny(const QJsonValue& node) {
    switch (node.type()) {
    case QJsonValue::String:
        return JSONValue(node.toString());
    case QJsonValue::Bool:
        return JSONValue(node.toBool());
    case QJsonValue::Double: {
        // Qt keeps whole numbers as integers whether or not the text had a fraction, so only
        // integers that no double holds exactly count as stored integers; the rest follow the
        // rule for floating numbers.
        if (jsonValueIsInteger(node)) {
            const qint64 integer = node.toInteger();
            constexpr qint64 exactLimit = qint64(1) << 53;
            // 9007199254740993, one past the limit, stays an integer. 2000000000000000 is within
            // it, goes through fromFloating and becomes a double, being above 1e15.
            if (integer > exactLimit || integer < -exactLimit)
                return JSONValue(integer);
        }
        return fromFloating(node.toDouble());
    }
    case QJsonValue::Array: {
        Array elements;
        const QJsonArray array = node.toArray();
        elements.reserve(array.size());
        for (const QJsonValue& element : array)
            elements.append(fromAny(element));
        return JSONValue(std::move(elements));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject object = node.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert(it.key(), fromAny(it.value()));
        return JSONValue(std::move(members));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return JSONValue();
}

Result<JSONValue> JSONValue::decode(const QJsonValue& node) {
    switch (node.type()) {
    case QJsonValue::Null:
        return JSONValue();
    case QJsonValue::Bool:
        return JSONValue(node.toBool());
    case QJsonValue::Double:
        // Unlike fromAny, this applies no limits of its own: whatever counts as an integer is
        // stored as one, whatever its size.
        if (jsonValueIsInteger(node))
            return JSONValue(node.toInteger());
        return JSONValue(node.toDouble());
    case QJsonValue::String:
        return JSONValue(node.toString());
    case QJsonValue::Array: {
        Array elements;
        const QJsonArray array = node.toArray();
        elements.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            auto element = decode(array.at(index));
            if (!element)
                return failure(element.error().nestedUnder(QString::number(index)));
            elements.append(std::move(*element));
        }
        return JSONValue(std::move(elements));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject object = node.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            auto member = decode(it.value());
            if (!member)
                return failure(member.error().nestedUnder(it.key()));
            members.insert(it.key(), std::move(*member));
        }
        return JSONValue(std::move(members));
    }
    case QJsonValue::Undefined:
        break;
    }
    return failure(Error::decoding(QStringLiteral("Unrecognised JSON value"), QString()));
}

// Rebuilds the tree node by node. Integers and doubles are handed over in their own types, so an
// integer is not rounded through a double on the way.
QJsonValue JSONValue::toJson() const {
    switch (kind()) {
    case Case::bool_:
        return QJsonValue(std::get<bool>(value_));
    case Case::integer:
        return QJsonValue(std::get<qint64>(value_));
    case Case::double_:
        return QJsonValue(std::get<double>(value_));
    case Case::string:
        return QJsonValue(std::get<QString>(value_));
    case Case::array: {
        QJsonArray array;
        for (const JSONValue& element : std::get<Array>(value_))
            array.append(element.toJson());
        return array;
    }
    case Case::object: {
        QJsonObject object;
        const Object& members = std::get<Object>(value_);
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            object.insert(it.key(), it.value().toJson());
        return object;
    }
    case Case::null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    // Kinds are compared first, so the integer 1 and the double 1.0 differ. It also makes the
    // std::get calls on b below valid.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Case::bool_:
        return std::get<bool>(a.value_) == std::get<bool>(b.value_);
    case JSONValue::Case::integer:
        return std::get<qint64>(a.value_) == std::get<qint64>(b.value_);
    case JSONValue::Case::double_:
        return std::get<double>(a.value_) == std::get<double>(b.value_);
    case JSONValue::Case::string:
        return textEquals(std::get<QString>(a.value_), std::get<QString>(b.value_));
    case JSONValue::Case::array:
        return valueEquals(std::get<JSONValue::Array>(a.value_), std::get<JSONValue::Array>(b.value_));
    case JSONValue::Case::object:
        return valueEquals(std::get<JSONValue::Object>(a.value_), std::get<JSONValue::Object>(b.value_));
    case JSONValue::Case::null:
        return true;
    }
    return false;
}

// Equal values must hash alike, so a change to how operator== compares a kind has to be matched
// here.
size_t qHash(const JSONValue& value, size_t seed) {
    ValueHasher hasher(seed);
    switch (value.kind()) {
    case JSONValue::Case::null:
        // Each kind starts with its own number, so that false, the integer 0 and null do not feed
        // the hasher the same input.
        hasher.combine(0);
        break;
    case JSONValue::Case::bool_:
        hasher.combine(1).combine(std::get<bool>(value.value_) ? 1 : 0);
        break;
    case JSONValue::Case::integer:
        hasher.combine(2).combine(qHash(std::get<qint64>(value.value_)));
        break;
    case JSONValue::Case::double_:
        hasher.combine(3).add(std::get<double>(value.value_));
        break;
    case JSONValue::Case::string:
        hasher.combine(4).add(std::get<QString>(value.value_));
        break;
    case JSONValue::Case::array:
        hasher.combine(5).add(std::get<JSONValue::Array>(value.value_));
        break;
    case JSONValue::Case::object:
        hasher.combine(6).add(std::get<JSONValue::Object>(value.value_));
        break;
    }
    return hasher.result();
}
