// What the user granted a data source: stored and coded as its raw text.
#pragma once

#include <QList>
#include <QString>
#include <optional>

enum class WidgetDataAuthorization { authorized, notDetermined, denied, restricted };

// Every case, in declaration order.
const QList<WidgetDataAuthorization>& allWidgetDataAuthorizations();

QString rawValue(WidgetDataAuthorization authorization);
// None for a text that names no case (exact, case-sensitive).
std::optional<WidgetDataAuthorization> widgetDataAuthorizationFromRawValue(const QString& text);
