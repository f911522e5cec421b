// JSON form of photo sets, their filters and photo picks. A set is read tolerantly around a
// required, checked id; its filters are read key by key, so one unreadable filter is dropped
// alone instead of widening the set to every photo; picks and the filters' small records are
// read strictly.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/photo_set.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kPhotoSetIDSentence[] = "A photo set's id is letters and digits";

// `VisualWidgetDocument.PhotoSet.decode` / `.encode`: "filters" and "exclude" are written only
// when not empty, "picked" whenever present (an empty list too).
Result<PhotoSet> decodePhotoSet(const QJsonValue& value);
QJsonObject encodePhotoSet(const PhotoSet& set);

// Fails only when the value is not an object; a key of the wrong form is left unset.
Result<PhotoFilters> decodePhotoFilters(const QJsonValue& value);
QJsonObject encodePhotoFilters(const PhotoFilters& filters);

Result<Coordinate> decodeCoordinate(const QJsonValue& value);
QJsonObject encodeCoordinate(const Coordinate& coordinate);
Result<HourSpan> decodeHourSpan(const QJsonValue& value);
QJsonObject encodeHourSpan(const HourSpan& span);
Result<YearSpan> decodeYearSpan(const QJsonValue& value);
QJsonObject encodeYearSpan(const YearSpan& span);

Result<PhotoPick> decodePhotoPick(const QJsonValue& value);
QJsonObject encodePhotoPick(const PhotoPick& pick);

}  // namespace document
