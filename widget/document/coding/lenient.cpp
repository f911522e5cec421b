/*
 * Reads single values out of JSON in two manners. The lenient functions test the type and give
 * none for anything that does not fit, leaving the fallback to the caller. StrictObject builds on
 * the same type tests but records the first misfit as an error; after that its reads return
 * placeholders, so a reader can fetch all its fields in a row and check failed() once at the end.
 * The error builders at the top serve both the strict reads and the element readers at the bottom.
 */
#include "widget/document/coding/lenient.h"

#include "platform/foundation/json_values.h"

#include <QChar>
#include <QVariant>
#include <cmath>

namespace document::coding {

Error typeMismatch(const QString& key) {
    return Error::decoding(QStringLiteral("The value has the wrong type."), key);
}

Error keyNotFound(const QString& key) {
    return Error::decoding(QStringLiteral("A required value is missing."), key);
}

Error valueNotFound(const QString& key) {
    return Error::decoding(QStringLiteral("A required value is null."), key);
}

Error dataCorrupted(const QString& key, const QString& description) {
    return Error::decoding(description, key);
}

Result<QJsonObject> objectOf(const QJsonValue& value) {
    if (!value.isObject()) return failure(typeMismatch());
    return value.toObject();
}

// The type is tested first because QJsonValue::toString turns any other type into an empty string,
// which would pass for real text. Nothing is converted: the number 5 does not read as "5".
std::optional<QString> asText(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<double> asNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> asInteger(const QJsonValue& value) { return jsonInteger(value); }

std::optional<bool> asBool(const QJsonValue& value) {
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

// QJsonObject::value gives an undefined value for a missing key, which fails the type test just as
// null does, so no separate check for the key is needed here or in the three below.
std::optional<QString> decodeStringIfPresent(const QJsonObject& object, QStringView key) {
    return asText(object.value(key));
}

std::optional<double> decodeNumberIfPresent(const QJsonObject& object, QStringView key) {
    return asNumber(object.value(key));
}

std::optional<qint64> decodeIntegerIfPresent(const QJsonObject& object, QStringView key) {
    return asInteger(object.value(key));
}

std::optional<bool> decodeBoolIfPresent(const QJsonObject& object, QStringView key) {
    return asBool(object.value(key));
}

// ["a", 1, null, "b"] gives "a" and "b". An array without any texts gives an empty list, not none.
std::optional<QStringList> lenientTexts(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList texts;
    for (const QJsonValue& element : value.toArray())
        if (element.isString()) texts.append(element.toString());
    return texts;
}

std::optional<QMap<QString, QString>> lenientTextMap(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    QMap<QString, QString> map;
    // Held in a local so that begin and end belong to the same object; two calls of toObject would
    // give iterators into two temporaries.
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString()) map.insert(it.key(), it.value().toString());
    return map;
}

namespace {

// The tab needs its own test because Unicode counts it as a control character, not a space
// separator. Line breaks are control characters too, and so are not matched; the no-break space
// is.
bool isSpaceOrTab(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

}  // namespace

// Moves both ends inward and copies what lies between. For space, tab, "ab", space, line feed,
// start stops at 2 and end stays at 6, because the line feed blocks it, so the space before it
// stays too. A text of blanks only ends with start equal to end and gives an empty text.
QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start))) ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

QString StrictObject::unknownRawSentence() {
    return QStringLiteral("The value is not one of the known values.");
}

// Every strict read comes through here. Once the record has failed, the object is not looked at
// again. The value is returned even when this call fails, so callers must test failed() before
// using it. A null optional key comes back as null for the caller to sort out.
QJsonValue StrictObject::present(QStringView key, bool isRequired) {
    if (failed()) return QJsonValue(QJsonValue::Undefined);
    // object_ is a reference, so the object given to the constructor must outlive this reader.
    const QJsonValue value = object_.value(key);
    if (isRequired && value.isUndefined()) fail(keyNotFound(key.toString()));
    else if (isRequired && value.isNull()) fail(valueNotFound(key.toString()));
    return value;
}

// The empty text returned on failure is only a placeholder and looks like a stored empty text;
// failed() tells them apart. The other required reads do the same with 0 and false.
QString StrictObject::requiredText(QStringView key) {
    const QJsonValue value = present(key, true);
    if (failed()) return {};
    if (auto text = asText(value)) return *text;
    fail(typeMismatch(key.toString()));
    return {};
}

double StrictObject::requiredNumber(QStringView key) {
    const QJsonValue value = present(key, true);
    if (failed()) return 0;
    if (auto number = asNumber(value)) return *number;
    fail(typeMismatch(key.toString()));
    return 0;
}

qint64 StrictObject::requiredInteger(QStringView key) {
    const QJsonValue value = present(key, true);
    if (failed()) return 0;
    // A number such as 2.5 is present but not an integer, so it falls through to the type
    // mismatch.
    if (auto number = asInteger(value)) return *number;
    fail(typeMismatch(key.toString()));
    return 0;
}

bool StrictObject::requiredBool(QStringView key) {
    const QJsonValue value = present(key, true);
    if (failed()) return false;
    if (auto flag = asBool(value)) return *flag;
    fail(typeMismatch(key.toString()));
    return false;
}

// Absent and null give none without failing, but a value of the wrong form fails the record, where
// decodeStringIfPresent would just give none. The three below work alike.
std::optional<QString> StrictObject::optionalText(QStringView key) {
    const QJsonValue value = present(key, false);
    if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
    if (auto text = asText(value)) return text;
    fail(typeMismatch(key.toString()));
    return std::nullopt;
}

std::optional<double> StrictObject::optionalNumber(QStringView key) {
    const QJsonValue value = present(key, false);
    if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
    if (auto number = asNumber(value)) return number;
    fail(typeMismatch(key.toString()));
    return std::nullopt;
}

std::optional<qint64> StrictObject::optionalInteger(QStringView key) {
    const QJsonValue value = present(key, false);
    if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
    if (auto number = asInteger(value)) return number;
    fail(typeMismatch(key.toString()));
    return std::nullopt;
}

std::optional<bool> StrictObject::optionalBool(QStringView key) {
    const QJsonValue value = present(key, false);
    if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
    if (auto flag = asBool(value)) return flag;
    fail(typeMismatch(key.toString()));
    return std::nullopt;
}

// The error carries no key, since an element does not know its place; optionalList and optionalMap
// add the key and the index or entry name.
Result<QString> readText(const QJsonValue& value) {
    if (auto text = asText(value)) return *text;
    return failure(typeMismatch());
}

Result<qint64> readInteger(const QJsonValue& value) {
    if (auto number = asInteger(value)) return *number;
    return failure(typeMismatch());
}

Result<double> readNumber(const QJsonValue& value) {
    if (auto number = asNumber(value)) return *number;
    return failure(typeMismatch());
}

}  // namespace document::coding
