// Undo and redo over the transaction's snapshots, and undo closing an open list draft.
#include "tests/widget/editor/transaction_fixtures.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

// Drives a model through edits, undo and redo, then reads back its document, both stacks, revision
// counter and coalescing key and time. An edit puts a snapshot of the document on the undo stack
// unless it continues the previous edit under the same key. Undo and redo move snapshots between
// the two stacks, and a successful undo clears the key so that later typing cannot join an older
// entry. An open list draft comes first: undo drops it before touching the stacks.
class UndoRedo : public EditingModel {};

TEST_F(UndoRedo, EmptyStacksChangeNothing) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    // A key is set by hand because a successful undo clears it; its survival shows that an undo
    // with nothing to restore leaves even the coalescing state alone.
    model->setCoalesceKey(QStringLiteral("T:text"));
    QSignalSpy document(model.get(), &VisualEditorModel::documentChanged);
    model->undo();
    model->redo();
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(document.count(), 0);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("T:text"));
}

TEST_F(UndoRedo, UndoThenRedoComesBackToTheSameState) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    model->edit(std::nullopt, textChange("T", "a"));
    advance(100ms);
    // The first edit had no key, so this one starts its own entry despite the short gap, and one
    // undo returns to "a" rather than "Text".
    model->edit(QStringLiteral("T:text"), textChange("T", "b"));
    const VisualWidgetDocument edited = model->document();
    const QList<VisualWidgetDocument> undoStack = model->undoStack();
    const auto time = model->coalesceTime();

    model->undo();
    EXPECT_EQ(textOf(*model, "T"), QStringLiteral("a"));
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
    EXPECT_EQ(model->coalesceTime(), time);
    // Undo and redo count as changes themselves: two edits give 2, the undo 3, the redo 4.
    EXPECT_EQ(model->revision(), 3);
    model->redo();
    EXPECT_EQ(model->document(), edited);
    EXPECT_EQ(model->undoStack(), undoStack);
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
    EXPECT_EQ(model->coalesceTime(), time);
    EXPECT_EQ(model->revision(), 4);
}

TEST_F(UndoRedo, TypingAfterAnUndoStartsANewEntry) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    const QString key = QStringLiteral("T:countdownWord:text");
    model->edit(key, textChange("T", "a"));
    model->edit(key, textChange("T", "ab"));
    model->undo();
    model->edit(key, textChange("T", "x"));
    model->edit(key, textChange("T", "xy"));
    // "x" opens an entry because the undo cleared the key, and "xy" joins it. Had the key
    // survived, "x" could have merged without a snapshot, leaving nothing to undo.
    EXPECT_EQ(model->undoStack().size(), 1);
    model->undo();
    EXPECT_EQ(textOf(*model, "T"), QStringLiteral("Text"));
}

TEST_F(UndoRedo, RedoPushesWithoutTheCap) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    for (int i = 1; i <= 101; ++i)
        model->edit(std::nullopt, textChange("T", QString::number(i)));
    model->undo();
    // 99 after one undo means the 101 edits left 100 entries, so edits drop the oldest at that
    // cap.
    ASSERT_EQ(model->undoStack().size(), 99);
    QList<VisualWidgetDocument> longer = model->undoStack();
    // Two extra entries make 101, already over the cap; redo adds one to give 102, where trimming
    // would give 100.
    longer << longer.first() << longer.first();
    model->setUndoStack(longer);
    model->redo();
    EXPECT_EQ(model->undoStack().size(), 102);
}

TEST_F(UndoRedo, UndoWithADraftOpenDiscardsItFirst) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    model->edit(std::nullopt, textChange("T", "a"));
    model->edit(std::nullopt, textChange("T", "b"));
    model->undo();
    const VisualWidgetDocument base = model->document();
    VisualWidgetDocument drafted = base;
    drafted.layers << layerOf(document::LayerKind::list, "D");
    model->setListDraft(editor::ListDraft{QStringLiteral("D"), base});
    model->setDocument(drafted);
    model->setCountdownDraft(true);
    model->setCoalesceKey(QStringLiteral("T:text"));

    model->undo();
    EXPECT_EQ(model->document(), base);
    EXPECT_FALSE(model->listDraft());
    EXPECT_FALSE(model->countdownDraft());
    // Discarding the draft consumes no history: one entry stays on each stack, and the key stays
    // too, unlike after a real undo.
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("T:text"));

    model->undo();
    EXPECT_EQ(textOf(*model, "T"), QStringLiteral("Text"));
    EXPECT_TRUE(model->undoStack().isEmpty());
}
