// The edit transaction: what it stores, how changes fold into undo entries by key and time, the
// cap, the staged items, the drawing-picture tidy and the calendar-marks refusal.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/edits/document_changes.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

class EditTransaction : public EditingModel {};

namespace {

// The name tells apart two requests with the same id, which is how the staging test sees which of
// them was kept.
document::WebRequest request(const QString& id, const QString& name) {
    document::WebRequest made;
    made.id = id;
    made.name = name;
    return made;
}

document::PhotoSet photoSet(const QString& id, const QString& name) {
    document::PhotoSet made;
    made.id = id;
    made.name = name;
    return made;
}

}  // namespace

TEST_F(EditTransaction, AChangeThatAltersNothingStoresNothing) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    // The set-up ends on the text "one" with one entry on each stack. "one" and "two" make two
    // undo entries, the undo leaves one, "three" makes it two again and empties redo, and the last
    // undo moves "three" over to redo.
    ASSERT_TRUE(model->edit(QStringLiteral("T:text"), textChange("T", "one")));
    ASSERT_TRUE(model->edit(std::nullopt, textChange("T", "two")));
    model->undo();
    model->edit(QStringLiteral("T:padding"), textChange("T", "three"));
    model->undo();
    const qint64 revision = model->revision();
    const auto time = model->coalesceTime();
    // The spy is made after the set-up, so it counts only the signals of the two edits below.
    QSignalSpy document(model.get(), &VisualEditorModel::documentChanged);

    // The text is "one" already. The new key must not be taken over either: otherwise a later
    // change with that key could fold into an entry it has no part in.
    EXPECT_FALSE(model->edit(QStringLiteral("T:other"), textChange("T", "one")));
    // An empty change is allowed, and with nothing staged it has nothing to store.
    EXPECT_FALSE(model->edit(QStringLiteral("T:other"), {}));
    EXPECT_EQ(model->revision(), revision);
    EXPECT_EQ(document.count(), 0);
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
    EXPECT_EQ(model->coalesceTime(), time);
}

TEST_F(EditTransaction, ChangesFoldByKeyAndASlidingOneSecondWindow) {
    struct Step {
        std::optional<QString> key;
        std::chrono::milliseconds after;
    };
    // The first step comes without a wait and each later one after the gap, so 17 steps of 300 ms
    // span 4.8 s.
    const auto every = [](const char* key, std::chrono::milliseconds gap, int count) {
        QList<Step> steps;
        for (int i = 0; i < count; ++i)
            steps << Step{QString::fromUtf8(key), i == 0 ? 0ms : gap};
        return steps;
    };
    // The window is measured from the latest change, not the first, so 17 quick steps stay one
    // entry although they last far longer than a second. It is open at its end: 1000 ms apart
    // already makes two entries. The `:text` key folds even across gaps of 3 s. A keyless change
    // folds with nothing and breaks the chain, so key, none, key gives three entries.
    const struct {
        const char* name;
        QList<Step> steps;
        qsizetype entries;
    } cases[] = {
        {"typing for 10 s, a key every 3 s", every("L:countdownWord:text", 3000ms, 4), 1},
        {"two 0.5 s apart", every("E:padding", 500ms, 2), 1},
        {"two 1.5 s apart", every("E:padding", 1500ms, 2), 2},
        {"exactly 1 s apart", every("E:padding", 1000ms, 2), 2},
        {"every 0.3 s for 5 s", every("E:padding", 300ms, 17), 1},
        {"another key", {{"E:padding", 0ms}, {"E:margin", 100ms}}, 2},
        {"a keyless change between", {{"E:padding", 0ms}, {std::nullopt, 100ms}, {"E:padding", 100ms}}, 3},
        {"keyless changes never fold", {{std::nullopt, 0ms}, {std::nullopt, 100ms}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
        const VisualWidgetDocument opening = model->document();
        // Every step needs a text of its own, since a repeated one would store nothing and fail
        // the ASSERT. The change is to the text whatever the key says, so folding is seen to go by
        // the key alone.
        int typed = 0;
        for (const Step& step : c.steps) {
            advance(step.after);
            ASSERT_TRUE(model->edit(step.key, textChange("T", QString::number(++typed))));
            // The key and time are those of the latest stored change, folded or not. A keyless
            // step sets the key to none, and moving the time each step is what makes the window
            // slide.
            EXPECT_EQ(model->coalesceKey(), step.key);
            EXPECT_EQ(model->coalesceTime(), now);
        }
        EXPECT_EQ(model->undoStack().size(), c.entries);
        // The oldest entry is the document from before the first step. Folding keeps that entry
        // and does not replace it, so one undo takes back a whole folded run.
        EXPECT_EQ(model->undoStack().first(), opening);
        // The revision counts stored changes, not undo entries: the run of 17 folded steps has one
        // entry and revision 17.
        EXPECT_EQ(model->revision(), c.steps.size());
    }
}

TEST_F(EditTransaction, TheStackKeepsTheNewestHundredEntries) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    // Each entry holds the document before its change, so 101 changes would leave the opening
    // document and the texts "1" to "100". The cap drops the oldest, the opening one, and a
    // hundred undos therefore end at "1".
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(model->edit(std::nullopt, textChange("T", QString::number(i))));
    EXPECT_EQ(model->undoStack().size(), 100);
    for (int i = 0; i < 100; ++i)
        model->undo();
    EXPECT_EQ(textOf(*model, "T"), QStringLiteral("1"));
    EXPECT_EQ(model->redoStack().size(), 100);
}

TEST_F(EditTransaction, EveryStoredChangeEmptiesRedoFoldedOrNot) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    // After these three calls the text is "a", with one entry to undo and "b" to redo.
    model->edit(QStringLiteral("T:size"), textChange("T", "a"));
    model->edit(std::nullopt, textChange("T", "b"));
    model->undo();
    ASSERT_EQ(model->redoStack().size(), 1);
    // A chain that another operation picked up again: the change folds and still empties redo.
    model->setCoalesceKey(QStringLiteral("T:size"));
    // Still within the second, so with the key set again by hand the next change folds: the undo
    // stack stays at one entry, yet "b" can no longer be redone.
    advance(100ms);
    ASSERT_TRUE(model->edit(QStringLiteral("T:size"), textChange("T", "c")));
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_TRUE(model->redoStack().isEmpty());

    model->edit(std::nullopt, textChange("T", "d"));
    model->undo();
    ASSERT_EQ(model->redoStack().size(), 1);
    // Here nobody sets the key again after the undo, so the same key starts a new entry and the
    // stack grows from one to two. Redo is emptied on this path too.
    ASSERT_TRUE(model->edit(QStringLiteral("T:size"), textChange("T", "e")));
    EXPECT_EQ(model->undoStack().size(), 2);
    EXPECT_TRUE(model->redoStack().isEmpty());
}

TEST_F(EditTransaction, StagedItemsJoinTheDocumentItsOwnWinning) {
    VisualWidgetDocument start = documentWith({layerOf(document::LayerKind::text, "T")});
    // One item of each kind is in the document already, under an id or key that is staged again
    // below with other content.
    start.webRequests << request("w1", "kept");
    start.photoSets << photoSet("s1", "kept");
    start.photos.insert(QStringLiteral("p1"), QStringLiteral("data:kept"));
    const QSharedPointer<VisualEditorModel> model = opened(start);
    // "w1" loses to the document's own request, and of the two staged "w2" the first wins, so
    // three staged requests add just one. The photo sets follow the same rule.
    model->setStagedWebRequests({request("w1", "staged"), request("w2", "first"), request("w2", "second")});
    model->setStagedPhotoSets({photoSet("s1", "staged"), photoSet("s2", "first"), photoSet("s2", "second")});
    model->setStagedPhotos({{QStringLiteral("p1"), QStringLiteral("data:staged")},
                            {QStringLiteral("p2"), QStringLiteral("data:new")}});

    ASSERT_TRUE(model->edit(std::nullopt, textChange("T", "uses them")));
    const VisualWidgetDocument& stored = model->document();
    ASSERT_EQ(stored.webRequests.size(), 2);
    EXPECT_EQ(stored.webRequests[0].name, QStringLiteral("kept"));
    EXPECT_EQ(stored.webRequests[1].name, QStringLiteral("first"));
    ASSERT_EQ(stored.photoSets.size(), 2);
    EXPECT_EQ(stored.photoSets[0].name, QStringLiteral("kept"));
    EXPECT_EQ(stored.photoSets[1].name, QStringLiteral("first"));
    EXPECT_EQ(stored.photos.value(QStringLiteral("p1")), QStringLiteral("data:kept"));
    EXPECT_EQ(stored.photos.value(QStringLiteral("p2")), QStringLiteral("data:new"));
    // The change and everything staged are stored as one step, so a single undo takes back the
    // text together with the items it uses.
    EXPECT_EQ(model->undoStack().size(), 1);
    // The caller empties the staging, never the transaction.
    EXPECT_EQ(model->stagedWebRequests().size(), 3);
    EXPECT_EQ(model->stagedPhotoSets().size(), 3);
    EXPECT_EQ(model->stagedPhotos().size(), 2);
}

TEST_F(EditTransaction, AStagedPictureAloneIsOneUndoStep) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "T")});
    model->setStagedPhotos({{QStringLiteral("p"), QStringLiteral("data:p")}});
    // The change itself is empty. The edit counts as one because the staged picture alters the
    // document when it joins, so what matters is the document after staging, not the callback.
    EXPECT_TRUE(model->edit(std::nullopt, {}));
    EXPECT_EQ(model->document().photos.value(QStringLiteral("p")), QStringLiteral("data:p"));
    EXPECT_EQ(model->undoStack().size(), 1);
    // Staged again, it is there already: nothing to store.
    EXPECT_FALSE(model->edit(std::nullopt, {}));
    EXPECT_EQ(model->undoStack().size(), 1);
}

TEST_F(EditTransaction, PicturesOnlyARemovedDrawingObjectUsedGo) {
    // The flag is what separates a drawing object from a plain image layer that happens to use a
    // picture in the same way.
    const auto drawing = [](const char* id, const char* photo, bool object) {
        document::Layer layer = layerOf(document::LayerKind::image, QString::fromUtf8(id));
        layer.photo = QString::fromUtf8(photo);
        layer.drawingObject = object;
        return layer;
    };
    // This layer has no photo of its own and uses "shared" only through a look, so a search for
    // uses that stopped at the layers' photos would miss it.
    document::Layer lookUser = layerOf(document::LayerKind::image, "U");
    document::Look look;
    look.id = QStringLiteral("look");
    look.change.photo = QStringLiteral("shared");
    lookUser.looks << look;
    // A picture goes only when three things hold together: the removed layer was a drawing object,
    // the picture has no name, and no other layer or look uses it. The last three cases each break
    // one of them.
    const struct {
        const char* name;
        QList<document::Layer> layers;
        QStringList named;
        QString removed;
        bool pictureStays;
    } cases[] = {
        {"an unnamed picture used by nothing else", {drawing("D", "p", true)}, {}, "D", false},
        {"a named picture is an asset", {drawing("D", "p", true)}, {"p"}, "D", true},
        {"another layer's look still uses it", {drawing("D", "shared", true), lookUser}, {}, "D", true},
        {"the picture of a plain image layer", {drawing("D", "p", false)}, {}, "D", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisualWidgetDocument start = documentWith(c.layers);
        for (const document::Layer& layer : c.layers)
            if (layer.photo)
                start.photos.insert(*layer.photo, QStringLiteral("data:x"));
        start.photos.insert(QStringLiteral("shared"), QStringLiteral("data:x"));
        // Having a name is what makes a picture an asset here; there is no other mark for it.
        for (const QString& key : c.named)
            start.photoNames.insert(key, QStringLiteral("Asset"));
        const QSharedPointer<VisualEditorModel> model = opened(start);
        int cleared = -1;
        ASSERT_TRUE(model->edit(std::nullopt, editor::deleteLayerChange(c.removed, cleared)));
        // In every case the removed layer comes first and has a photo, so this is the key of the
        // picture in question.
        const QString picture = *c.layers.first().photo;
        EXPECT_EQ(model->document().photos.contains(picture), c.pictureStays);
        // No tap led to a removed layer, so the count is written as 0 and does not stay at -1.
        EXPECT_EQ(cleared, 0);
    }
}

TEST_F(EditTransaction, ARefusedCalendarMarkChangesOnlyTheNotice) {
    QList<document::Layer> marked;
    // Eight calendars named "marks" are as many as an edit may reach. "P" is a calendar under
    // another name, so renaming it would make the ninth.
    for (int i = 0; i < 8; ++i)
        marked << named(document::LayerKind::calendar, QStringLiteral("M") + QString::number(i), "marks");
    marked << named(document::LayerKind::calendar, "P", "plain") << layerOf(document::LayerKind::text, "T");
    const QSharedPointer<VisualEditorModel> model = opened(marked);
    // An ordinary change first, so that there is an entry, a key and a time for the refusal to
    // leave alone.
    model->edit(QStringLiteral("T:text"), textChange("T", "before"));
    const VisualWidgetDocument before = model->document();
    const auto time = model->coalesceTime();
    model->setStagedWebRequests({request("w", "staged")});

    // The clock moves on, so an unchanged time below shows that the refused edit did not touch it.
    // The key is the same and the second is not over, so a stored change would have folded.
    advance(100ms);
    EXPECT_FALSE(model->edit(QStringLiteral("T:text"), [](VisualWidgetDocument& document) {
        document::updateLayer("P", document.layers, [](document::Layer& layer) { layer.name = "marks"; });
    }));
    EXPECT_EQ(model->notice(), calendarMessage);
    // The staged request is missing from the document as well: a refusal drops the whole step,
    // staged items included, and leaves them staged for a later edit.
    EXPECT_EQ(model->document(), before);
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("T:text"));
    EXPECT_EQ(model->coalesceTime(), time);
    EXPECT_EQ(model->stagedWebRequests().size(), 1);

    // Nine marked already (opened so): a change that marks no more is stored.
    QList<document::Layer> nine = marked;
    // Index 8 is "P", after "M0" to "M7". Opening does not refuse nine marks; an edit is refused
    // for raising the number, and the text change keeps it at nine.
    nine[8].name = QStringLiteral("marks");
    const QSharedPointer<VisualEditorModel> opening = opened(nine);
    EXPECT_TRUE(opening->edit(std::nullopt, textChange("T", "after")));
    EXPECT_EQ(opening->notice(), std::nullopt);
}
