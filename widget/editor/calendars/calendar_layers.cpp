#include "widget/editor/calendars/calendar_layers.h"

#include "widget/editor/visual_editor_model.h"

namespace editor {
namespace {

CalendarLayers& installed() {
    static CalendarLayers layers;
    return layers;
}

}  // namespace

void installCalendarLayers(CalendarLayers layers) {
    installed() = std::move(layers);
}

}  // namespace editor

std::optional<QSizeF> VisualEditorModel::calendarPreferredSize(const document::CalendarSpec& calendar,
                                                               double areaWidth, double areaHeight) const {
    const auto& answer = editor::installed().preferredSize;
    return answer ? std::optional(answer(calendar, areaWidth, areaHeight)) : std::nullopt;
}

std::optional<double> VisualEditorModel::calendarOverlayY(const document::CalendarSpec& calendar, double height,
                                                          const QRectF& rect) const {
    const auto& answer = editor::installed().overlayY;
    return answer ? std::optional(answer(calendar, height, rect)) : std::nullopt;
}

bool VisualEditorModel::applyCalendarStyle(const QString& style, document::Layer& layer) {
    const auto& answer = editor::installed().applyStyle;
    if (answer)
        answer(style, layer);
    return bool(answer);
}

std::optional<double> VisualEditorModel::calendarWidthForHeight(const document::CalendarSpec& calendar,
                                                                const QSizeF& widget) {
    const auto& answer = editor::installed().widthForHeight;
    return answer ? std::optional(answer(calendar, widget)) : std::nullopt;
}
