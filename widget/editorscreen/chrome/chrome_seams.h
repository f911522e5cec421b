// What the canvas chrome asks of pieces that later owners bring, each under its owner's name.
// Until an owner installs its member, the chrome treats the piece as absent: no mode switch, no
// page strip, no looks or assets counted, no photo picker, no drawing or special days sheet, a
// look never counted as on, no when sentence and no recording phrase.
#pragma once

#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"
#include "widget/document/model/tap.h"
#include "widget/editor/editor_values.h"
#include "widget/editor/photo_routes.h"

#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class VisualEditorModel;
struct SpecialDaysSheet;

namespace editorscreen {

// `VisualEditorModel.LookState` without its rows' counts: the banner asks only whether it is on.
enum class LookStateCase { rows, on, outranked, off };

struct ChromeSeams {
    // Taps and pages trays: `VisualModeSwitch` and `VisualPageStrip`, made with the model.
    std::function<QWidget*(QSharedPointer<VisualEditorModel>, QWidget* parent)> modeSwitch;
    std::function<QWidget*(QSharedPointer<VisualEditorModel>, QWidget* parent)> pageStrip;

    // Looks overview: `countLooks`; taps and lit looks: `countPageLooks`.
    std::function<qint64(const VisualEditorModel&)> countLooks;
    std::function<qint64(const VisualEditorModel&)> countPageLooks;
    // Add tray and assets: the number of entries of `assets`.
    std::function<qint64(const VisualEditorModel&)> assetsCount;

    // Looks in the editor: `lookState` of a data look on a selection.
    std::function<LookStateCase(const VisualEditorModel&, const document::Look&, const editor::Selection&)> lookState;
    // Adding and lists: `enclosingListSpec`, the list settings the selection is worded for.
    std::function<std::optional<document::ListSpec>(const VisualEditorModel&, const editor::Selection&)>
        enclosingListSpec;
    // Look conditions: `whenSentence` of a look's conditions, worded for the list when given.
    std::function<QString(const QList<document::Condition>&, const std::optional<document::ListSpec>&)> whenSentence;
    // Tap recording: `recordingTitle` ("after “Button” is tapped").
    std::function<QString(const VisualEditorModel&, const document::TapTrigger&)> recordingTitle;

    // The photo library: `PhotoPickerDialog`, single pick, opened window-modal over the window;
    // `picked` gets the chosen item's identifier, `closed` runs however it closes.
    std::function<void(QWidget* window, std::function<void(QString item)> picked, std::function<void()> closed)>
        photoPicker;
    // Pictures: `importPickedPhoto`, placing the item where the model's `photoTarget` says.
    std::function<void(QSharedPointer<VisualEditorModel>, QString item)> importPickedPhoto;

    // AI drawings: `VisualAIDrawingView` for the target.
    std::function<QWidget*(QSharedPointer<VisualEditorModel>, const editor::PhotoTarget&, QWidget* parent)>
        drawingView;
    // Special days: `SpecialDaysView` opened at the sheet's start with its Done button; a day it
    // adds goes to the sheet's calendar layer; `done` closes the sheet.
    std::function<QWidget*(QSharedPointer<VisualEditorModel>, const SpecialDaysSheet&, std::function<void()> done,
                           QWidget* parent)>
        specialDaysView;
};

// The one set; owners fill their members at start-up, tests set and reset them. Main thread only.
ChromeSeams& chromeSeams();

}  // namespace editorscreen
