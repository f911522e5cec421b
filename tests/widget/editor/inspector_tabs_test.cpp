// The inspector's tabs: titles and symbols, the base tabs by kind, the tabs a selection offers
// (recording or not), the tab it shows, and the titles of group elements.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/model/list_spec.h"

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using editor::Selection;
using Tab = InspectorTab;
using namespace tree_builders;

namespace {

// Stores an empty scene on the copy it was given and returns it. The scene's presence alone is
// what matters: a plain group has 7 base tabs, the same group with a scene has 8, and Tab::drawing
// comes first.
Layer withScene(Layer layer) {
    layer.drawingScene = document::DrawingScene{};
    return layer;
}

// Stores only the name. The picture's data lives in the document's photos under the same name, so
// a layer made here needs a matching entry there, as the fixture adds for "svg" and "png".
Layer withPhoto(Layer layer, const QString& name) {
    layer.photo = name;
    return layer;
}

// Every element gets the same numbers for its place and size, since these tests depend on kind,
// label and parent. A parent left out makes an element that sits in no other, and a label left out
// is a null string.
HTMLWidgetRenderer::EditableElement tabElement(const QString& selector, HTMLWidgetRenderer::EditableElement::Kind kind,
                                            std::optional<QString> parent = std::nullopt, const QString& label = {}) {
    HTMLWidgetRenderer::EditableElement made = preview_fixtures::pageElement(selector, 1, 0, 0, 10, 10, parent);
    made.kind = kind;
    made.label = label;
    return made;
}

}  // namespace

// Gives each test a freshly opened model over one shared document. Elements of the preview are not
// part of it: tests that select elements by kind call drawElements first or set a preview of their
// own.
class InspectorTabs : public EditingModel {
protected:
    // T at the top; G holding A; E an empty group; D a drawing group; L a list whose row is R and
    // whose empty state is M; K an empty list; I an SVG picture, J a PNG one; C a container with
    // page PG; X a list without settings holding Y.
    QString emptyState;
    // Has to stay declared after emptyState. Members are initialised in declaration order, and
    // fixture() writes emptyState while this one is being initialised; declared the other way
    // round, emptyState would be constructed afterwards and lose the id.
    QSharedPointer<VisualEditorModel> model = opened(fixture());

    // Builds the document and, as a side effect, records the id of L's empty state, which the
    // tests cannot spell out because the list builder makes that layer.
    VisualWidgetDocument fixture() {
        Layer rowList = list("L", {text("R")});
        // Relies on the list builder filling emptyStorage, because first() may not be called on an
        // empty list.
        emptyState = rowList.list->emptyStorage.first().id;
        // X keeps the kind and the row of a list and loses only its settings. That separates Y
        // from R: Y is still offered Tab::tap, while R, a row of a list with settings, is not.
        Layer bare = list("X", {text("Y")});
        bare.list = std::nullopt;
        VisualWidgetDocument document = documentOf(
            {text("T"), group("G", {text("A")}), group("E"), withScene(group("D", {text("DA")})), rowList, list("K"),
             withPhoto(layer(LayerKind::image, "I"), "svg"), withPhoto(layer(LayerKind::image, "J"), "png"),
             tree_builders::container("C", {page("PG")}), bare});
        document.photos.insert("svg", "data:image/svg+xml;base64,PHN2Zy8+");
        document.photos.insert("png", "data:image/png;base64,AAAA");
        return document;
    }

    // Replaces the whole preview with one parentless element for each of five kinds, so an element
    // selection can be resolved to a kind by its selector. No element is called "missing", which
    // lets a test ask for one that is not drawn.
    void drawElements() {
        using Kind = HTMLWidgetRenderer::EditableElement::Kind;
        VisualEditorModel::Preview preview;
        preview.elements = {tabElement("t", Kind::text), tabElement("i", Kind::icon), tabElement("im", Kind::image),
                            tabElement("s", Kind::shape), tabElement("g", Kind::group)};
        model->setPreview(preview);
    }
};

TEST_F(InspectorTabs, TitlesSymbolsAndRawValues) {
    EXPECT_EQ(title(Tab::position), QStringLiteral("Position & Size"));
    EXPECT_EQ(symbol(Tab::position), QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"));
    EXPECT_EQ(title(Tab::item), QStringLiteral("This item"));
    // Two tabs may share a symbol, so a symbol cannot identify a tab. The pairs are compared with
    // each other, which means a change to one of them has to be made to its partner as well.
    EXPECT_EQ(symbol(Tab::item), symbol(Tab::calendar));
    EXPECT_EQ(symbol(Tab::effects), symbol(Tab::drawing));
    EXPECT_EQ(title(Tab::chartData), QStringLiteral("Data"));
    EXPECT_EQ(title(Tab::pages), QStringLiteral("Pages"));
    EXPECT_EQ(symbol(Tab::pages), QStringLiteral("rectangle.on.rectangle"));
    EXPECT_EQ(fromRawValue<Tab>(u"addToRow"), Tab::addToRow);
    // Raw values match exactly, including case: "addToRow" is found, while "AddToRow" and the
    // empty text give no tab instead of a default one.
    EXPECT_EQ(fromRawValue<Tab>(u"AddToRow"), std::nullopt);
    EXPECT_EQ(fromRawValue<Tab>(u""), std::nullopt);
}

// tabsForKind sees a layer on its own, without a document. It therefore cannot know about a parent
// or a recording; what those add or remove is checked through inspectorTabs.
TEST_F(InspectorTabs, BaseTabsByKind) {
    EXPECT_EQ(tabsForKind(text("x")),
              (QList{Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::tap, Tab::position, Tab::background}));
    // A page has no tabs at all, so callers must cope with an empty list.
    EXPECT_EQ(tabsForKind(page("x")), QList<Tab>{});
    EXPECT_EQ(tabsForKind(tree_builders::container("x")), (QList{Tab::pages, Tab::position}));
    EXPECT_EQ(tabsForKind(group("x")).size(), 7);
    EXPECT_EQ(tabsForKind(group("x")).first(), Tab::addToRow);
    EXPECT_EQ(tabsForKind(withScene(group("x"))).size(), 8);
    EXPECT_EQ(tabsForKind(withScene(group("x"))).first(), Tab::drawing);
    EXPECT_FALSE(tabsForKind(list("x")).contains(Tab::effects));
    // Walks every kind that allCases lists, so a kind added there is covered too. Tab::more is
    // missing from the base tabs although shownTab accepts it as a stored tab.
    for (const LayerKind kind : allCases<LayerKind>())
        EXPECT_FALSE(tabsForKind(layer(kind, "x")).contains(Tab::more)) << qPrintable(rawValue(kind));
}

TEST_F(InspectorTabs, TabsOfASelection) {
    // The kinds of "i", "im", "s" and "g" come from the preview, so it must be set before the
    // model is asked.
    drawElements();
    const QList<Tab> textTabs{Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::tap, Tab::position, Tab::background};
    // Holds two expectations for one selection: tabs while nothing is recorded, and recording
    // while a recording is open.
    struct Case {
        Selection selection;
        QList<Tab> tabs;
        QList<Tab> recording;
    };
    // For layers, a recording takes away looks and tap where they were offered and keeps the order
    // of the rest: T goes from 7 tabs to 5. Elements and the background keep the same tabs in both
    // columns. An element that is not drawn gets the tabs of a text element, and a layer that is
    // gone gets position alone.
    const QList<Case> cases = {
        {Selection::background(), {Tab::background}, {Tab::background}},
        {Selection::element("t"),
         {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background},
         {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background}},
        {Selection::element("missing"),
         {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background},
         {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background}},
        {Selection::element("i"), {Tab::color, Tab::effects, Tab::looks, Tab::position},
         {Tab::color, Tab::effects, Tab::looks, Tab::position}},
        {Selection::element("im"), {Tab::looks, Tab::position, Tab::background},
         {Tab::looks, Tab::position, Tab::background}},
        {Selection::element("s"), {Tab::background, Tab::looks, Tab::position},
         {Tab::background, Tab::looks, Tab::position}},
        {Selection::element("g"), {Tab::arrangement, Tab::text, Tab::background, Tab::looks, Tab::position},
         {Tab::arrangement, Tab::text, Tab::background, Tab::looks, Tab::position}},
        {Selection::layer("T"), textTabs,
         {Tab::content, Tab::text, Tab::effects, Tab::position, Tab::background}},
        {Selection::layer("A"), QList{Tab::addToRow} + textTabs,
         {Tab::addToRow, Tab::content, Tab::text, Tab::effects, Tab::position, Tab::background}},
        {Selection::layer("R"),
         {Tab::addToRow, Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background},
         {Tab::addToRow, Tab::content, Tab::text, Tab::effects, Tab::position, Tab::background}},
        {Selection::layer("Y"), QList{Tab::addToRow} + textTabs,
         {Tab::addToRow, Tab::content, Tab::text, Tab::effects, Tab::position, Tab::background}},
        {Selection::layer(emptyState), {Tab::content, Tab::text, Tab::effects}, {Tab::content, Tab::text, Tab::effects}},
        {Selection::layer("gone"), {Tab::position}, {Tab::position}},
        {Selection::layer("PG"), {}, {}},
        {Selection::layer("C"), {Tab::pages, Tab::position}, {Tab::pages, Tab::position}},
        {Selection::layer("D"),
         {Tab::drawing, Tab::addToRow, Tab::arrangement, Tab::background, Tab::effects, Tab::looks, Tab::tap,
          Tab::position},
         {Tab::drawing, Tab::addToRow, Tab::arrangement, Tab::background, Tab::effects, Tab::position}},
        {Selection::layer("I"), {Tab::drawing, Tab::effects, Tab::looks, Tab::tap, Tab::position},
         {Tab::drawing, Tab::effects, Tab::position}},
        {Selection::layer("J"), {Tab::photo, Tab::effects, Tab::looks, Tab::tap, Tab::position},
         {Tab::photo, Tab::effects, Tab::position}},
    };
    // This pass must finish before the recording is set, because the same table is then read again
    // against its other column.
    for (const Case& c : cases)
        EXPECT_EQ(model->inspectorTabs(c.selection), c.tabs) << qPrintable(selectionText(c.selection));
    // A default recording is enough to switch the lists; neither a trigger nor a layer has to be
    // filled in.
    model->setRecording(editor::Recording{});
    for (const Case& c : cases)
        EXPECT_EQ(model->inspectorTabs(c.selection), c.recording) << qPrintable(selectionText(c.selection));
    // Ending the recording brings looks and tap back, so the shorter list is not kept.
    model->setRecording(std::nullopt);
    EXPECT_EQ(model->inspectorTabs(Selection::layer("T")), textTabs);
}

TEST_F(InspectorTabs, CanHaveTap) {
    // R is refused because of its place, not its kind: T is a text as well and is accepted.
    // Missing layers, elements and the background answer false. The preview is not set here, so
    // "t" is refused without being drawn.
    const QList<std::pair<Selection, bool>> cases = {
        {Selection::layer("T"), true},       {Selection::layer("G"), true},  {Selection::layer("C"), false},
        {Selection::layer("PG"), false},     {Selection::layer("R"), false}, {Selection::layer(emptyState), false},
        {Selection::layer("gone"), false},   {Selection::element("t"), false}, {Selection::background(), false},
    };
    for (const auto& [selection, can] : cases)
        EXPECT_EQ(model->canHaveTap(selection), can) << qPrintable(selectionText(selection));
}

TEST_F(InspectorTabs, ShownTab) {
    // Needed for "g", which can fall back to arrangement only once the preview says it is a group.
    drawElements();
    struct Case {
        Selection selection;
        Tab stored;
        Tab shown;
    };
    // A stored tab that the selection offers is shown. Otherwise the fallback depends on the
    // content: the empty group E and the empty list K go to addToRow, while the filled G goes to
    // arrangement and L to list. It is not simply the first tab, since A falls back to content
    // although addToRow leads its tabs. PG offers no tabs and still gets position.
    const QList<Case> cases = {
        {Selection::background(), Tab::more, Tab::background},
        {Selection::layer("T"), Tab::more, Tab::more},
        {Selection::element("t"), Tab::more, Tab::more},
        {Selection::layer("T"), Tab::effects, Tab::effects},
        {Selection::layer("T"), Tab::pages, Tab::content},
        {Selection::layer("A"), Tab::pages, Tab::content},
        {Selection::layer("A"), Tab::addToRow, Tab::addToRow},
        {Selection::layer("E"), Tab::content, Tab::addToRow},
        {Selection::layer("G"), Tab::content, Tab::arrangement},
        {Selection::layer("K"), Tab::content, Tab::addToRow},
        {Selection::layer("L"), Tab::content, Tab::list},
        {Selection::layer("D"), Tab::content, Tab::drawing},
        {Selection::layer("PG"), Tab::content, Tab::position},
        {Selection::layer("gone"), Tab::content, Tab::position},
        {Selection::element("g"), Tab::content, Tab::arrangement},
    };
    for (const Case& c : cases) {
        model->setInspectorTab(c.stored);
        EXPECT_EQ(model->shownTab(c.selection), c.shown) << qPrintable(selectionText(c.selection)) << " "
                                                         << qPrintable(rawValue(c.stored));
        // Asking for the shown tab must not overwrite the stored one. With pages stored, T shows
        // content while pages stays stored, ready for a selection that offers it.
        EXPECT_EQ(model->inspectorTab(), c.stored);
    }
}

TEST_F(InspectorTabs, GroupElementTitles) {
    using Kind = HTMLWidgetRenderer::EditableElement::Kind;
    struct Case {
        const char* name;
        QList<HTMLWidgetRenderer::EditableElement> elements;
        QString title;
    };
    // 26 letters and 4 digits make 30 characters, enough to be cut. The cut title is the first 22
    // characters and the ellipsis, 23 in all, while a label of exactly 24 is left whole.
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    // The title comes from the first text element, in list order, whose chain of parents reaches
    // g. "Outside" stands earlier but has no parent, so "First" wins. In the first case t reaches
    // g through g2, and its label is trimmed before the capitals are changed. In the last case the
    // chain runs from a to b and back to a without meeting g, so the search has to stop by itself.
    const QList<Case> cases = {
        {"capitals become words",
         {tabElement("g", Kind::group), tabElement("g2", Kind::group, "g"),
          tabElement("t", Kind::text, "g2", "  WEEKLY SUMMARY ")},
         "Weekly Summary"},
        {"the first text inside wins",
         {tabElement("g", Kind::group), tabElement("o", Kind::text, std::nullopt, "Outside"),
          tabElement("t", Kind::text, "g", "First"), tabElement("u", Kind::text, "g", "Second")},
         "First"},
        {"long labels are cut", {tabElement("g", Kind::group), tabElement("t", Kind::text, "g", thirty)},
         thirty.left(22) + QStringLiteral("…")},
        {"24 characters stay",
         {tabElement("g", Kind::group), tabElement("t", Kind::text, "g", thirty.left(24))}, thirty.left(24)},
        {"capitals without letters stay", {tabElement("g", Kind::group), tabElement("t", Kind::text, "g", "12:30")},
         "12:30"},
        {"no text inside", {tabElement("g", Kind::group), tabElement("i", Kind::icon, "g")}, "Group"},
        {"a blank label", {tabElement("g", Kind::group), tabElement("t", Kind::text, "g", "   ")}, "Group"},
        {"a cycle of parents ends",
         {tabElement("g", Kind::group), tabElement("a", Kind::group, "b"), tabElement("b", Kind::group, "a"),
          tabElement("t", Kind::text, "a", "Caught")},
         "Group"},
    };
    for (const Case& c : cases) {
        VisualEditorModel::Preview preview;
        preview.elements = c.elements;
        // Each case replaces the elements of the one before, so leftovers cannot supply a title.
        model->setPreview(preview);
        EXPECT_EQ(model->selectionTitle(Selection::element("g")), c.title) << c.name;
    }

    // A named group and other selections take their names.
    VisualWidgetDocument named = model->document();
    // The preview of the last case is still set and would give "Group", so "Header" can come only
    // from this entry in the overrides. The entry is made on a copy and takes effect when
    // setDocument hands it back.
    named.overrides.insert("g", document::ElementEdit{});
    named.overrides["g"].name = QStringLiteral("Header");
    model->setDocument(named);
    EXPECT_EQ(model->selectionTitle(Selection::element("g")), QStringLiteral("Header"));
    EXPECT_EQ(model->selectionTitle(Selection::background()), QStringLiteral("Widget background"));
    EXPECT_EQ(model->selectionTitle(Selection::layer("gone")), QStringLiteral("Layer"));
}
