// A list draft's changes stored without undo entries, and keeping the draft as one entry.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/model/list_spec.h"

#include <QSignalSpy>

// Each test starts from a model whose document already holds the draft, with base kept as the
// document from before it was added.
class ListDrafts : public EditingModel {
protected:
    // Opens a draft of a list layer "D" over a document with a text layer "T".
    QSharedPointer<VisualEditorModel> withDraft(QList<document::Layer> others = {}) {
        const QSharedPointer<VisualEditorModel> model = opened(QList{layerOf(document::LayerKind::text, "T")} + others);
        // Taken before "D" is appended, because this is the state that undo and the single kept
        // entry must return to.
        base = model->document();
        document::Layer draft = layerOf(document::LayerKind::list, "D");
        draft.list = document::ListSpec{};
        VisualWidgetDocument drafted = base;
        drafted.layers << draft;
        // The document holding "D" goes in first, since the draft refers to that layer by its id.
        model->setDocument(drafted);
        model->setListDraft(editor::ListDraft{QStringLiteral("D"), base});
        return model;
    }

    // The name is captured by value, so the returned change stays valid after the argument is
    // gone.
    static document::LayerChange naming(const QString& name) {
        return [name](document::Layer& layer) { layer.name = name; };
    }

    VisualWidgetDocument base;
};

TEST_F(ListDrafts, ThreeChangesThenKeepingMakeOneEntry) {
    const QSharedPointer<VisualEditorModel> model = withDraft();
    // Redo stack, coalesce key and time are filled beforehand so the test can tell that draft
    // changes leave them alone; empty ones would prove nothing.
    model->setRedoStack({base});
    model->setCoalesceKey(QStringLiteral("T:text"));
    model->setCoalesceTime(now);
    const auto time = model->coalesceTime();
    const qint64 revision = model->revision();

    model->editListDraftLayer(naming("one"));
    model->editListDraftLayers([](QList<document::Layer>& layers, const QString& id) {
        // The limit is set through layer.list without a check, which relies on withDraft having
        // given "D" a list spec.
        document::updateLayer(id, layers, [](document::Layer& layer) { layer.list->limit = 3; });
    });
    document::Place place;
    place.name = QStringLiteral("Lisbon");
    model->setListDraftPlace(place);
    // Each of the three ways to change the draft raises the revision by one, though none adds an
    // undo entry.
    EXPECT_EQ(model->revision(), revision + 3);
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("T:text"));
    EXPECT_EQ(model->coalesceTime(), time);
    const std::optional<document::Layer> kept = document::layerWithID("D", model->document().layers);
    ASSERT_TRUE(kept && kept->list);
    EXPECT_EQ(kept->name, QStringLiteral("one"));
    EXPECT_EQ(kept->list->limit, 3);
    EXPECT_EQ(kept->list->place, place);

    // Set so that keeping the draft can be seen to clear this flag too.
    model->setCountdownDraft(true);
    EXPECT_EQ(model->commitListDraft(), QStringLiteral("D"));
    EXPECT_FALSE(model->listDraft());
    EXPECT_FALSE(model->countdownDraft());
    // The one entry is the document before the draft existed, with none of the three steps in
    // between. Keeping also empties the redo stack, drops the coalesce key and raises the revision
    // once more, to four above the start.
    EXPECT_EQ(model->undoStack(), QList{base});
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
    EXPECT_EQ(model->revision(), revision + 4);

    model->undo();
    EXPECT_EQ(model->document(), base);
}

// The undo stack is empty here, so the way back comes from the base held by the draft. Nothing is
// put on the redo stack, so the dropped draft can't be redone.
TEST_F(ListDrafts, UndoWhileOpenRestoresTheBaseAndKeepsTheStacks) {
    const QSharedPointer<VisualEditorModel> model = withDraft();
    model->editListDraftLayer(naming("one"));
    model->undo();
    EXPECT_EQ(model->document(), base);
    EXPECT_FALSE(model->listDraft());
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_TRUE(model->redoStack().isEmpty());
}

TEST_F(ListDrafts, AChangeGoesOnTheStoredLayerNeverIntoALook) {
    const QSharedPointer<VisualEditorModel> model = withDraft();
    document::Look look;
    look.id = QStringLiteral("look");
    model->editListDraftLayer([&look](document::Layer& layer) { layer.looks << look; });
    model->setSelection(editor::Selection::layer("D"));
    // With a look of "D" being edited, the rename must still land on the layer itself, and the
    // look's change must stay equal to a default one.
    model->setEditingLook(editor::EditingLook{editor::Selection::layer("D"), QStringLiteral("look")});
    model->editListDraftLayer(naming("stored"));
    const std::optional<document::Layer> layer = document::layerWithID("D", model->document().layers);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, QStringLiteral("stored"));
    EXPECT_EQ(layer->looks.first().change, document::LookChange{});
}

TEST_F(ListDrafts, NothingHappensWithoutAChangeOrADraft) {
    const QSharedPointer<VisualEditorModel> model = withDraft();
    const qint64 revision = model->revision();
    model->editListDraftLayer(naming("one"));
    // Setting the same name again changes nothing, so the revision rises by one for the two calls.
    model->editListDraftLayer(naming("one"));
    EXPECT_EQ(model->revision(), revision + 1);

    const QSharedPointer<VisualEditorModel> plain = opened({layerOf(document::LayerKind::text, "T")});
    // Would empty the document if it took effect; with no draft open the text layer and revision 0
    // remain.
    plain->editListDraftLayers([](QList<document::Layer>& layers, const QString&) { layers.clear(); });
    EXPECT_EQ(plain->commitListDraft(), std::nullopt);
    EXPECT_EQ(plain->revision(), 0);
    EXPECT_EQ(plain->document().layers.size(), 1);
}

// Each case starts right at a limit and makes one rename that would pass it, once on another layer
// and once on the draft itself.
TEST_F(ListDrafts, ARefusedLimitLeavesOnlyTheNotice) {
    const struct {
        const char* name;
        QList<document::Layer> others;
        const char* draftName;
        QString notice;
    } cases[] = {
        {"a ninth marked calendar", several(8, document::LayerKind::calendar, "marks", "M"), nullptr, calendarMessage},
        {"a fifth workout list", several(4, document::LayerKind::list, "workouts", "W"), "workouts", listsMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<document::Layer> others = c.others;
        // "C" starts as "plain" beside eight calendars named "marks", and renaming it would make
        // the ninth. In the other case the draft becomes the fifth list named "workouts" after
        // four.
        if (!c.draftName)
            others << named(document::LayerKind::calendar, "C", "plain");
        const QSharedPointer<VisualEditorModel> model = withDraft(others);
        const VisualWidgetDocument before = model->document();
        if (c.draftName) {
            model->editListDraftLayer(naming(QString::fromUtf8(c.draftName)));
        } else {
            model->editListDraftLayers([](QList<document::Layer>& layers, const QString&) {
                document::updateLayer("C", layers, [](document::Layer& layer) { layer.name = "marks"; });
            });
        }
        EXPECT_EQ(model->notice(), c.notice);
        // Compared with the document that includes the draft, not with base: a refused change is
        // dropped whole, but the draft stays open.
        EXPECT_EQ(model->document(), before);
        EXPECT_TRUE(model->listDraft());
    }
}

TEST_F(ListDrafts, KeepingAtTheCapLeavesOneEntryMore) {
    const QSharedPointer<VisualEditorModel> model = withDraft();
    // Starting from 100 entries, keeping the draft adds one without dropping an old one, giving
    // 101. The ordinary edit after it leaves the count at 101, not 102.
    model->setUndoStack(QList<VisualWidgetDocument>(100, base));
    model->commitListDraft();
    EXPECT_EQ(model->undoStack().size(), 101);
    model->edit(std::nullopt, textChange("T", "next"));
    EXPECT_EQ(model->undoStack().size(), 101);
}
