// What the editor asks of calendar layers: the size a calendar takes in an area and where an
// overlay sits over a drawn calendar. The calendar layers install the answers; until they do,
// each question has none and placement falls back to rules that need no calendar.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <QString>

#include <functional>

namespace document {
struct CalendarSpec;
struct Layer;
}

namespace editor {

struct CalendarLayers {
    // The width and height a calendar with the settings takes in an area of that many points.
    std::function<QSizeF(const document::CalendarSpec&, double areaWidth, double areaHeight)> preferredSize;
    // The y at which an overlay of the height goes over a calendar drawn in the rectangle.
    std::function<double(const document::CalendarSpec&, double height, const QRectF& rect)> overlayY;
    // Gives the layer the calendar or countdown style with that key.
    std::function<void(const QString& style, document::Layer&)> applyStyle;
    // The width in points of a calendar with the settings in a widget drawn that large.
    std::function<double(const document::CalendarSpec&, const QSizeF& widget)> widthForHeight;
};

// Installs the answers; an empty member leaves that question unanswered. Main thread only.
void installCalendarLayers(CalendarLayers layers);

}  // namespace editor
