// A short stable key of a request: FNV-1a (64 bits, base 36) over its compact JSON with
// sorted keys and "/" unescaped; a value that cannot be written hashes no bytes.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

QString stableRequestKey(const QJsonValue& value);

// The key of named queries: an object from name to each query's JSON form.
template <typename Query>
QString stableRequestKey(const QMap<QString, Query>& queries) {
    QJsonObject object;
    for (auto entry = queries.cbegin(); entry != queries.cend(); ++entry) object.insert(entry.key(), entry->toJson());
    return stableRequestKey(QJsonValue(object));
}
