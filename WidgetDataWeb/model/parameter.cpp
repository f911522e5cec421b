// Parameter types with their labels, and the coding of parameter types, presets and parameters.
#include "WidgetDataWeb/model/parameter.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"

namespace web {

ParameterType ParameterType::enumeration(QStringList cases) {
    ParameterType type(Case::enumeration);
    type.cases_ = std::move(cases);
    return type;
}

ParameterType ParameterType::array(ParameterType of, ArrayStyle style) {
    ParameterType type(Case::array);
    // A type cannot hold itself by value, so the element sits behind a pointer. Copies of the
    // array type share it, which works because it is const.
    type.of_ = std::make_shared<const ParameterType>(std::move(of));
    type.style_ = style;
    return type;
}

QString ParameterType::label() const {
    switch (kind_) {
    case Case::string: return QStringLiteral("Text");
    case Case::integer: return QStringLiteral("Whole number");
    case Case::number: return QStringLiteral("Number");
    case Case::boolean: return QStringLiteral("Yes or no");
    case Case::date: return QStringLiteral("Date");
    case Case::enumeration: return cases_.join(QStringLiteral(", "));
    // The element labels itself first, so a list of lists of whole numbers reads "List of list of
    // whole number". An array type must have its element set, since the pointer is followed
    // unchecked here, in the comparison and in toJson.
    case Case::array: return QStringLiteral("List of ") + of_->label().toLower();
    }
    return {};
}

bool operator==(const ParameterType& a, const ParameterType& b) {
    if (a.kind_ != b.kind_) return false;
    // Only the members that matter to the kind are compared, and array elements by content, so two
    // separately built lists of dates with one style are equal.
    switch (a.kind_) {
    case ParameterType::Case::enumeration: return a.cases_ == b.cases_;
    case ParameterType::Case::array: return a.style_ == b.style_ && *a.of_ == *b.of_;
    default: return true;
    }
}

namespace {

// The order must match that of Case: toJson indexes this list by the kind, and fromJson turns the
// index found back into a kind. Swapping two names would store one type as another.
constexpr std::initializer_list<QStringView> typeCaseNames = {
    u"string", u"integer", u"number", u"boolean", u"date", u"enumeration", u"array"};

}  // namespace

QJsonObject ParameterType::toJson() const {
    const QString name = typeCaseNames.begin()[qsizetype(kind_)].toString();
    switch (kind_) {
    case Case::enumeration: return caseJson(name, {{QStringLiteral("cases"), QJsonArray::fromStringList(cases_)}});
    case Case::array:
        return caseJson(name, {{QStringLiteral("of"), of_->toJson()}, {QStringLiteral("style"), rawValue(style_)}});
    default: return caseJson(name);
    }
}

Result<ParameterType> ParameterType::fromJson(const QJsonValue& value) {
    auto member = readCaseObject(value, typeCaseNames);
    if (!member) return failure(member.error());
    const Case kind = Case(member->index);
    const QString name = typeCaseNames.begin()[member->index].toString();
    PayloadJsonReader reader(member->object);
    ParameterType type(kind);
    if (kind == Case::enumeration) {
        type.cases_ = reader.texts(QStringLiteral("cases"));
    } else if (kind == Case::array) {
        type.of_ = std::make_shared<const ParameterType>(reader.record<ParameterType>(QStringLiteral("of")));
        type.style_ = reader.value<ArrayStyle>(QStringLiteral("style"));
    }
    // The reads above are not checked one by one; the outcome is taken here, and an error is
    // placed under the case name so that its path follows the nesting of the JSON.
    auto read = reader.finish(std::move(type));
    if (!read) return failure(read.error().nestedUnder(name));
    return read;
}

const Schema& ParameterType::schema() {
    // The type nests itself through its element, so the schema is left open.
    static const Schema shared = Schema::any();
    return shared;
}

PAYLOAD_RECORD_CODING(ParameterPreset)
PAYLOAD_RECORD_CODING(Parameter)

}  // namespace web
