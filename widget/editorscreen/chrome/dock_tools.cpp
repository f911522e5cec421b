/*
 * Builds the list of dock tools from the model's state at the moment of the call. With no
 * selection it gives the widget-level tools and their counts; with one it gives a tool for each
 * inspector tab. Styles, counts and whether a press opens or closes a panel are fixed while
 * building, so the list has to be built again when these change. The actions keep only a weak link
 * to the model and do nothing once it is gone.
 */
#include "widget/editorscreen/chrome/dock_tools.h"

#include "widget/document/queries/tappable_layers.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/chrome_seams.h"

namespace editorscreen {

namespace {

using editor::Route;
using editor::Selection;
using Style = traykit::DockTool::Style;

// Zero gives no text, so a tool with nothing to count carries no value.
std::optional<QString> countText(qint64 count) {
    return count != 0 ? std::optional(QString::number(count)) : std::nullopt;
}

qint64 seamCount(const std::function<qint64(const VisualEditorModel&)>& count, const VisualEditorModel& editor) {
    // A seam nobody has set counts as 0; calling an empty std::function would throw.
    return count ? count(editor) : 0;
}

// Opens the route, or closes every panel when its panel is the one open.
std::function<void()> toggle(const QSharedPointer<VisualEditorModel>& editor, const Panel& open, const Panel& panel,
                             const Route& route) {
    // Settled now and copied into the action: a later change of panel does not alter what this
    // action does.
    const bool isOpen = open == panel;
    return [weak = editor.toWeakRef(), isOpen, route] {
        // An empty path closes every panel, and a path of one route replaces whatever was open.
        if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
            model->setPath(isOpen ? QList<Route>{} : QList<Route>{route});
    };
}

Style onWhen(bool on) { return on ? Style::on : Style::plain; }

// The split arrangement has Background in the second place where the other has Layers. The web and
// page tools come and go with the document and the edited page, so positions after Settings are
// not fixed.
QList<Tool> widgetTools(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, EditorLayout layout) {
    const VisualEditorModel& model = *editor;
    const VisualWidgetDocument& document = model.document();
    const bool split = layout == EditorLayout::split;
    const Panel photoSetsList{Panel::Case::photoSets, editor::PhotoSetsStart::list()};
    QList<Tool> tools;
    // Add lights up as on only in the split arrangement with its panel open; otherwise it stays
    // primary, even while that panel shows.
    tools.append({"editor.add", "Add", "plus", split && panel.kind == Panel::Case::add ? Style::on : Style::primary,
                  {}, {}, {}, toggle(editor, panel, Panel::Case::add, Route::Case::addLayer)});
    if (split) {
        tools.append({"editor.background", "Background", "square.fill.on.square", Style::plain, {}, {}, {},
                      [weak = editor.toWeakRef()] {
                          const QSharedPointer<VisualEditorModel> target = weak.toStrongRef();
                          if (!target)
                              return;
                          // The tab is set before the selection. EditorReactions moves the tab
                          // from more to content when the selection changes, and with background
                          // already set it leaves the tab alone.
                          if (target->inspectorTab() != InspectorTab::background)
                              target->setInspectorTab(InspectorTab::background);
                          target->select(Selection::background(), true);
                      }});
    } else {
        // This action does not toggle: it sets the path to layers whatever is open.
        tools.append({"editor.layers", "Layers", "square.3.layers.3d", onWhen(panel.kind == Panel::Case::layers), {},
                      {}, {}, [weak = editor.toWeakRef()] {
                          if (const QSharedPointer<VisualEditorModel> target = weak.toStrongRef())
                              target->setPath({Route::Case::layers});
                      }});
    }
    tools.append({"editor.taps", "Taps", "hand.tap", onWhen(panel.kind == Panel::Case::taps),
                  countText(document::tappableLayers(document).size()), {}, {},
                  toggle(editor, panel, Panel::Case::taps, Route::Case::taps)});
    // Both seams add up to one number, so 1 and 2 show as "3". The test for at least 1 also keeps
    // out a negative sum, which countText would print.
    const qint64 looks = seamCount(chromeSeams().countLooks, model) + seamCount(chromeSeams().countPageLooks, model);
    tools.append({"editor.looks", "Looks", "arrow.triangle.branch", onWhen(panel.kind == Panel::Case::looks),
                  looks >= 1 ? countText(looks) : std::nullopt, {}, {},
                  toggle(editor, panel, Panel::Case::looks, Route::Case::looks)});
    tools.append({"editor.assets", "Assets", "photo.stack", onWhen(panel.kind == Panel::Case::assets),
                  countText(seamCount(chromeSeams().assetsCount, model)), {}, {},
                  toggle(editor, panel, Panel::Case::assets, Route::Case::assets)});
    // The panel is compared together with its list start, not by kind alone, and the toggle is
    // given the same value. Style and action therefore agree on what counts as open.
    tools.append({"editor.photoSets", "Photo sets", "photo.stack.fill", onWhen(panel == photoSetsList),
                  countText(document.photoSets.size()), {}, {},
                  toggle(editor, panel, photoSetsList, Route::photoSets(editor::PhotoSetsStart::list()))});
    tools.append({"editor.settings", "Settings", "slider.horizontal.3", onWhen(panel.kind == Panel::Case::settings),
                  countText(document.settings.size()), {}, {},
                  toggle(editor, panel, Panel::Case::settings, Route::Case::settings)});
    // The tool exists only when there is a request, so its number is at least 1 and needs no check
    // for zero.
    if (!document.webRequests.isEmpty())
        tools.append({"editor.web", "Web data", "globe", onWhen(panel.kind == Panel::Case::web),
                      QString::number(document.webRequests.size()), {}, {},
                      toggle(editor, panel, Panel::Case::web, Route::Case::web)});
    if (model.editingPage())
        tools.append({"editor.page", "Page", "rectangle.on.rectangle", onWhen(panel.kind == Panel::Case::page), {}, {},
                      {}, toggle(editor, panel, Panel::Case::page, Route::Case::page)});
    // "On" appears when either guides or sample data is switched on; it does not tell which.
    tools.append({"editor.more", "More", "ellipsis", onWhen(panel.kind == Panel::Case::more),
                  model.showGuides() || model.sampleData() ? std::optional<QString>(QStringLiteral("On")) : std::nullopt,
                  {}, {}, toggle(editor, panel, Panel::Case::more, Route::Case::more)});
    return tools;
}

// Adds up the looks of whatever is selected: a layer with 2 looks, 1 size look and 1 tap look
// gives 4. An element has only the first two kinds counted, and the background or a layer no
// longer in the document gives 0.
qint64 looksCount(const VisualEditorModel& editor, const Selection& selection) {
    switch (selection.kind) {
    case Selection::Case::layer:
        if (const std::optional<document::Layer> layer = document::layerWithID(selection.id, editor.document().layers))
            return layer->looks.size() + layer->sizeLooks.size() + layer->tapLooks.size();
        return 0;
    case Selection::Case::element: {
        const document::ElementEdit edit = editor.elementEdit(selection.id);
        return edit.looks.size() + edit.sizeLooks.size();
    }
    case Selection::Case::background:
        break;
    }
    return 0;
}

bool isEmptyListOrGroup(const VisualEditorModel& editor, const Selection& selection) {
    if (!selection.isLayer())
        return false;
    const std::optional<document::Layer> layer = document::layerWithID(selection.id, editor.document().layers);
    if (!layer || !document::isListOrGroup(*layer))
        return false;
    // A list keeps its content in rows and a group in children, so each is tested by its own
    // field.
    return layer->kind == document::LayerKind::list ? layer->rows.isEmpty() : layer->children.isEmpty();
}

QList<Tool> tabTools(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, const Selection& selection) {
    const VisualEditorModel& model = *editor;
    QList<InspectorTab> tabs = model.inspectorTabs(selection);
    // More is added here, after the tabs the model gives for the selection, so it is the last
    // tool.
    tabs.append(InspectorTab::more);
    const InspectorTab shown = model.shownTab(selection);
    const Selection* sectionFor = panel.payloadAs<Selection>();
    // A section panel opened for another selection must not light a tool, so its payload has to
    // match as well as its kind. The pointer is tested first, as the panel may carry no selection.
    const bool openHere = panel.kind == Panel::Case::section && sectionFor && *sectionFor == selection;
    const std::optional<document::Layer> layer =
        selection.isLayer() ? document::layerWithID(selection.id, model.document().layers) : std::nullopt;
    QList<Tool> tools;
    for (const InspectorTab tab : tabs) {
        Tool tool;
        // The looks tool has an id of its own, outside the "dock." pattern that the other tabs
        // follow.
        tool.id = tab == InspectorTab::looks ? QStringLiteral("tab.looks") : QStringLiteral("dock.") + rawValue(tab);
        tool.title = model.tabTitle(tab, selection);
        tool.symbol = model.tabSymbol(tab, selection);
        // The open tab is tested first, so an empty list whose adding tab is open shows on rather
        // than primary.
        if (openHere && tab == shown)
            tool.style = Style::on;
        else if (tab == InspectorTab::addToRow && isEmptyListOrGroup(model, selection))
            tool.style = Style::primary;
        if (tab == InspectorTab::looks) {
            const qint64 count = looksCount(model, selection);
            // One look gives "1 look" with badge 1, three give "3 looks" with badge 3. With none,
            // both value and badge stay unset.
            if (count >= 1) {
                tool.value = count == 1 ? QStringLiteral("1 look") : QString::number(count) + QStringLiteral(" looks");
                tool.badge = int(count);
            }
        }
        // The layer is empty for elements and the background, so the sentence and checkmark appear
        // just for layers that have a tap.
        if (tab == InspectorTab::tap && layer && layer->tap) {
            tool.value = tapSentence(layer->tap->kind);
            tool.mark = QStringLiteral("checkmark");
        }
        tool.action = [weak = editor.toWeakRef(), tab] {
            const QSharedPointer<VisualEditorModel> target = weak.toStrongRef();
            if (!target)
                return;
            // The tab is chosen before the inspector is opened, so the inspector does not first
            // open on the former tab. Pressing the tool again keeps the inspector open.
            if (target->inspectorTab() != tab)
                target->setInspectorTab(tab);
            target->setPath({Route::Case::inspector});
        };
        tools.append(std::move(tool));
    }
    return tools;
}

}  // namespace

QString tapSentence(document::TapKind kind) {
    // There is no default case, so compilers can warn when a new kind has no sentence. A value
    // outside the enum gives an empty string.
    switch (kind) {
    case document::TapKind::page:
        return QStringLiteral("Shows a page");
    case document::TapKind::next:
        return QStringLiteral("Shows the next page");
    case document::TapKind::change:
        return QStringLiteral("Changes things");
    case document::TapKind::shortcut:
        return QStringLiteral("Runs a Shortcut");
    case document::TapKind::photo:
        return QStringLiteral("Shows the next photo");
    }
    return {};
}

QList<Tool> dockTools(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, EditorLayout layout) {
    // Any selection leads to the inspector tabs, the background included. The arrangement matters
    // only to the widget-level tools.
    if (const std::optional<editor::Selection>& selection = editor->selection())
        return tabTools(editor, panel, *selection);
    return widgetTools(editor, panel, layout);
}

}  // namespace editorscreen
