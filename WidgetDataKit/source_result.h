// One source's outcome for one draw: its status, the error that made it fail, the payload with
// its comparable form, and the instants at which a page showing it must be drawn again.
#pragma once

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/widget_data_status.h"
#include "platform/foundation/instant.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct SourceResult {
    QString key;
    WidgetDataStatus status = WidgetDataStatus::ok;
    // The failure's sentence; present only when the status is failed.
    std::optional<QString> error;
    // Absent when the load was skipped or failed.
    std::optional<AnyWidgetPayload> payload;
    // Absent exactly when the payload is.
    std::optional<AnyWidgetPayload> comparable;
    QList<Instant> moments;

    // A load that did not run for lack of access.
    static SourceResult skipped(QString key, WidgetDataStatus status);
    // A load that failed: no payload, no moments.
    static SourceResult failed(QString key, QString error);

    // The entry of W.data: the payload's own fields, "status" and, when present, "error".
    QJsonObject json() const;
    // The same entry written from the comparable form.
    QJsonObject comparableJson() const;
};
