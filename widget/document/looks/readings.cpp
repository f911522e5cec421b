/*
 * Gives bindings and conditions a text key, converts readings to and from JSON, and decides
 * whether a condition holds for a reading. Condition keys are built on top of binding keys, so a
 * change in the binding key changes both. Text tests go through one shared normalization and
 * number tests through one comparison helper. The functions keep no state between calls.
 */
#include "widget/document/looks/readings.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/photo_coding.h"
#include "widget/document/coding/web_coding.h"

#include <QStringList>

#include <cmath>

namespace document {

namespace {

// Sorted keys, no spaces, "/" unescaped; the empty text when the value cannot be written.
QString compactJSON(const QJsonObject& object) {
    const Result<QByteArray> bytes = JsonWriter::compact(object);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// Trimmed at both ends (white space and line breaks) and lower-cased without a locale.
QString normalized(const QString& text) {
    // NFC makes an accented letter compare equal whether it is stored as one character or as a
    // letter with a combining mark.
    return nfc(text.trimmed()).toLower();
}

// The limit belongs to after and not to before: with x at 600, a value of 600 passes after and
// fails before. Tests that do not compare numbers give false.
bool numberTestHolds(ConditionTest test, double n, double x) {
    switch (test) {
    case ConditionTest::above: return n > x;
    case ConditionTest::below: return n < x;
    case ConditionTest::atLeast: return n >= x;
    case ConditionTest::atMost: return n <= x;
    case ConditionTest::before: return n < x;
    case ConditionTest::after: return n >= x;
    default: return false;
    }
}

}  // namespace

// The first six parts are written even when a value is absent, which keeps their places fixed. A
// binding to "time.time" with showUnit on and nothing else set gives "time.time|||1|0|". Zero
// decimals gives "0" and so differs from decimals not set.
QString Reading::key(const DataBinding& binding) {
    QStringList parts;
    parts << binding.field;
    parts << (binding.range ? rawValue(*binding.range) : QString());
    parts << (binding.scope == Scope::item ? QStringLiteral("item") : QString());
    parts << (binding.showUnit ? QStringLiteral("1") : QStringLiteral("0"));
    parts << (binding.showTime ? QStringLiteral("1") : QStringLiteral("0"));
    parts << (binding.decimals ? QString::number(*binding.decimals) : QString());
    if (binding.web)
        parts << compactJSON(encodeWebPick(*binding.web));
    if (binding.photo)
        parts << compactJSON(encodePhotoPick(*binding.photo));
    return parts.join(QLatin1Char('|'));
}

// Text and none are required, even for a reading without a value, and the first problem found is
// returned as the error.
Result<Reading> decodeReading(const QJsonValue& value) {
    Result<QJsonObject> object = coding::objectOf(value);
    if (!object)
        return failure(object.error());
    Reading reading;
    const QJsonValue text = object->value(QStringLiteral("text"));
    if (text.isUndefined())
        return failure(coding::keyNotFound(QStringLiteral("text")));
    if (!text.isString())
        return failure(coding::typeMismatch(QStringLiteral("text")));
    reading.text = text.toString();
    const QJsonValue none = object->value(QStringLiteral("none"));
    if (none.isUndefined())
        return failure(coding::keyNotFound(QStringLiteral("none")));
    if (!none.isBool())
        return failure(coding::typeMismatch(QStringLiteral("none")));
    reading.none = none.toBool();
    const QJsonValue number = object->value(QStringLiteral("number"));
    // A missing number and a null one both mean a reading without a number; another type is an
    // error, not ignored.
    if (!number.isUndefined() && !number.isNull()) {
        if (!number.isDouble())
            return failure(coding::typeMismatch(QStringLiteral("number")));
        reading.number = number.toDouble();
    }
    return reading;
}

QJsonObject encodeReading(const Reading& reading) {
    QJsonObject object;
    // The key is left out when there is no number, which decodeReading accepts.
    if (reading.number)
        object.insert(QStringLiteral("number"), *reading.number);
    object.insert(QStringLiteral("text"), reading.text);
    object.insert(QStringLiteral("none"), reading.none);
    return object;
}

// Days keep the order they have in the condition, so 0,6 and 6,0 give different keys. An absent
// value and an empty one give the same part.
QString pretendKey(const Condition& condition) {
    QStringList days;
    if (condition.days) {
        for (int day : *condition.days)
            days << QString::number(day);
    }
    return QStringList{Reading::key(condition.binding), rawValue(condition.test),
                       condition.number ? jsNumberText(*condition.number) : QString(),
                       condition.text.value_or(QString()), days.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

bool holds(const Condition& condition, const std::optional<Reading>& reading) {
    // Without a reading nothing holds, not even isNot or noValue. Those need a reading that is
    // marked as none.
    if (!reading)
        return false;
    switch (condition.test) {
    case ConditionTest::above:
    case ConditionTest::below:
    case ConditionTest::atLeast:
    case ConditionTest::atMost:
    case ConditionTest::before:
    case ConditionTest::after:
        if (!reading->number || !condition.number)
            return false;
        return numberTestHolds(condition.test, *reading->number, *condition.number);
    case ConditionTest::is:
        // A condition without text is compared as an empty text. For a given reading, isNot below
        // is the exact opposite of this test.
        return !reading->none && normalized(reading->text) == normalized(condition.text.value_or(QString()));
    case ConditionTest::isNot:
        return reading->none || normalized(reading->text) != normalized(condition.text.value_or(QString()));
    case ConditionTest::contains: {
        const QString wanted = normalized(condition.text.value_or(QString()));
        // An empty text is contained in every text, so without this check an unfilled condition
        // would hold for each reading that has a value.
        return !reading->none && !wanted.isEmpty() && normalized(reading->text).contains(wanted);
    }
    case ConditionTest::hasValue:
        return !reading->none;
    case ConditionTest::noValue:
        return reading->none;
    case ConditionTest::onDays: {
        if (!reading->number || !condition.days)
            return false;
        // The whole part, cut towards zero; no day for numbers a 64-bit integer cannot hold.
        const std::optional<qint64> day = int64FromDouble(std::trunc(*reading->number));
        // The number 6.9 counts as day 6. A number that does not fit is rejected here, before it
        // is compared with the wanted days.
        if (!day)
            return false;
        for (int wanted : *condition.days) {
            if (wanted == *day)
                return true;
        }
        return false;
    }
    }
    return false;
}

}  // namespace document
