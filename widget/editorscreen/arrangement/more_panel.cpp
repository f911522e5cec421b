// The More panel's tray, its Done and its reset.
#include "widget/editorscreen/arrangement/more_panel.h"

#include "widget/editor/edits/document_changes.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/controls/tray_row.h"
#include "widget/traykit/tray/editor_tray.h"

#include <QPointer>
#include <QVBoxLayout>

namespace editorscreen {

// Builds the More tray from the model and keeps it in step while the panel lives. A new name, or a
// base page that appears or goes, builds the whole tray again, while a changed switch only sets
// its row. The rows write straight to the model, and Done empties its route stack.
const QString resetAllEditsToast = QStringLiteral("All edits reset. Undo brings them back.");

void closeAllPanels(VisualEditorModel& editor) { editor.setPath({}); }

void resetAllEdits(VisualEditorModel& editor, const std::function<void(const QString&)>& say) {
    editor.edit(std::nullopt, editor::resetAllEditsChange());
    editor.select(std::nullopt, true);
    // An empty std::function throws when called, so a caller without a toast may pass none.
    if (say)
        say(resetAllEditsToast);
}

MorePanel::MorePanel(QSharedPointer<VisualEditorModel> editor, traykit::EditorTheme theme,
                     std::function<void(const QString&)> say, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), theme_(theme), say_(std::move(say)) {
    setObjectName(QStringLiteral("editor.more"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Runs before the signals are connected, so the tray and both switch rows exist when the first
    // change arrives.
    rebuild();
    VisualEditorModel* model = editor_.data();
    // The name is part of the tray's subtitle, which is handed over only when a tray is made.
    connect(model, &VisualEditorModel::nameChanged, this, &MorePanel::rebuild);
    connect(model, &VisualEditorModel::sampleDataChanged, this, [this] {
        if (sampleData_)
            sampleData_->setOn(editor_->sampleData());
    });
    connect(model, &VisualEditorModel::showGuidesChanged, this, [this] {
        if (guides_)
            guides_->setOn(editor_->showGuides());
    });
    connect(model, &VisualEditorModel::documentChanged, this, [this] {
        // Only the presence of a base matters here, since it picks the reset row's subtitle. An
        // edit that keeps the base leaves the tray alone; one that takes `hasBase_` from true to
        // false makes it again with "Back to a blank widget".
        if (hasBase_ != editor_->document().base.has_value())
            rebuild();
    });
}

QSize MorePanel::sizeHint() const { return tray_ ? tray_->sizeHint() : QWidget::sizeHint(); }

void MorePanel::rebuild() {
    VisualEditorModel* model = editor_.data();
    // The rows' closures hold the model weakly: they neither keep it alive nor touch it once it is
    // gone.
    const QPointer<VisualEditorModel> weak(model);
    const bool hasBase = model->document().base.has_value();
    hasBase_ = hasBase;

    auto* sampleData = new traykit::TraySwitchRow(
        {QStringLiteral("Sample data"), QStringLiteral("Preview with sample values instead of your own"), {}, {}},
        model->sampleData(), QStringLiteral("editor.sampleData"),
        [weak](bool on) {
            if (weak)
                weak->setSampleData(on);
        },
        theme_);
    auto* guides = new traykit::TraySwitchRow(
        {QStringLiteral("Guides"), QStringLiteral("Lines through the middle, and a margin inside the edges"), {}, {}},
        model->showGuides(), QStringLiteral("editor.guides"),
        [weak](bool on) {
            if (weak)
                weak->setShowGuides(on);
        },
        theme_);
    auto* reset = new traykit::TrayButtonRow(
        {QStringLiteral("Reset All Edits"),
         hasBase ? QStringLiteral("Back to the page as the AI made it") : QStringLiteral("Back to a blank widget"),
         QStringLiteral("arrow.counterclockwise"), {}},
        false, true, QStringLiteral("editor.resetAll"),
        [weak, say = say_] {
            // The closure has its own copy of `say`, so it doesn't reach back into the panel.
            if (weak)
                resetAllEdits(*weak, say);
        },
        theme_);

    traykit::EditorTrayInputs inputs;
    inputs.title = QStringLiteral("More");
    inputs.subtitle = QStringLiteral("for “") + model->name() + QStringLiteral("”");
    inputs.closeSymbol = QStringLiteral("checkmark");
    inputs.closeLabel = QStringLiteral("Done");
    inputs.id = QStringLiteral("more");
    inputs.fills = false;
    inputs.showsClose = true;
    inputs.close = [weak] {
        if (weak)
            closeAllPanels(*weak);
    };
    auto* tray = new traykit::EditorTray(std::move(inputs), {sampleData, guides, reset}, theme_, this);
    // The first run adds the tray; later runs put the new one in the old one's place. The old tray
    // is deleted on a later turn, because the change may come from a press on one of its own rows.
    if (tray_) {
        layout()->replaceWidget(tray_, tray);
        tray_->deleteLater();
    } else {
        layout()->addWidget(tray);
    }
    tray_ = tray;
    // From here on the switch signals set the new rows, not those of the tray just replaced.
    sampleData_ = sampleData;
    guides_ = guides;
    // `sizeHint` comes from the tray, so the layout around the panel has to be told to ask again.
    updateGeometry();
}

}  // namespace editorscreen
