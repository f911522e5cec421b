// The coding of a service's key scheme and words.
#include "WidgetDataWeb/model/service_parts.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"

namespace web {

namespace {

// The order must follow ServiceAuth::Case, because toJson and fromJson go between a case and its
// name by position.
constexpr std::initializer_list<QStringView> authCaseNames = {u"apiKeyHeader", u"apiKeyQuery", u"none"};

}  // namespace

QJsonObject ServiceAuth::toJson() const {
    const QString caseName = authCaseNames.begin()[qsizetype(kind)].toString();
    QJsonObject members;
    // Members that the case does not use are left out even if set, so a case of none writes an
    // empty object.
    if (kind != Case::none) members.insert(QStringLiteral("name"), name);
    if (kind == Case::apiKeyHeader) putOptional(members, QStringLiteral("valuePrefix"), valuePrefix);
    return caseJson(caseName, members);
}

Result<ServiceAuth> ServiceAuth::fromJson(const QJsonValue& value) {
    auto member = readCaseMember(value, authCaseNames);
    if (!member) return failure(member.error());
    const Case kind = Case(member->index);
    // "none" is read whatever it holds.
    if (kind == Case::none) return ServiceAuth::none();
    const QString caseName = authCaseNames.begin()[member->index].toString();
    if (!member->value.isObject()) return failure(wrongTypeError().nestedUnder(caseName));
    PayloadJsonReader reader(member->value);
    // The reads hand back plain values; whether they succeeded is learned from finish, whose error
    // is then placed under the case name.
    ServiceAuth auth{kind, reader.text(QStringLiteral("name")), std::nullopt};
    if (kind == Case::apiKeyHeader) auth.valuePrefix = reader.optionalText(QStringLiteral("valuePrefix"));
    auto read = reader.finish(std::move(auth));
    if (!read) return failure(read.error().nestedUnder(caseName));
    return read;
}

const Schema& ServiceAuth::schema() {
    // The schema places no constraint on the value, so the shape is checked in fromJson alone. The
    // static is built once, which keeps the returned reference valid.
    static const Schema shared = Schema::any();
    return shared;
}

PAYLOAD_RECORD_CODING(ServiceWords)

}  // namespace web
