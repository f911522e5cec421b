/*
 * Builds the results of skipped and failed loads and writes a result as JSON. Both JSON forms go
 * through one helper, so they differ only in which payload supplies the fields.
 */
#include "WidgetDataKit/source_result.h"

namespace {

QJsonObject entry(const std::optional<AnyWidgetPayload>& payload, WidgetDataStatus status,
                  const std::optional<QString>& error) {
    QJsonObject object = payload ? payload->toJson() : QJsonObject();
    // Inserted after the payload's fields, so a payload key named "status" is replaced by the
    // result's own.
    object.insert(QStringLiteral("status"), rawValue(status));
    if (error) object.insert(QStringLiteral("error"), *error);
    return object;
}

}  // namespace

SourceResult SourceResult::skipped(QString key, WidgetDataStatus status) {
    SourceResult result;
    result.key = std::move(key);
    result.status = status;
    return result;
}

SourceResult SourceResult::failed(QString key, QString error) {
    SourceResult result;
    result.key = std::move(key);
    result.status = WidgetDataStatus::failed;
    result.error = std::move(error);
    return result;
}

QJsonObject SourceResult::json() const { return entry(payload, status, error); }

QJsonObject SourceResult::comparableJson() const { return entry(comparable, status, error); }
