// JSON form of the document's settings: what anyone may change later without the editor.
// A setting needs an id of letters and digits and a known kind; its targets are read one by
// one and kept only when they suit the kind.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/setting.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kSettingIDSentence[] = "A setting needs an id of letters and digits";

// `VisualWidgetDocument.Setting.decode` / `.encode`: "targets" is written also when empty.
Result<Setting> decodeSetting(const QJsonValue& value);
QJsonObject encodeSetting(const Setting& setting);

Result<Setting::Target> decodeSettingTarget(const QJsonValue& value);
QJsonObject encodeSettingTarget(const Setting::Target& target);
Result<Setting::Gallery> decodeSettingGallery(const QJsonValue& value);
QJsonObject encodeSettingGallery(const Setting::Gallery& gallery);

}  // namespace document
