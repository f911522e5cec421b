// The pickers' set-up: captions for every kind of target (with the stand-ins for what is gone),
// the purpose, and the item section only for existing layers inside a list's rows.
#include "widget/editorscreen/arrangement/picker_setup.h"

#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/editor/visual_editor_model.h"

#include <gtest/gtest.h>

using namespace editorscreen;
using document::LayerKind;
using editor::DataTarget;
using editor::Selection;
using editor::SymbolTarget;

namespace {

document::Layer named(LayerKind kind, const QString& id, std::optional<QString> name) {
    document::Layer layer = layerOf(kind, id);
    layer.name = std::move(name);
    return layer;
}

// "L" an events list holding the text "T" (bound to the event title) and the unnamed ring "R";
// "C" a side-by-side list holding the text "U"; "W" a web list holding "V"; "X" a named text
// outside lists with the look "warm", and the icon "I".
VisualWidgetDocument fixture() {
    document::Layer text = named(LayerKind::text, "T", QStringLiteral("Title"));
    // This key comes back as the current choice in the item section of "T".
    text.binding = document::DataBinding::make(QStringLiteral("event.title"));
    text.binding->scope = document::Scope::item;
    // The ring has no name on purpose: its caption must then come from the kind of layer, "Ring".
    // The list takes copies of its rows, so a later change to text would not reach it.
    document::Layer list = holding(LayerKind::list, "L", {text, named(LayerKind::ring, "R", std::nullopt)});
    list.list->source = VisualListSource::events;
    document::Layer columns = holding(LayerKind::list, "C", {named(LayerKind::text, "U", QStringLiteral("Day"))});
    // The layout alone turns the word "row" into "column" in captions and in the item section.
    columns.list->layout = document::ListLayout::sideBySide;
    document::Layer web = holding(LayerKind::list, "W", {named(LayerKind::text, "V", QStringLiteral("Quote"))});
    web.list->source = VisualListSource::web;
    document::Layer outside = named(LayerKind::text, "X", QStringLiteral("Outside"));
    document::Look warm;
    warm.id = QStringLiteral("warm");
    warm.name = QStringLiteral("Warm");
    outside.looks = {warm};
    document::Layer inList = text;
    document::Look inRow;
    // This look is found by its id alone. Its condition is bound to another key than the text
    // itself, so a test can tell whether the current choice was read from the condition or from
    // the layer.
    inRow.id = QStringLiteral("row");
    document::Condition condition;
    condition.binding = document::DataBinding::make(QStringLiteral("event.place"));
    condition.binding.scope = document::Scope::item;
    inRow.when = {condition};
    // Row 0 is "T", the first layer handed to holding(). The look must be set before the return
    // below, which copies the list into the document.
    list.rows[0].looks = {inRow};
    return documentWith({list, columns, web, outside, named(LayerKind::icon, "I", std::nullopt)});
}

}  // namespace

TEST(PickerSetup, DataTargetCaptions) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(fixture());
    // A caption takes the layer's own name first, then a word for its kind. The kind a target asks
    // for is not compared with the layer found: progress("X") points at a text and still reads
    // "Outside". With "gone" there is no layer to ask, so the target's own kind gives "Ring".
    // Conditions name the look and not the layer, and a look that is not found reads "Look".
    const struct {
        DataTarget target;
        QString caption;
    } cases[] = {
        {DataTarget::text(Selection::layer("T")), "for “Title” in your row"},
        {DataTarget::text(Selection::layer("U")), "for “Day” in your column"},
        {DataTarget::progress("R"), "for “Ring” in your row"},
        {DataTarget::text(Selection::layer("X")), "for “Outside”"},
        {DataTarget::text(Selection::background()), "for “Widget background”"},
        {DataTarget::progress("X"), "for “Outside”"},
        {DataTarget::progress("gone"), "for “Ring”"},
        {DataTarget::condition(Selection::layer("X"), "warm", 0), "for the look “Warm”"},
        {DataTarget::condition(Selection::layer("X"), "deleted", 0), "for the look “Look”"},
        {DataTarget::newText(), "for a new text"},
        {DataTarget::newGauge(), "for a new gauge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(dataTargetCaption(*editor, c.target), c.caption);
    }
}

TEST(PickerSetup, SymbolTargetCaptionsAndPurposes) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(fixture());
    // An unnamed icon and an id that is not found give the same words, while a named layer shows
    // its name even when it is a text, as "X" is.
    EXPECT_EQ(symbolTargetCaption(*editor, SymbolTarget::icon("I")), QStringLiteral("for “Icon”"));
    EXPECT_EQ(symbolTargetCaption(*editor, SymbolTarget::icon("X")), QStringLiteral("for “Outside”"));
    EXPECT_EQ(symbolTargetCaption(*editor, SymbolTarget::icon("gone")), QStringLiteral("for “Icon”"));
    EXPECT_EQ(symbolTargetCaption(*editor, SymbolTarget::leading(Selection::layer("X"))),
              QStringLiteral("before “Outside”"));
    EXPECT_EQ(symbolTargetCaption(*editor, SymbolTarget::newIcon()), QStringLiteral("for a new icon"));

    // The purpose follows from the target alone, so no model is passed. A gauge still to be made
    // shares the purpose of an existing ring, and a new text that of an existing text.
    EXPECT_EQ(dataPickerPurpose(DataTarget::condition(Selection::layer("X"), "warm", 0)),
              VisualDataPickerPurpose::condition);
    EXPECT_EQ(dataPickerPurpose(DataTarget::progress("R")), VisualDataPickerPurpose::progress);
    EXPECT_EQ(dataPickerPurpose(DataTarget::newGauge()), VisualDataPickerPurpose::progress);
    EXPECT_EQ(dataPickerPurpose(DataTarget::text(Selection::layer("T"))), VisualDataPickerPurpose::text);
    EXPECT_EQ(dataPickerPurpose(DataTarget::newText()), VisualDataPickerPurpose::text);
}

TEST(PickerSetup, NoItemSectionOutsideListRows) {
    const VisualWidgetDocument document = fixture();
    // The id is read from the very document the model opens, so it need not be the same in another
    // fixture() call. value(0) gives a default entry when nothing is stored, and the assertion
    // below then stops the test before a blank id can pass as "no section".
    const QString firstEmpty = document.layers[0].list->emptyStorage.value(0).id;
    ASSERT_FALSE(firstEmpty.isEmpty());
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(document);
    // The layer from emptyStorage is the subtle case: it belongs to the list but is not one of its
    // rows, so it has no item to offer. The others are outside lists, not yet made, or not found.
    for (const DataTarget& target :
         {DataTarget::text(Selection::layer("X")), DataTarget::text(Selection::element("#a")),
          DataTarget::text(Selection::background()), DataTarget::newText(), DataTarget::newGauge(),
          DataTarget::progress("gone"), DataTarget::text(Selection::layer(firstEmpty)),
          DataTarget::condition(Selection::element("#a"), "warm", 0)}) {
        EXPECT_FALSE(itemSection(*editor, target)) << editor::selectionText(target.selection).toStdString();
    }
}

TEST(PickerSetup, ItemSectionOfALayerInARow) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(fixture());

    // Asked before any list info or preview is set, so this shows the values a section has on its
    // own: no info and a count of 1.
    const std::optional<VisualItemSection> plain = itemSection(*editor, DataTarget::text(Selection::layer("T")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->source, VisualListSource::events);
    EXPECT_EQ(plain->word, QStringLiteral("row"));
    EXPECT_FALSE(plain->info);
    EXPECT_EQ(plain->shown, 1);  // not drawn yet
    EXPECT_EQ(plain->current, QStringList{QStringLiteral("event.title")});
    EXPECT_EQ(plain->purpose, VisualDataPickerPurpose::text);
    // An unset value means that the fields are not restricted. It differs from the empty set
    // expected for the web list at the end, which offers nothing.
    EXPECT_FALSE(plain->only);
    EXPECT_TRUE(plain->pick);

    VisualListInfo info;
    info.values.insert(QStringLiteral("event.title"), {QStringLiteral("Standup"), QStringLiteral("Lunch")});
    // The info is filed under the id of the list, not of the layer in its row.
    editor->setListInfo({{QStringLiteral("L"), info}});
    HTMLWidgetRenderer::Preview drawn = preview_fixtures::drawnAt({338, 158});
    HTMLWidgetRenderer::ListFrame frame = preview_fixtures::listFrameOf("L", {{0, 0, 100, 20}, {0, 20, 100, 20}});
    // The frame has two rectangles but says 3 were shown. The section must report 3, which proves
    // that it reads this number and does not count rectangles.
    frame.shown = 3;
    drawn.listFrames = {frame};
    editor->setPreview(drawn);

    const std::optional<VisualItemSection> ring = itemSection(*editor, DataTarget::progress("R"));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->shown, 3);
    EXPECT_EQ(ring->info, info);
    // The ring has no binding, so nothing is marked as chosen, although the list info does hold
    // values.
    EXPECT_TRUE(ring->current.isEmpty());
    EXPECT_EQ(ring->purpose, VisualDataPickerPurpose::progress);

    const std::optional<VisualItemSection> condition =
        itemSection(*editor, DataTarget::condition(Selection::layer("T"), "row", 0));
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->current, QStringList{QStringLiteral("event.place")});
    EXPECT_EQ(condition->purpose, VisualDataPickerPurpose::condition);
    // A look that is not found costs only the current choice. The section itself stays, because it
    // depends on the layer "T" being in a row.
    const std::optional<VisualItemSection> missingLook =
        itemSection(*editor, DataTarget::condition(Selection::layer("T"), "gone", 0));
    ASSERT_TRUE(missingLook);
    EXPECT_TRUE(missingLook->current.isEmpty());

    const std::optional<VisualItemSection> column = itemSection(*editor, DataTarget::text(Selection::layer("U")));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->word, QStringLiteral("column"));
    // The preview holds a frame for "L" only, so this list still counts as not drawn and keeps 1.
    EXPECT_EQ(column->shown, 1);

    // The fields a web list's answer offers are not known yet: it offers none.
    const std::optional<VisualItemSection> web = itemSection(*editor, DataTarget::text(Selection::layer("V")));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->source, VisualListSource::web);
    // The comparison also fails for an unset value, so this asks for a set that is present and
    // empty.
    EXPECT_EQ(web->only, QSet<QString>{});
}
