#include "WidgetDataKit/widget_data_authorization.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<WidgetDataAuthorization, const char*>, 4> kRawValues{{
    {WidgetDataAuthorization::authorized, "authorized"},
    {WidgetDataAuthorization::notDetermined, "notDetermined"},
    {WidgetDataAuthorization::denied, "denied"},
    {WidgetDataAuthorization::restricted, "restricted"},
}};

}  // namespace

const QList<WidgetDataAuthorization>& allWidgetDataAuthorizations() {
    static const QList<WidgetDataAuthorization> all = [] {
        QList<WidgetDataAuthorization> cases;
        for (const auto& entry : kRawValues) cases.append(entry.first);
        return cases;
    }();
    return all;
}

QString rawValue(WidgetDataAuthorization authorization) {
    for (const auto& [value, raw] : kRawValues)
        if (value == authorization) return QLatin1String(raw);
    return {};
}

std::optional<WidgetDataAuthorization> widgetDataAuthorizationFromRawValue(const QString& text) {
    for (const auto& [value, raw] : kRawValues)
        if (text == QLatin1String(raw)) return value;
    return std::nullopt;
}

Result<WidgetDataAuthorization> decodeWidgetDataAuthorization(const QJsonValue& value) {
    if (const auto decoded = widgetDataAuthorizationFromRawValue(value.toString()); value.isString() && decoded) return *decoded;
    return failure(Error::decoding(QStringLiteral("Unknown access state"), QString()));
}
