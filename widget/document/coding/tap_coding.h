// JSON form of taps, tap looks and the editor's tap state. A tap needs a known kind and a tap
// look needs what switches it on; everything else in them falls back on its own. The editor's
// tap state is read strictly.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/tap.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kTapSentence[] = "Unknown tap";
inline constexpr char kTapLookSentence[] = "A tap look needs what switches it on";

// `VisualWidgetDocument.Tap.decode` / `.encode`.
Result<Tap> decodeTap(const QJsonValue& value);
QJsonObject encodeTap(const Tap& tap);

// With "by" present, "container" and "page" are not read. "placements" is written only when
// it has entries; one unreadable entry leaves the map empty.
Result<TapLook> decodeTapLook(const QJsonValue& value);
QJsonObject encodeTapLook(const TapLook& tapLook);

Result<EditorTap> decodeEditorTap(const QJsonValue& value);
QJsonObject encodeEditorTap(const EditorTap& editorTap);

}  // namespace document
