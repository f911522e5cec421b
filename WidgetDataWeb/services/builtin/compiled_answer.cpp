/*
 * Loads JSON texts from Qt resources, fills in their host placeholders and parses them, turning
 * failures into empty bytes or null.
 */
#include "WidgetDataWeb/services/builtin/compiled_answer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace web {

namespace {

// The text as it sits between the quotes of a JSON string.
QByteArray jsonStringInside(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the leading [" and the trailing "], so a"b, written as ["a\"b"], leaves a\"b.
    return array.mid(2, array.size() - 4);
}

}  // namespace

QByteArray compiledText(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

JSONValue compiledAnswer(const QByteArray& text, const QMap<QString, QString>& hosts) {
    QByteArray filled = text;
    // Replaces before parsing, so values must already be escaped.
    for (auto host = hosts.cbegin(); host != hosts.cend(); ++host)
        filled.replace("{" + host.key().toUtf8() + "}", jsonStringInside(host.value()));
    Result<JSONValue> read = JSONValue::fromData(filled);
    return read ? std::move(*read) : JSONValue();
}

}  // namespace web
