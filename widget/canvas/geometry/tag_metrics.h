// Measuring name tags before they are drawn: the tag font (9 points, extra bold, the one that
// draws them), one line's width and the estimated size of a breadcrumb pill.
#pragma once

#include "widget/editor/visual_editor_model.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

namespace canvas {

using TagPart = VisualEditorModel::PathEntry;

QFont tagFont();
// The measured advance rounded up to a whole point, plus 1.
double tagTextWidth(const QString& text, const QFont& font);
// ascent + descent + leading rounded up.
double tagLineHeight(const QFont& font);
// The estimated (width, height) of a `TagPill` with these parts (a part's `list` is its
// "whole" flag).
QSizeF tagPillSize(const QList<TagPart>& parts, bool stacked);

}  // namespace canvas
