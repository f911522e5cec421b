// Size looks as seen from the size being edited: the canvas size of a key, the size look that
// decides a selection, a layer's own placement on the size, and the notes after changes made on
// every size.
#include "platform/defaults/defaults_store.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/looks/look_change_parts.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <chrono>

using document::LayerKind;
using document::LookChange;
using document::SizeLook;
using editor::Selection;
using namespace std::chrono_literals;

namespace {

const QString kEverySize = QStringLiteral("Changed on every size. Open a size look to change only this size.");
const QString kButSmall =
    QStringLiteral("Changed on every size but Small: its size look decides there. Open it to change it here.");

LookChange movedBy(double x) {
    LookChange change;
    change.offset = document::Point{x, 0};
    return change;
}

class SizeQueries : public EditingModel {
protected:
    // A with two size looks on Small (the first moves it), B without size looks, G holding C.
    QSharedPointer<VisualEditorModel> model = opened(fixture());

    static QList<document::Layer> fixture() {
        document::Layer a = layerOf(LayerKind::text, "A");
        a.sizeLooks = {SizeLook::make("first", {"small", "large"}, movedBy(4)),
                       SizeLook::make("second", {"small"}, LookChange{})};
        a.placements.insert("small", {1, 1, 40, 20});
        document::Layer group = layerOf(LayerKind::group, "G");
        group.children << layerOf(LayerKind::text, "C");
        group.children.first().placements.insert("small", {1, 1, 40, 20});
        return {a, layerOf(LayerKind::text, "B"), group};
    }

    std::optional<QString> decidingID(const Selection& selection) const {
        const std::optional<SizeLook> look = model->decidingSizeLook(selection);
        return look ? std::optional(look->id) : std::nullopt;
    }
    // Notes the move of a selection and answers the message then shown, if it is a new one.
    std::optional<QString> note(const Selection& selection) {
        const qint64 before = model->message() ? model->message()->id : 0;
        model->noteEverySizeChange(selection, document::LookChangePart::position);
        if (!model->message() || model->message()->id == before)
            return std::nullopt;
        return model->message()->text;
    }
};

}  // namespace

TEST_F(SizeQueries, CanvasSizeOfAKey) {
    DefaultsStore::shared().setValue(QStringLiteral("displaySize.large"), QJsonArray{300, 200});
    VisualEditorModel::Preview preview;
    preview.points = QSizeF(350, 170);
    model->setPreview(preview);
    const struct {
        const char* key;
        QSizeF size;
    } cases[] = {
        {"medium", {350, 170}},  // the size being edited, as drawn
        {"small", {164, 164}},
        {"large", {300, 200}},  // stored in the shared defaults
        {"extraLarge", {704, 344}},
        {"extraLargePortrait", {344, 524}},
        {"huge", {338, 158}},
        {"", {338, 158}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->canvasSize(QString::fromLatin1(c.key)), c.size) << c.key;
    model->setPreview(std::nullopt);
    EXPECT_EQ(model->canvasSize("medium"), QSizeF(344, 164));
    DefaultsStore::shared().remove(QStringLiteral("displaySize.large"));
}

TEST_F(SizeQueries, TheFirstSizeLookThatListsTheSizeDecides) {
    EXPECT_TRUE(model->isOnMainSize());
    EXPECT_EQ(decidingID(Selection::layer("A")), std::nullopt);
    model->setFamily(HTMLWidgetSize::small);
    EXPECT_FALSE(model->isOnMainSize());
    EXPECT_EQ(decidingID(Selection::layer("A")), QStringLiteral("first"));
    EXPECT_EQ(model->sizeLookCovering("large", Selection::layer("A"))->id, QStringLiteral("first"));
    EXPECT_EQ(model->sizeLookCovering("extraLarge", Selection::layer("A")), std::nullopt);
    EXPECT_EQ(decidingID(Selection::layer("B")), std::nullopt);
    EXPECT_EQ(decidingID(Selection::layer("missing")), std::nullopt);
    EXPECT_EQ(decidingID(Selection::background()), std::nullopt);

    VisualWidgetDocument document = model->document();
    document::ElementEdit edit;
    edit.sizeLooks = {SizeLook::make("own", {"medium", "small"}, LookChange{})};
    document.overrides.insert("#title", edit);
    document.mainSize = QStringLiteral("small");
    model->setDocument(document);
    EXPECT_EQ(decidingID(Selection::element("#title")), QStringLiteral("own"));
    EXPECT_TRUE(model->isOnMainSize());
    EXPECT_EQ(model->mainSizeKey(), QStringLiteral("small"));
}

TEST_F(SizeQueries, OwnPlacementOnTheSizeBeingEdited) {
    model->setFamily(HTMLWidgetSize::small);
    const struct {
        const char* name;
        const char* id;
        bool own;
    } cases[] = {
        {"an own placement", "A", true},
        {"none for this size", "B", false},
        {"inside a group", "C", false},
        {"a missing layer", "missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->hasSizePlacement(QString::fromLatin1(c.id)), c.own) << c.name;

    model->setRecording(editor::Recording{document::TapTrigger::tapped("B"), QStringLiteral("B"), {}});
    EXPECT_FALSE(model->hasSizePlacement("A"));
    model->setRecording(std::nullopt);
    model->setFamily(HTMLWidgetSize::medium);
    EXPECT_FALSE(model->hasSizePlacement("A"));
}

TEST_F(SizeQueries, NotesOfChangesOnEverySize) {
    model->setFamily(HTMLWidgetSize::small);
    // The deciding size look moves A on Small; B has none.
    EXPECT_EQ(note(Selection::layer("A")), kButSmall);
    advance(3s);
    EXPECT_EQ(note(Selection::layer("A")), std::nullopt);
    advance(3s);  // 6 s after the first, 3 s after the quiet one
    EXPECT_EQ(note(Selection::layer("A")), std::nullopt);
    advance(5s);
    EXPECT_EQ(note(Selection::layer("A")), kButSmall);
    advance(1s);
    EXPECT_EQ(note(Selection::layer("B")), kEverySize);  // another selection at once
    advance(1s);
    EXPECT_EQ(note(Selection::layer("A")), kButSmall);

    // A deciding size look that leaves the position alone.
    advance(5s);
    model->noteEverySizeChange(Selection::layer("A"), document::LookChangePart::arrangement);
    EXPECT_EQ(model->message()->text, kEverySize);

    // A look open for the selection, or the main size: no note, and the quiet time is left.
    advance(5s);
    model->setEditingLook(editor::EditingLook{Selection::layer("B"), QStringLiteral("look")});
    EXPECT_EQ(note(Selection::layer("B")), std::nullopt);
    model->setEditingLook(std::nullopt);
    model->setFamily(HTMLWidgetSize::medium);
    const auto noted = model->everySizeNoted();
    EXPECT_EQ(note(Selection::layer("B")), std::nullopt);
    EXPECT_EQ(model->everySizeNoted()->key, noted->key);
    EXPECT_EQ(model->everySizeNoted()->time, noted->time);
}

TEST_F(SizeQueries, NoteOfAMoveOnOneSize) {
    model->setFamily(HTMLWidgetSize::extraLargePortrait);
    model->noteMovedOnSize();
    EXPECT_EQ(model->message()->text, QStringLiteral("Moved on Extra Large only. Match main size puts it back."));
}
