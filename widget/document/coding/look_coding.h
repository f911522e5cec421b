// JSON form of looks, size looks, conditions and look changes with their list and calendar
// parts. The page script reads the same keys when it draws, so they are shared with it.
// Reading is forgiving in fixed ways: a look is refused only for its "when", a size look for
// its "sizes", a condition for its binding or test; everything else falls back key by key.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/look.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kLookWhenSentence[] = "A look needs a When this version can read";
inline constexpr char kSizeLookSentence[] = "A size look needs sizes";
inline constexpr char kConditionSentence[] = "Unknown test";

// `VisualWidgetDocument.Look.decode` / `.encode`: one unreadable condition refuses the look.
Result<Look> decodeLook(const QJsonValue& value);
QJsonObject encodeLook(const Look& look);

Result<SizeLook> decodeSizeLook(const QJsonValue& value);
QJsonObject encodeSizeLook(const SizeLook& sizeLook);

Result<Condition> decodeCondition(const QJsonValue& value);
QJsonObject encodeCondition(const Condition& condition);

// Fails only when the value is not an object; an empty calendar change and an empty chart
// change read as none.
Result<LookChange> decodeLookChange(const QJsonValue& value);
QJsonObject encodeLookChange(const LookChange& change);

Result<ListChange> decodeListChange(const QJsonValue& value);
QJsonObject encodeListChange(const ListChange& change);
Result<CalendarChange> decodeCalendarChange(const QJsonValue& value);
QJsonObject encodeCalendarChange(const CalendarChange& change);

}  // namespace document
