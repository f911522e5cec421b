// Compiled-in sample answers: JSON texts kept as Qt resources under ":/web/samples".
#pragma once

#include "widget/document/model/json_value.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace web {

// The bytes of the resource; empty when it is missing.
QByteArray compiledText(const QString& resource);
// The text read as JSON (a bare value allowed) after each "{name}" of `hosts` is replaced by
// its value, written as the inside of a JSON string; null when it does not read.
JSONValue compiledAnswer(const QByteArray& text, const QMap<QString, QString>& hosts = {});

}  // namespace web
