// The web additions to the payload record coding.
#include "WidgetDataWeb/values/web_coding.h"

#include <algorithm>
#include <optional>

namespace web {

// The key path starts empty; callers that know the position add it with nestedUnder as the error
// travels outwards.
Error wrongTypeError() { return Error::decoding(QStringLiteral("The value has the wrong type."), QString()); }

Error unknownRawTextError(const QString& text) {
    return Error::decoding(QStringLiteral("Cannot initialize from invalid String value %1").arg(text), QString());
}

Result<CaseMember> readCaseMember(const QJsonValue& json, std::initializer_list<QStringView> names) {
    if (!json.isObject()) return failure(wrongTypeError());
    const QJsonObject object = json.toObject();
    std::optional<CaseMember> found;
    qsizetype count = 0;
    qsizetype index = 0;
    for (QStringView name : names) {
        const auto member = object.constFind(name);
        if (member != object.constEnd()) {
            ++count;
            found = CaseMember{index, member.value()};
        }
        // Advances for absent names as well, so the index is a position in names, not a count of
        // matches. With names key, index, each, joined, an object holding just index gives 1.
        ++index;
    }
    // With both key and index present count is 2 and the read fails, although found already holds
    // the later one.
    if (count != 1)
        return failure(Error::decoding(QStringLiteral("Invalid number of keys found, expected one."), QString()));
    return *found;
}

Result<CaseObject> readCaseObject(const QJsonValue& json, std::initializer_list<QStringView> names) {
    auto member = readCaseMember(json, names);
    if (!member) return failure(member.error());
    if (!member->value.isObject())
        return failure(wrongTypeError().nestedUnder(names.begin()[member->index].toString()));
    return CaseObject{member->index, member->value.toObject()};
}

QJsonObject caseJson(const QString& name, QJsonObject members) { return QJsonObject{{name, members}}; }

}  // namespace web

// A QSet iterates in no defined order; sorting makes equal sets produce the same JSON.
QJsonValue PayloadValueCoding<QSet<qint64>>::write(const QSet<qint64>& values) {
    QList<qint64> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray array;
    for (qint64 value : sorted) array.append(value);
    return array;
}

// Repeated numbers collapse, so [2, 2, 5] reads as a set of two. One element of another kind fails
// the whole read, with its array position in the key path.
Result<QSet<qint64>> PayloadValueCoding<QSet<qint64>>::read(const QJsonValue& json) {
    if (!json.isArray()) return failure(web::wrongTypeError());
    const QJsonArray array = json.toArray();
    QSet<qint64> values;
    for (qsizetype index = 0; index < array.size(); ++index) {
        auto element = JSONValue::decode(array.at(index));
        if (!element || element->kind() != JSONValue::Case::integer)
            return failure(web::wrongTypeError().nestedUnder(QString::number(index)));
        values.insert(*element->intValue());
    }
    return values;
}
