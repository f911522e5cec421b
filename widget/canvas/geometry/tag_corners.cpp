/*
 * Chooses the corner of an outline that carries its name tag. cornerTagPlace builds a candidate
 * rectangle for each corner in the order of kCorners and tests it against the handles, the
 * vertical bounds and the obstacles. The outline, handles, obstacles and bounds must share one
 * coordinate system, with y counted from the picture's top edge.
 */
#include "widget/canvas/geometry/tag_corners.h"

namespace canvas {

namespace {

constexpr TagPlace kCorners[] = {TagPlace::topLeading, TagPlace::topTrailing, TagPlace::bottomLeading,
                                 TagPlace::bottomTrailing};

// A handle point within 9 points of the rectangle.
bool nearHandle(const QRectF& rect, const QList<QPointF>& handles) {
    // A tag starts 8 points in from its corner, so a handle lying on that same corner is inside
    // the grown rectangle and rules the place out.
    const QRectF grown = rect.adjusted(-9, -9, 9, 9);
    for (const QPointF& point : handles)
        if (grown.contains(point)) return true;
    return false;
}

bool withinBounds(const QRectF& rect, TagBounds bounds) {
    return rect.top() >= bounds.top && rect.bottom() <= bounds.bottom;
}

}  // namespace

QRectF cornerTagRect(const QRectF& outline, TagPlace place, double width) {
    const double leadingX = outline.left() + 8;
    const double trailingX = outline.right() - 8 - width;
    // The 14-point tag straddles the edge: for an outline from 20 to 100 it spans 11 to 25 at the
    // top and 95 to 109 at the bottom.
    const double topY = outline.top() - 9;
    const double bottomY = outline.bottom() - 5;
    switch (place) {
    case TagPlace::topTrailing:
        return {trailingX, topY, width, kCornerTagHeight};
    case TagPlace::bottomLeading:
        return {leadingX, bottomY, width, kCornerTagHeight};
    case TagPlace::bottomTrailing:
        return {trailingX, bottomY, width, kCornerTagHeight};
    case TagPlace::topLeading:
    case TagPlace::leading:
        break;
    }
    return {leadingX, topY, width, kCornerTagHeight};
}

TagBounds tagBounds(const PictureRooms& rooms, double drawnHeight) {
    // With 30 points of room above, 20 below and a picture 200 high, a tag may reach from -28 to
    // 218.
    return {2 - rooms.above, drawnHeight + rooms.below - 2};
}

bool coversObstacle(const QRectF& rect, const QList<QRectF>& obstacles) {
    for (const QRectF& obstacle : obstacles) {
        const QRectF shrunk = obstacle.adjusted(1, 1, -1, -1);
        // An obstacle 2 points or less across covers nothing once shrunk.
        if (shrunk.width() > 0 && shrunk.height() > 0 && shrunk.intersects(rect)) return true;
    }
    return false;
}

TagPlace cornerTagPlace(const QRectF& outline, double width, const QList<QPointF>& handles,
                        const QList<QRectF>& obstacles, TagBounds bounds) {
    // The second pass gives up only the obstacle test; handles and bounds still count. If it finds
    // no corner either, top-leading is returned without meeting any of the tests.
    for (const bool withObstacles : {true, false}) {
        for (const TagPlace place : kCorners) {
            const QRectF rect = cornerTagRect(outline, place, width);
            if (nearHandle(rect, handles) || !withinBounds(rect, bounds)) continue;
            if (withObstacles && coversObstacle(rect, obstacles)) continue;
            return place;
        }
    }
    return TagPlace::topLeading;
}

}  // namespace canvas
