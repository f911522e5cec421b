/*
 * Decides which layer a list selection's breadcrumb tag names and where the tag stands.
 * nameTagPlacement gathers the list's record, the row badges and the drawn obstacles, then tries
 * the left margin, an outline corner and a place outside the picture, in that order. The two place
 * functions return a shift from the standard position, not an absolute one, and nothing when the
 * tag does not fit. Once a layer is named and its outline known, some placement is always
 * returned, since the corner is the last resort.
 */
#include "widget/canvas/geometry/name_tag_placement.h"

#include "widget/canvas/geometry/list_marks.h"
#include "widget/canvas/geometry/list_resize_placement.h"
#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/geometry/row_badges.h"
#include "widget/canvas/geometry/tag_corners.h"
#include "widget/canvas/geometry/tag_metrics.h"
#include "widget/canvas/geometry/tag_obstacles.h"
#include "widget/editor/visual_editor_model.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

// The badges that a rectangle meets, each grown by 1.
QList<QRectF> badgesMet(const QRectF& rect, const QList<QRectF>& badges) {
    // The growth counts only for the test, so a badge less than 1 away is met, while the
    // rectangles returned keep their own size.
    QList<QRectF> met;
    for (const QRectF& badge : badges)
        if (badge.adjusted(-1, -1, 1, 1).intersects(rect)) met.append(badge);
    return met;
}

struct Named {
    QString id;
    QRectF rect;
};

// The layer the tag names and the rectangle it stands against.
std::optional<Named> named(const VisualEditorModel& editor, const QString& list,
                           const HTMLWidgetRenderer::ListFrame& record, const QRectF& listFrame, bool still) {
    // The selection is dereferenced unchecked, so call this only when there is one.
    const Selection& selection = *editor.selection();
    const bool isList = selection.isLayer() && selection.id == list;
    // A whole list is named against its full frame only at rest. During a drag or an unsettled
    // change it falls to the checks below and gets no tag, because `still` is false there too.
    if (isList && editor.isWholeList(selection) && still) return Named{list, listFrame};
    if (record.rows.isEmpty()) return std::nullopt;
    const QRectF first = boxRect(record.rows.first());
    if (isList) {
        if (!still || editor.previewEmptyLists().contains(list)) return std::nullopt;
        return Named{list, first};
    }
    if (isListEmptyState(editor, selection.id)) return std::nullopt;
    // Any other selected layer is measured against the first row's rectangle, not its own frame.
    return Named{selection.id, first};
}

}  // namespace

std::optional<ShiftedTag> leadingTagPlace(const QRectF& outline, QSizeF inlineSize, QSizeF stackedSize,
                                          const QList<QRectF>& badges, const PictureRooms& rooms,
                                          double drawnHeight) {
    // The 7 is the gap of 3 to the picture plus 4 left over at the outer side, so a tag 50 wide
    // needs 57 of room.
    const bool stacked = inlineSize.width() + 7 > rooms.left;
    const QSizeF size = stacked ? stackedSize : inlineSize;
    if (size.width() + 7 > rooms.left) return std::nullopt;
    const double standard = outline.center().y() - size.height() / 2;
    // The picture's left edge is x = 0, so the tag lies at negative x.
    QRectF tag(-size.width() - 3, standard, size.width(), size.height());
    if (const QList<QRectF> met = badgesMet(tag, badges); !met.isEmpty()) {
        // The tag rises above the topmost badge it meets, in one step. If it then meets another,
        // the margin is given up instead of searching further.
        double top = met.first().top();
        for (const QRectF& badge : met) top = std::min(top, badge.top());
        // The gap of 2 exceeds the growth of 1 in badgesMet, so the badges just cleared are not
        // met again.
        tag.moveTop(top - 2 - size.height());
        if (!badgesMet(tag, badges).isEmpty()) return std::nullopt;
    }
    // A raised tag must still reach down beside the outline, by 10 or half its height if that is
    // less: for an outline from 100 to 112 the tag's bottom must be at 106 or lower.
    if (tag.bottom() < outline.top() + std::min(outline.height() * 0.5, 10.0)) return std::nullopt;
    if (tag.top() < 2 - rooms.above || tag.bottom() > drawnHeight + rooms.below - 2) return std::nullopt;
    return ShiftedTag{TagPlace::leading, stacked, tag.top() - standard};
}

std::optional<ShiftedTag> outsideTagPlace(const QRectF& outline, QSizeF size, const QList<QRectF>& badges,
                                          const PictureRooms& rooms, double drawnHeight) {
    const auto allowed = [&](double y, double room) {
        // The 6 is the gap of 4 between tag and picture plus 2 left at the far side.
        return room >= size.height() + 6 &&
               badgesMet(QRectF(outline.left() + 8, y, size.width(), size.height()), badges).isEmpty();
    };
    const double aboveY = -4 - size.height();
    const double belowY = drawnHeight + 4;
    const bool above = allowed(aboveY, rooms.above);
    const bool below = allowed(belowY, rooms.below);
    const auto distance = [&](double y) { return std::abs(y + size.height() / 2 - outline.center().y()); };
    // The shift is measured from the tag's usual top, 9 above the outline. For a tag 14 high and
    // an outline top at 30, it is -18 - 21 = -39.
    if (above && (!below || distance(aboveY) <= distance(belowY)))
        return ShiftedTag{TagPlace::topLeading, false, aboveY - (outline.top() - 9)};
    // Below, bottom edges are compared instead, the usual one being 9 under the outline.
    if (below) return ShiftedTag{TagPlace::bottomLeading, false, (belowY + size.height()) - (outline.bottom() + 9)};
    return std::nullopt;
}

std::optional<NameTagPlacement> nameTagPlacement(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                                 const std::optional<Settled>& settled, double scale,
                                                 const PictureRooms& rooms) {
    const std::optional<QString> list = editor.listLayerID(editor.selection());
    if (!list) return std::nullopt;
    if (editor.listDraft() && editor.listDraft()->id == *list) return std::nullopt;
    const std::optional<HTMLWidgetRenderer::ListFrame> record = editor.previewListFrame(*list);
    const std::optional<QRectF> listFrame = editor.previewFrame(Selection::layer(*list));
    if (!record || !listFrame) return std::nullopt;
    const std::optional<Named> name = named(editor, *list, *record, *listFrame, !drag && !settled);
    if (!name) return std::nullopt;

    const QRectF outline = scaledOutset(name->rect, scale, 3);
    const QSizeF points = editor.preview() ? editor.preview()->points : QSizeF();
    const double drawnHeight = points.height() * scale;
    const bool sideBySide = editor.listEntryWord(*list) == u"column";
    const QList<QRectF> rows = rowRects(*record);
    QList<QRectF> badges;
    // Counting starts at the second row, so the first row's badge never pushes the tag; the
    // obstacle loop further down skips the first row in the same way.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (const auto badge = rowBadgePlacement(rowPartRects(*record, i), sideBySide, rows[i], points, scale, rooms))
            badges.append(badge->rect());
    }

    const QList<VisualEditorModel::PathEntry> parts = editor.layerPath(name->id);
    const QSizeF inlineSize = tagPillSize(parts, false);
    // The outline is already grown by 3, so this admits a rectangle whose scaled left edge is
    // below 15.
    if (outline.left() < 12) {
        if (const auto leading =
                leadingTagPlace(outline, inlineSize, tagPillSize(parts, true), badges, rooms, drawnHeight))
            return NameTagPlacement{name->id, outline, leading->place, leading->stacked, leading->dy};
    }

    QList<QRectF> obstacles;
    for (qsizetype i = 1; i < rows.size(); ++i) obstacles.append(scaledOutset(rows[i], scale, 0));
    // Parts of every row count, the first included, so the tag avoids the first row's content
    // though not its empty space.
    for (const auto& part : record->parts) obstacles.append(scaledOutset(partRect(part), scale, 0));
    // The list itself is named as left out here, its rows and parts having been added from the
    // record above.
    obstacles.append(tagObstacles(editor, {*list}, scale));
    const TagPlace corner = cornerTagPlace(outline, inlineSize.width(), handlePoints(editor, drag, settled, scale),
                                           obstacles, tagBounds(rooms, drawnHeight));
    // cornerTagPlace gives a corner even if it is covered, so the result is tested again. When no
    // outside place is allowed either, the covered corner is kept.
    if (coversObstacle(cornerTagRect(outline, corner, inlineSize.width()), obstacles)) {
        if (const auto outside = outsideTagPlace(outline, inlineSize, badges, rooms, drawnHeight))
            return NameTagPlacement{name->id, outline, outside->place, false, outside->dy};
    }
    return NameTagPlacement{name->id, outline, corner, false, 0};
}

}  // namespace canvas
