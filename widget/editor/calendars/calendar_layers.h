// What the editor asks of calendar layers: the size a calendar takes in an area, where an
// overlay sits over a drawn calendar, the style presets, the width inside another layer and the
// agenda made from a draft calendar. The calendar layers install the answers; until they do,
// each question has none, placement falls back to rules that need no calendar and no calendar
// is added.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace document {
struct CalendarSpec;
}

namespace editor {

// The top-level layers an agenda made from the draft calendar leaves, and the agenda's id.
struct AgendaLayout {
    QList<document::Layer> layers;
    QString agenda;
};

struct CalendarLayers {
    // The width and height a calendar with the settings takes in an area of that many points.
    std::function<QSizeF(const document::CalendarSpec&, double areaWidth, double areaHeight)> preferredSize;
    // The y at which an overlay of the height goes over a calendar drawn in the rectangle.
    std::function<double(const document::CalendarSpec&, double height, const QRectF& rect)> overlayY;
    // Gives the layer the calendar or countdown style with that key.
    std::function<void(const QString& style, document::Layer&)> applyStyle;
    // The width in points of a calendar with the settings in a widget drawn that large.
    // Also the width of a calendar placed inside another layer (`calendarWidthForSize`).
    std::function<double(const document::CalendarSpec&, const QSizeF& widget)> widthForHeight;
    // The draft calendar (the model's open draft, new in it, drawn at least once) laid out as an
    // agenda inside the page of the size being edited; none leaves the draft as it is.
    std::function<std::optional<AgendaLayout>(const VisualEditorModel&, const document::Layer& calendar)>
        layoutAgenda;
};

// Installs the answers; an empty member leaves that question unanswered. Main thread only.
void installCalendarLayers(CalendarLayers layers);

}  // namespace editor
