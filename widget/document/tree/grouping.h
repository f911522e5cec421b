// Edits that build new groups: the picked layers gathered into one group placed so that the
// widget looks the same, drawing objects gathered into a free-form group, and a list whose rows
// are laid out by slot turned into a list of arranged groups.
#pragma once

#include "widget/document/model/drawn.h"

#include <QString>
#include <QStringList>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// The picked layers (any order) in one new group with the given id, at the place of the first
// in tree order; its arrangement inferred from the drawn widget when one is given. Answers the
// group's id, or none, in which case the document is unchanged.
std::optional<QString> groupLayers(VisualWidgetDocument& document, const QStringList& ids, const QString& newID,
                                   const std::optional<Drawn>& drawn);
// Drawing objects under one parent (in tree order) in a new free-form drawing object over
// their union, each placed inside it in percent. None, unchanged, when they cannot be grouped.
std::optional<QString> groupDrawingObjects(VisualWidgetDocument& document, const QStringList& ids,
                                           const QString& newID, const Drawn& drawn);
// A list without an arrangement whose rows sit in slots becomes an arranged list whose rows
// are the same layers gathered into named groups. Answers whether the list changed.
bool listRowsAsGroups(VisualWidgetDocument& document, const QString& listID);

}  // namespace document
