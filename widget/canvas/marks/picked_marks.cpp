/*
 * Draws the mark of a picked layer and builds its label. Both take the same index from 0 and add
 * 1, so the number on the badge matches the one in the text.
 */
#include "widget/canvas/marks/picked_marks.h"

#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/marks/dashed_stroke.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

namespace canvas {

using traykit::EditorTheme;

QFont pickedBadgeFont() { return traykit::withTabularDigits(traykit::systemFont(10, QFont::ExtraBold)); }

// The order matters: the wash and dashes come first so that the badge covers the frame where they
// overlap, and the number goes on last. Index 0 shows "1".
void paintPickedMark(QPainter& painter, const QRectF& frame, int index) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::roundedPath(frame, 7), EditorTheme::accentPinkAt(0.08));
    strokeDashedInside(painter, frame, 7, 2, 5, 3, QBrush(EditorTheme::accentGradient()));
    const QRectF badge = pickedBadgeBox(frame);
    QPainterPath circle;
    circle.addEllipse(badge);
    painter.fillPath(circle, QBrush(EditorTheme::accentGradient()));
    traykit::strokeInside(painter, badge, -1, 1.5, QBrush(Qt::white));
    painter.setPen(Qt::white);
    painter.setFont(pickedBadgeFont());
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, QString::number(index + 1));
    painter.restore();
}

// The layer is looked up in the document at each call, so the label follows its current state.
QString pickedMarkLabel(const VisualEditorModel& editor, int index, const QString& id) {
    const std::optional<document::Layer> layer = document::layerWithID(id, editor.document().layers);
    const QString title = layer ? VisualEditorModel::displayWord(*layer) : QStringLiteral("Layer");
    // The title goes in last, so a percent sign with a digit inside a layer's name is not taken
    // for a placeholder.
    return QStringLiteral("Picked %1: %2").arg(index + 1).arg(title);
}

}  // namespace canvas
