// The plain readers: page elements of the last preview, element overrides, one look applied,
// the look being edited, the looks of a selection and place keys.
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"

#include <gtest/gtest.h>

using editor::EditingLook;
using editor::Selection;

namespace {

// Sets a width and a text together, so a test can tell a look that was applied without its width
// (new text, old width) from one that was not applied at all.
document::LookChange widthChange(double width) {
    document::LookChange change;
    change.width = width;
    change.text = QStringLiteral("changed");
    return change;
}

document::Look dataLook(const QString& id, document::LookChange change) {
    document::Look look;
    look.id = id;
    look.change = std::move(change);
    return look;
}

document::SizeLook sizeLookOf(const QString& id, document::LookChange change) {
    return document::SizeLook{id, {QStringLiteral("large")}, std::move(change)};
}

// Each test gets its own fixture object, so the model starts from an empty document with no
// preview and no look being edited.
class Readings : public ::testing::Test {
protected:
    TemporaryContainer container;
    QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(VisualWidgetDocument::makeEmpty());
};

}  // namespace

TEST_F(Readings, OneLookAppliedDataLooksFirst) {
    // The id "both" stands in both lists with different widths, 50 as a data look and 70 as a size
    // look, so the resulting width tells which list answered.
    document::Layer layer = layerOf(document::LayerKind::text, "T");
    layer.width = 10;
    layer.looks << dataLook("both", widthChange(50));
    layer.sizeLooks << sizeLookOf("both", widthChange(70)) << sizeLookOf("size", widthChange(90));
    // Copied after the looks are in place, so the two layers differ in the drawing flag alone.
    document::Layer drawing = layer;
    drawing.drawingObject = true;

    const struct {
        const char* name;
        // A reference, so both layers above must outlive the table; every case reads the same
        // layer, and none may change it.
        const document::Layer& layer;
        std::optional<QString> look;
        std::optional<double> width;
        QString text;
    } cases[] = {
        {"no look", layer, std::nullopt, 10, "Text"},
        {"an id of both lists takes the data look", layer, "both", 10, "changed"},
        {"a data look sizes a drawing object", drawing, "both", 50, "changed"},
        {"a size look always sizes", layer, "size", 90, "changed"},
        {"an unknown id", layer, "none", 10, "Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "both" the text layer takes the new text but keeps its width of 10, while the
        // drawing object goes to 50. The size look under the same id, with its 70, is not reached
        // in either case.
        const document::Layer shown = model->layerWithLook(c.layer, c.look);
        EXPECT_EQ(shown.width, c.width);
        EXPECT_EQ(shown.text, c.text);
    }

    // Element edits follow the same split: a data look brings its text but no width, which leaves
    // the width unset here, and a size look brings its 90.
    document::ElementEdit edit;
    edit.looks << dataLook("data", widthChange(50));
    edit.sizeLooks << sizeLookOf("size", widthChange(90));
    EXPECT_EQ(model->elementEditWithLook(edit, QStringLiteral("data")).width, std::nullopt);
    EXPECT_EQ(model->elementEditWithLook(edit, QStringLiteral("data")).text, QStringLiteral("changed"));
    EXPECT_EQ(model->elementEditWithLook(edit, QStringLiteral("size")).width, 90);
}

TEST_F(Readings, ElementsAndOverrides) {
    EXPECT_TRUE(model->previewElements().isEmpty());
    EXPECT_FALSE(model->previewElement(QStringLiteral(".card")));

    HTMLWidgetRenderer::Preview preview;
    HTMLWidgetRenderer::EditableElement card;
    card.selector = QStringLiteral(".card");
    card.label = QStringLiteral("first");
    // Both elements carry the selector ".card". Looking it up gives the first one, while the list
    // of elements keeps both.
    HTMLWidgetRenderer::EditableElement again = card;
    again.label = QStringLiteral("second");
    preview.elements << card << again;
    model->setPreview(preview);
    EXPECT_EQ(model->previewElement(QStringLiteral(".card"))->label, QStringLiteral("first"));
    EXPECT_EQ(model->previewElements().size(), 2);

    // An override without a drawn element is no element; a selector without one gives an empty one.
    VisualWidgetDocument document = model->document();
    document::ElementEdit named;
    named.name = QStringLiteral("Title");
    document.overrides.insert(QStringLiteral("#title"), named);
    model->setDocument(document);
    EXPECT_FALSE(model->previewElement(QStringLiteral("#title")));
    EXPECT_EQ(model->elementEdit(QStringLiteral("#title")).name, QStringLiteral("Title"));
    // A selector without an override reads as a default edit, so a caller can ask for a field such
    // as hidden without checking for presence first.
    EXPECT_EQ(model->elementEdit(QStringLiteral("#other")), document::ElementEdit{});
    EXPECT_FALSE(model->elementEdit(QStringLiteral("#other")).hidden);
}

TEST_F(Readings, TheLooksOfASelection) {
    document::Layer group = layerOf(document::LayerKind::group, "G");
    document::Layer text = layerOf(document::LayerKind::text, "T");
    // Two looks share the id "a", the first with an empty change and the second with a width of 5.
    // Comparing with the first shows that the earlier one wins.
    text.looks << dataLook("a", {}) << dataLook("a", widthChange(5));
    text.sizeLooks << sizeLookOf("s", {});
    // The group holds a copy of the text layer, so the looks have to be added before this line.
    // The nesting also makes the lookups below find T inside a group.
    group.children << text;
    VisualWidgetDocument document = documentWith({group});
    document::ElementEdit edit;
    edit.looks << dataLook("e", {});
    document.overrides.insert(QStringLiteral("#t"), edit);
    model->setDocument(document);

    EXPECT_EQ(model->look("a", Selection::layer("T")), text.looks.first());
    // Data looks and size looks are searched apart: "s" exists on T, but as a size look only.
    EXPECT_FALSE(model->look("s", Selection::layer("T")));
    EXPECT_EQ(model->sizeLook("s", Selection::layer("T")), text.sizeLooks.first());
    EXPECT_EQ(model->look("e", Selection::element("#t")), edit.looks.first());
    EXPECT_FALSE(model->look("a", Selection::layer("missing")));
    EXPECT_FALSE(model->look("e", Selection::background()));
    EXPECT_FALSE(model->sizeLook("s", Selection::background()));
}

TEST_F(Readings, TheLookBeingEditedBelongsToExactlyOneSelection) {
    EXPECT_FALSE(model->lookBeingEdited(Selection::layer("A")));
    // The kind of selection counts as well as the id: a look edited on the element "A" is not
    // being edited on a layer also called "A".
    model->setEditingLook(EditingLook{Selection::element("A"), QStringLiteral("L")});
    EXPECT_FALSE(model->lookBeingEdited(Selection::layer("A")));
    EXPECT_EQ(model->lookBeingEdited(Selection::element("A")), QStringLiteral("L"));
    model->setEditingLook(EditingLook{Selection::background(), QStringLiteral("B")});
    EXPECT_EQ(model->lookBeingEdited(Selection::background()), QStringLiteral("B"));
}

TEST_F(Readings, PlaceKeysOnePerPlace) {
    QHash<document::Place, QSet<QString>> places;
    places.insert(document::Place{QStringLiteral("Home"), std::nullopt, 47.3769, 8.5417}, {QStringLiteral("weather")});
    // Same coordinates under another name, which makes a second entry in the hash. Keys come from
    // the coordinates, so the result holds the same key twice and is not reduced to one. As both
    // keys are equal, the hash's unspecified order cannot affect the comparison.
    places.insert(document::Place{QStringLiteral("Office"), std::nullopt, 47.3769, 8.5417}, {});
    const QStringList keys = VisualEditorModel::placeKeys(places);
    EXPECT_EQ(keys, QStringList(2, document::placeKey(47.3769, 8.5417)));
    EXPECT_TRUE(VisualEditorModel::placeKeys({}).isEmpty());
}
