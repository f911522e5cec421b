// The seams of the editor screen in an editor window: the screen library registers the screen
// (`VisualWidgetEditorView`) and the maker of its editor model; until then an editor window
// shows an empty view. The model is opaque here and held by shared pointer.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "widget/pages/widget_page.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class EditorHost;
class QWidget;

struct VisualWidgetEditorView {
    // What an editor window gives its screen.
    struct Inputs {
        EditorHost* model = nullptr;
        std::optional<WidgetPage> page;
        std::optional<QList<SpecialDay>> initialSpecialDays;
        // Called with each page the screen saved.
        std::function<void(const WidgetPage&)> onSave;
        QSharedPointer<QObject> editor;
    };

    using Make = std::function<QWidget*(Inputs inputs)>;
    // The editor model for a page (none for a new widget), its HTML and the sample-data switch.
    using MakeModel = std::function<QSharedPointer<QObject>(const std::optional<WidgetPage>& page,
                                                            const std::optional<QString>& html, bool sampleData)>;

    static void setMaker(Make make, MakeModel makeModel);
    // The registered screen, or none.
    static QWidget* make(Inputs inputs);
    static QSharedPointer<QObject> makeModel(const std::optional<WidgetPage>& page, const std::optional<QString>& html,
                                             bool sampleData);
};
