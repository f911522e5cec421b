// The text forms of the picker targets and the photo routes' payloads, in the style of
// `selectionText`: the case name, then every value it carries in parentheses (texts quoted,
// nested values in their own text form, an absent text as `none`), so that two payloads of one
// type give the same text exactly when they are equal.
#pragma once

#include <QString>

namespace editor {

struct DataTarget;
struct SymbolTarget;
struct PlaceTarget;
struct PhotoTarget;
struct PhotoSetsStart;

QString targetText(const DataTarget& target);
QString targetText(const SymbolTarget& target);
QString targetText(const PlaceTarget& target);
QString targetText(const PhotoTarget& target);
QString startText(const PhotoSetsStart& start);

}  // namespace editor
