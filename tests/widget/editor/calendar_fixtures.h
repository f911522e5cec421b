// The tests' own calendar layers: presets by key, a preferred size, an overlay at the bottom of
// its room, a width rule and an agenda that wraps the draft calendar in a group "AG".
#pragma once

#include "widget/document/model/calendar_spec.h"
#include "widget/editor/calendars/calendar_layers.h"
#include "widget/editor/visual_editor_model.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace calendar_fixtures {

// "classic" and "agenda" a month with its title, "week" a week, "countdown" a countdown,
// "monthCountdown" a month with a countdown beside it, "plain" a month without title.
inline void applyTestStyle(const QString& style, document::Layer& layer) {
    document::CalendarSpec spec = layer.calendar.value_or(document::CalendarSpec{});
    spec.show = document::CalendarShow::month;
    spec.beside = document::CalendarBeside::none;
    spec.title = document::CalendarTitle::month;
    if (style == QStringLiteral("week"))
        spec.show = document::CalendarShow::week;
    else if (style == QStringLiteral("countdown"))
        spec.show = document::CalendarShow::countdown;
    else if (style == QStringLiteral("monthCountdown"))
        spec.beside = document::CalendarBeside::countdown;
    else if (style == QStringLiteral("plain"))
        spec.title = document::CalendarTitle::none;
    layer.calendar = spec;
}

// A month wants 45 % of the width and the height less 20 points; a week is half as tall.
inline QSizeF preferredTestSize(const document::CalendarSpec& spec, double width, double height) {
    const double wanted = height - 20;
    return QSizeF(0.45 * width, spec.show == document::CalendarShow::week ? wanted / 2 : wanted);
}

inline double overlayAtBottom(const document::CalendarSpec&, double height, const QRectF& rect) {
    return rect.bottom() - height;
}

inline double widthForTest(const document::CalendarSpec& spec, const QSizeF& widget) {
    return (widget.height() - 40) * (spec.show == document::CalendarShow::week ? 2 : 1) + widget.width() / 100;
}

inline std::optional<editor::AgendaLayout> agendaForTest(const VisualEditorModel& model,
                                                         const document::Layer& calendar) {
    document::Layer group = document::makeLayer(document::LayerKind::group);
    group.id = QStringLiteral("AG");
    group.children = {calendar};
    editor::AgendaLayout laidOut{model.listDraft()->base.layers, group.id};
    laidOut.layers.append(group);
    return laidOut;
}

// Installs the answers for one test and takes them away after it.
class TestCalendars {
public:
    TestCalendars() {
        editor::installCalendarLayers({preferredTestSize, overlayAtBottom, applyTestStyle, widthForTest, agendaForTest});
    }
    ~TestCalendars() { editor::installCalendarLayers({}); }
    TestCalendars(const TestCalendars&) = delete;
    TestCalendars& operator=(const TestCalendars&) = delete;
};

}  // namespace calendar_fixtures
