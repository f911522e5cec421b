// How one load of a data source went: the "status" of every entry of the page data.
#pragma once

#include "WidgetDataKit/widget_data_authorization.h"

#include <QList>
#include <QString>
#include <optional>

enum class WidgetDataStatus { ok, notDetermined, denied, restricted, failed };

// Every case, in declaration order.
const QList<WidgetDataStatus>& allWidgetDataStatuses();

QString rawValue(WidgetDataStatus status);
// None for a text that names no case (exact, case-sensitive: "FAILED" names none).
std::optional<WidgetDataStatus> widgetDataStatusFromRawValue(const QString& text);

// Case for case: authorized gives ok, the other three the status of the same name.
WidgetDataStatus widgetDataStatus(WidgetDataAuthorization authorization);
