/*
 * Reads and changes single entries of one JSON object in the defaults. Reading goes through the
 * store's value, so a launch argument can stand in for the whole record; writing looks at the file
 * alone.
 */
#include "platform/defaults/access_grants.h"

#include <QJsonObject>

std::optional<QString> AccessGrants::grant(const QString& kind) const {
    const std::optional<QJsonValue> record = store_.value(QString::fromLatin1(defaultsKey));
    if (!record || !record->isObject()) return std::nullopt;
    const QJsonValue state = record->toObject().value(kind);
    if (!state.isString()) return std::nullopt;
    return state.toString();
}

bool AccessGrants::setGrant(const QString& kind, const QString& state) const {
    const QString key = QString::fromLatin1(defaultsKey);
    return store_.update([&](QJsonObject& defaults) {
        // A missing record, or one that is not an object, becomes an empty object here and is
        // replaced.
        QJsonObject record = defaults.value(key).toObject();
        record.insert(kind, state);
        defaults.insert(key, record);
    });
}
