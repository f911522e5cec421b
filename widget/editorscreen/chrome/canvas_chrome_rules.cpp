/*
 * Turns the model, the open panel and a ChromeState into answers about the canvas and the pieces
 * around it. Nothing is cached, so a caller asks again after a change. canvasInputs() gathers the
 * landing places, the footer and the upscale, and uses addingToRow() to decide whether a group or
 * list is marked. tapOutsideCanvas() is the one function here that changes the model.
 */
#include "widget/editorscreen/chrome/canvas_chrome_rules.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/pages/page_compiler.h"
#include "widget/render/bridge/draft_pictures.h"

namespace editorscreen {

namespace {

constexpr double kBannerFooter = 32;
constexpr double kUpscale = 1.4;

// The selection's containing group when a layer of kind group has that id.
std::optional<QString> containingGroupOfKindGroup(const VisualEditorModel& editor) {
    const std::optional<QString> id = editor.containingGroupID(editor.selection());
    if (!id)
        return std::nullopt;
    const std::optional<document::Layer> layer = document::layerWithID(*id, editor.document().layers);
    // A containing id can belong to a layer of another kind; nullopt then sends canvasInputs() on
    // to the list id.
    return layer && layer->kind == document::LayerKind::group ? id : std::nullopt;
}

}  // namespace

bool chromeGate(EditorLayout layout, const Panel& panel) {
    return layout == EditorLayout::split || isChromePanel(panel.kind);
}

bool modeSwitchShown(const VisualEditorModel& editor, EditorLayout layout, const Panel& panel) {
    return chromeGate(layout, panel) && editor.hasTaps() && !editor.coachStep();
}

bool addingToRow(const VisualEditorModel& editor, const Panel& panel) {
    // Null when the payload is no selection, so it is tested before the two calls that dereference
    // it.
    const editor::Selection* selection = panel.payloadAs<editor::Selection>();
    return panel.kind == Panel::Case::section && selection && editor.containingGroupID(*selection) &&
           editor.shownTab(*selection) == InspectorTab::addToRow;
}

canvas::CanvasInputs canvasInputs(const VisualEditorModel& editor, const Panel& panel, const ChromeState& state) {
    canvas::CanvasInputs inputs;
    // The toast half matches floatingToastShown(): on a short screen without a banner the toast
    // does not float, so it does not hide the meta either.
    inputs.metaHidden = state.bannerShown || (state.toastShown && !state.isShort);
    inputs.footer = state.bannerShown ? kBannerFooter : 0;
    if (panel.kind == Panel::Case::add)
        inputs.landing = editor.landingRect(document::LayerKind::text);
    if (panel.kind == Panel::Case::listSource)
        inputs.listLanding = editor.listLandingRect();
    if (addingToRow(editor, panel)) {
        // The group is tried first and the list is the fallback, so at most one of the two
        // landings is set.
        inputs.groupLanding = containingGroupOfKindGroup(editor);
        if (!inputs.groupLanding)
            inputs.rowLanding = editor.listLayerID(editor.selection());
    }
    inputs.upscale = kUpscale;
    return inputs;
}

void tapOutsideCanvas(VisualEditorModel& editor) {
    if (!editor.selection())
        editor.setPath({});
    else
        editor.select(std::nullopt, true);
}

bool weatherMarkShown(const VisualEditorModel& editor, bool bannerShown) {
    if (bannerShown || editor.sampleData())
        return false;
    // Without draft parts the needs are worked out with an empty set of contributors.
    const std::shared_ptr<DraftPageParts> parts = draftPageParts();
    const pages::PageContributors contributors = parts ? parts->contributors() : pages::PageContributors{};
    return pages::dataNeeds(editor.document(), contributors).sources.contains(QStringLiteral("weather"));
}

bool floatingToastShown(const ChromeState& state) {
    return state.toastShown && !state.isShort && !state.bannerShown;
}

}  // namespace editorscreen
