// What a binding reads at a moment, the two texts that name a reading and a whole condition
// (the page builds the same texts), and the test of a condition against a reading.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/look.h"
#include "widget/document/model/reading.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace document {

// "number" (left out when absent), "text" and "none"; reading needs "text" and "none".
Result<Reading> decodeReading(const QJsonValue& value);
QJsonObject encodeReading(const Reading& reading);

// `Condition.pretendKey`: reading key | test | number | text | days joined with ",". Numbers are
// printed as a page prints them, so the editor's key and the page's key are equal.
QString pretendKey(const Condition& condition);

// `Condition.holds`: no reading never holds, whatever the test.
bool holds(const Condition& condition, const std::optional<Reading>& reading);

}  // namespace document
