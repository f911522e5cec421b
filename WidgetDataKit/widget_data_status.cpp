#include "WidgetDataKit/widget_data_status.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<WidgetDataStatus, const char*>, 5> kRawValues{{
    {WidgetDataStatus::ok, "ok"},
    {WidgetDataStatus::notDetermined, "notDetermined"},
    {WidgetDataStatus::denied, "denied"},
    {WidgetDataStatus::restricted, "restricted"},
    {WidgetDataStatus::failed, "failed"},
}};

}  // namespace

const QList<WidgetDataStatus>& allWidgetDataStatuses() {
    static const QList<WidgetDataStatus> all = [] {
        QList<WidgetDataStatus> cases;
        for (const auto& entry : kRawValues) cases.append(entry.first);
        return cases;
    }();
    return all;
}

QString rawValue(WidgetDataStatus status) {
    for (const auto& [value, raw] : kRawValues)
        if (value == status) return QLatin1String(raw);
    return {};
}

std::optional<WidgetDataStatus> widgetDataStatusFromRawValue(const QString& text) {
    for (const auto& [value, raw] : kRawValues)
        if (text == QLatin1String(raw)) return value;
    return std::nullopt;
}

WidgetDataStatus widgetDataStatus(WidgetDataAuthorization authorization) {
    switch (authorization) {
    case WidgetDataAuthorization::authorized: return WidgetDataStatus::ok;
    case WidgetDataAuthorization::notDetermined: return WidgetDataStatus::notDetermined;
    case WidgetDataAuthorization::denied: return WidgetDataStatus::denied;
    case WidgetDataAuthorization::restricted: return WidgetDataStatus::restricted;
    }
    return WidgetDataStatus::failed;
}

Result<WidgetDataStatus> decodeWidgetDataStatus(const QJsonValue& value) {
    if (const auto decoded = widgetDataStatusFromRawValue(value.toString()); value.isString() && decoded) return *decoded;
    return failure(Error::decoding(QStringLiteral("Unknown data status"), QString()));
}
