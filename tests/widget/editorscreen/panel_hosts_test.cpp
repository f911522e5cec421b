// Panel hosts: which view each panel kind shows, the list metric's choice by the layer's kind,
// registration, the placeholder for views not registered yet, nothing for `none`, and the More
// panel registered by the library.
#include "widget/editorscreen/arrangement/panel_hosts.h"

#include "tests/widget/editor/editor_fixtures.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/more_panel.h"
#include "widget/traykit/tray/editor_tray.h"

#include <gtest/gtest.h>

#include <memory>

using namespace editorscreen;
using document::LayerKind;
using Case = Panel::Case;

namespace {

// The ids double as the payloads of the list metric panels below. No layer has the id “deleted”,
// which the case for a missing layer relies on.
VisualWidgetDocument kinds() {
    return documentWith({layerOf(LayerKind::calendar, "cal"), layerOf(LayerKind::chart, "chart"),
                         layerOf(LayerKind::list, "list"), layerOf(LayerKind::text, "text")});
}

}  // namespace

// The document is passed along because a list metric panel holds just a layer id: “cal” leads to
// the calendar view and “chart” to the chart view, while a list, a text layer and an id that is
// gone get the list view. The closing loop builds panels from the kind alone, so a new kind
// without a view fails here even if nobody adds it to the table.
TEST(PanelHosts, ViewForEachKind) {
    const VisualWidgetDocument document = kinds();
    // A bare kind converts to a panel without a payload, and an empty optional stands for no view.
    const struct {
        Panel panel;
        std::optional<PanelHost> host;
    } cases[] = {
        {Case::none, std::nullopt},
        {Panel(Case::listMetric, QStringLiteral("cal")), PanelHost::calendarMetric},
        {Panel(Case::listMetric, QStringLiteral("chart")), PanelHost::chartMetric},
        {Panel(Case::listMetric, QStringLiteral("list")), PanelHost::listMetric},
        {Panel(Case::listMetric, QStringLiteral("text")), PanelHost::listMetric},
        {Panel(Case::listMetric, QStringLiteral("deleted")), PanelHost::listMetric},
        {Case::web, PanelHost::webRequests},
        {Panel(Case::webRequest, QStringLiteral("w1")), PanelHost::webRequests},
        {Panel(Case::data, editor::DataTarget::newText()), PanelHost::dataPicker},
        {Panel(Case::symbol, editor::SymbolTarget::newIcon()), PanelHost::symbolPicker},
        {Panel::section(editor::Selection::background()), PanelHost::section},
        {Case::chartStyle, PanelHost::chartStart},
        {Case::page, PanelHost::pageTools},
        {Case::more, PanelHost::more},
        {Panel::coach(1), PanelHost::coach},
    };
    for (const auto& c : cases) {
        // A failing row is reported by its panel key, for example “listMetric.cal”.
        SCOPED_TRACE(panelKey(c.panel).toStdString());
        EXPECT_EQ(panelHost(c.panel, document), c.host);
    }
    // Every kind but none is shown by some view.
    for (const Case kind : allCases<Case>())
        EXPECT_EQ(panelHost(Panel(kind), document).has_value(), kind != Case::none) << rawValue(kind).toStdString();
}

// Uses a registry of its own, so what is added and removed here does not reach the shared one that
// other tests read.
TEST(PanelHosts, RegisteredViewPlaceholderAndNothing) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(kinds());
    PanelHostRegistry registry;
    PanelHostContext context;
    context.editor = editor;
    context.panel = Panel(Case::listMetric, QStringLiteral("cal"));

    // The widget comes back as a raw pointer that the caller has to own, hence the unique_ptr
    // around each call.
    std::unique_ptr<QWidget> placeholder(registry.make(context));
    auto* tray = qobject_cast<traykit::EditorTray*>(placeholder.get());
    ASSERT_TRUE(tray);
    // The placeholder's title is the panel's key, the kind and the layer id joined by a dot, which
    // tells a developer which view is still to be registered.
    EXPECT_EQ(tray->inputs().title, QStringLiteral("listMetric.cal"));
    EXPECT_FALSE(tray->inputs().showsClose);  // nowhere to go back to

    // Empty until the factory runs, so a factory that was not called can be told from one that was
    // given a default context. It holds a copy, as the reference passed in need not outlive the
    // call.
    std::optional<PanelHostContext> seen;
    registry.add(PanelHost::calendarMetric, [&seen](const PanelHostContext& given) {
        seen = given;
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("calendar metric"));
        return view;
    });
    EXPECT_TRUE(registry.has(PanelHost::calendarMetric));
    // The same context now reaches the registered view: the registry is consulted on each call,
    // and the placeholder made earlier is left as it was.
    std::unique_ptr<QWidget> registered(registry.make(context));
    EXPECT_EQ(registered->objectName(), QStringLiteral("calendar metric"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->editor, editor);
    EXPECT_EQ(seen->panel, context.panel);

    // The same kind for a list goes to the list's view, still not registered.
    context.panel = Panel(Case::listMetric, QStringLiteral("list"));
    std::unique_ptr<QWidget> list(registry.make(context));
    // Registering the calendar's view must not affect the list's, although both panels are of the
    // same kind.
    EXPECT_TRUE(qobject_cast<traykit::EditorTray*>(list.get()));

    context.panel = Case::none;
    std::unique_ptr<QWidget> nothing(registry.make(context));
    // For no panel the registry still returns a widget rather than null, so callers can use the
    // result unchecked. It is not a tray, and its object name tells it from a placeholder.
    EXPECT_FALSE(qobject_cast<traykit::EditorTray*>(nothing.get()));
    EXPECT_EQ(nothing->objectName(), QStringLiteral("editor.panel.none"));

    // Adding an empty function takes the registration away, so has() does not report a view that
    // could not be made.
    registry.add(PanelHost::calendarMetric, {});
    EXPECT_FALSE(registry.has(PanelHost::calendarMetric));
}

// Nothing is added here: the shared registry must already know the More panel, and the cast proves
// it is the real view and not a placeholder tray.
TEST(PanelHosts, TheLibraryHostsTheMorePanel) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(kinds());
    PanelHostContext context;
    context.editor = editor;
    context.panel = Case::more;
    std::unique_ptr<QWidget> view(PanelHostRegistry::shared().make(context));
    EXPECT_TRUE(qobject_cast<MorePanel*>(view.get()));
    // Until their subsystems register, the trays show the placeholder with the panel's key.
    context.panel = Case::looks;
    // The title is checked just while no view for looks is registered. Once one is, this block is
    // skipped and the test still passes.
    if (!PanelHostRegistry::shared().has(PanelHost::looks)) {
        std::unique_ptr<QWidget> looks(PanelHostRegistry::shared().make(context));
        auto* tray = qobject_cast<traykit::EditorTray*>(looks.get());
        ASSERT_TRUE(tray);
        EXPECT_EQ(tray->inputs().title, QStringLiteral("looks"));
    }
}
