// Edits of one layer by id: the open draft's road, the recorded tap look over the look being
// edited over the layer itself, the per-layer coalescing keys and the keyed settings wrappers.
#include "tests/widget/editor/tap_look_fixture.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/tree/layer_changes.h"
#include "widget/editor/edits/tray_changes.h"

using namespace std::chrono_literals;
using editor::EditingLook;
using editor::Selection;

namespace {

// The change starts out empty, so whatever a test later finds in it was put there by the edit
// under test.
document::Look lookWithoutChange(const QString& id) {
    document::Look look;
    look.id = id;
    return look;
}

// Every layer made here carries a look with the same id, "look". An edit meant for A's look would
// therefore also find a match in B if the layer were not compared too.
document::Layer layerWithLook(const QString& id) {
    document::Layer layer = layerOf(document::LayerKind::text, id);
    layer.looks = {lookWithoutChange(QStringLiteral("look"))};
    return layer;
}

const QString redHex = QStringLiteral("#FF0000");

// Returns the change without running it. Running it twice on one layer leaves the same result as
// running it once, which the draft test uses to get an edit that stores nothing.
document::LayerChange paintLayerRed() {
    return editor::layerStyleChange(editor::colorChange(QStringLiteral("dark"), document::Paint::solid(redHex)));
}

// Returns a copy of the layer as it is now, so a result kept in a variable does not follow later
// edits. An id that is not in the document makes value() throw, which fails the test.
document::Layer stored(const VisualEditorModel& model, const QString& id) {
    return document::layerWithID(id, model.document().layers).value();
}

}  // namespace

class LayerEdits : public EditingModel {};

TEST_F(LayerEdits, TheTriggerOfTheRecording) {
    // The default answer comes first: without a recording there is no trigger for any layer asked
    // here.
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "A")});
    EXPECT_FALSE(model->recordedTrigger("A"));
    const document::TapTrigger trigger = document::TapTrigger::tapped("B");
    model->setRecording(editor::Recording{trigger, QStringLiteral("B"), std::nullopt});
    EXPECT_EQ(model->recordedTrigger("A"), trigger);
    // The id is not looked up in the document. It matters only for the comparison with the open
    // draft's layer.
    EXPECT_EQ(model->recordedTrigger("missing"), trigger);
    // Opening a draft on A hides the trigger from A alone; the recording goes on, and B still gets
    // it. This is what lets an edit of the draft's layer bypass the tap look.
    model->setListDraft(VisualEditorModel::ListDraft{QStringLiteral("A"), model->document()});
    EXPECT_FALSE(model->recordedTrigger("A"));
    EXPECT_EQ(model->recordedTrigger("B"), trigger);
}

TEST_F(LayerEdits, TheRecordedTapLookWinsOverTheLookWhichWinsOverTheLayer) {
    MarkingTapLooks tapLooks;
    const QSharedPointer<VisualEditorModel> model = opened({layerWithLook("A"), layerWithLook("B")});
    const VisualWidgetDocument original = model->document();
    model->setSelection(Selection::layer("A"));
    // Names both a layer and a look, and only edits of that layer are redirected into the look.
    model->setEditingLook(EditingLook{Selection::layer("A"), QStringLiteral("look")});

    // Look being edited for A: A keeps its colour and the look takes it; B changes itself.
    ASSERT_TRUE(model->editLayer("A", QStringLiteral("color"), paintLayerRed()));
    EXPECT_EQ(stored(*model, "A").style, original.layers[0].style);
    EXPECT_EQ(stored(*model, "A").looks[0].change.style->color, document::Paint::solid(redHex));
    // B also has a look called "look", yet its own style takes the colour, because the look being
    // edited belongs to A.
    ASSERT_TRUE(model->editLayer("B", QStringLiteral("color"), paintLayerRed()));
    EXPECT_EQ(stored(*model, "B").style.color, document::Paint::solid(redHex));
    EXPECT_EQ(stored(*model, "B").looks, original.layers[1].looks);

    // A tap being recorded as well: the tap look takes the edit, not the look.
    model->setRecording(editor::Recording{document::TapTrigger::tapped("T"), std::nullopt, std::nullopt});
    // Confirms that the look is still being edited while the recording is open. Without this, the
    // next edit could miss the look simply because it had been closed, and the order between the
    // two would go untested.
    ASSERT_TRUE(model->lookBeingEdited(Selection::layer("A")));
    const document::Layer before = stored(*model, "A");
    // With MarkingTapLooks in place, an edit that goes to the tap look shows up as the layer's
    // name. The change itself must reach neither the layer nor its looks, so hidden stays false
    // and the looks equal the copy taken just before.
    ASSERT_TRUE(model->editLayer("A", std::nullopt, [](document::Layer& layer) { layer.hidden = true; }));
    EXPECT_EQ(stored(*model, "A").name, QStringLiteral("tap look of T"));
    EXPECT_EQ(stored(*model, "A").looks, before.looks);
    EXPECT_FALSE(stored(*model, "A").hidden);
}

TEST_F(LayerEdits, TheOpenDraftsLayerChangesDirectlyWithoutAnUndoEntry) {
    MarkingTapLooks tapLooks;
    const QSharedPointer<VisualEditorModel> model = opened({layerWithLook("L"), layerOf(document::LayerKind::text, "M")});
    // An edit, an undo and a second edit give the model some history and leave "earlier" as its
    // key. The draft's edit then has something it could wrongly disturb.
    ASSERT_TRUE(model->edit(QStringLiteral("earlier"), textChange("M", "one")));
    model->undo();
    ASSERT_TRUE(model->edit(QStringLiteral("earlier"), textChange("M", "two")));
    // From here on, three roads are open for L at once: the draft, the look being edited and the
    // recording. The draft has to win over both others.
    model->setListDraft(VisualEditorModel::ListDraft{QStringLiteral("L"), model->document()});
    model->setSelection(Selection::layer("L"));
    model->setEditingLook(EditingLook{Selection::layer("L"), QStringLiteral("look")});
    model->setRecording(editor::Recording{document::TapTrigger::tapped("T"), std::nullopt, std::nullopt});
    // Taken after all the setup, so the comparisons below measure the one edit of L and nothing
    // else.
    const auto undo = model->undoStack();
    const auto redo = model->redoStack();
    const qint64 revision = model->revision();

    // The red must land in L's own style. An empty change in the look and an unset name show that
    // neither the look nor the tap look took it. The revision still rises by one, although both
    // stacks and the key stay as they were.
    ASSERT_TRUE(model->editLayer("L", QStringLiteral("color"), paintLayerRed()));
    EXPECT_EQ(stored(*model, "L").style.color, document::Paint::solid(redHex));
    EXPECT_EQ(stored(*model, "L").looks[0].change, document::LookChange{});
    EXPECT_EQ(stored(*model, "L").name, std::nullopt);
    EXPECT_EQ(model->undoStack(), undo);
    EXPECT_EQ(model->redoStack(), redo);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("earlier"));
    EXPECT_EQ(model->revision(), revision + 1);
    // The same change again stores nothing.
    EXPECT_FALSE(model->editLayer("L", QStringLiteral("color"), paintLayerRed()));

    // Another layer goes through the transaction with its own key.
    model->setRecording(std::nullopt);
    // The recording had to be closed first, since it would have taken this edit for M. L's draft
    // is still open and does not matter to another layer. The key "M:color" differs from
    // "earlier", so a new undo entry is made.
    ASSERT_TRUE(model->editLayer("M", QStringLiteral("color"), paintLayerRed()));
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("M:color"));
    EXPECT_EQ(model->undoStack().size(), undo.size() + 1);
}

TEST_F(LayerEdits, AnUnknownIdStoresNothing) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::text, "A")});
    const VisualWidgetDocument original = model->document();
    // A refused edit must leave no trace, the key included: had "nowhere:color" been kept, a later
    // edit could be compared with something that was not stored.
    EXPECT_FALSE(model->editLayer("nowhere", QStringLiteral("color"), paintLayerRed()));
    EXPECT_EQ(model->document(), original);
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
}

TEST_F(LayerEdits, KeysAreMadeUniqueToTheLayer) {
    // The time in after is the wait since the previous edit, not since the start of the case.
    struct Edit {
        const char* layer;
        std::optional<QString> key;
        std::chrono::milliseconds after;
    };
    struct Case {
        const char* name;
        QList<Edit> edits;
        qsizetype undoEntries;
    };
    const QString color = QStringLiteral("color");
    const QString word = QStringLiteral("countdownWord:text");
    // Two edits merge when layer and key match those of the latest edit and less than a second
    // lies between: 500 ms gives one entry, exactly 1000 ms gives two. Edits of A, B and A give
    // three, because only the latest key is compared. Edits without a key stay apart even 10 ms
    // from each other, and the countdownWord:text key still merges after 600 seconds.
    const Case cases[] = {
        {"same layer and key within a second", {{"A", color, 0ms}, {"A", color, 500ms}}, 1},
        {"same layer and key after a second", {{"A", color, 0ms}, {"A", color, 1000ms}}, 2},
        {"another layer between", {{"A", color, 0ms}, {"B", color, 100ms}, {"A", color, 100ms}}, 3},
        {"no key", {{"A", std::nullopt, 0ms}, {"A", std::nullopt, 10ms}}, 2},
        {"a text key however late", {{"A", word, 0ms}, {"A", word, 60s}, {"A", word, 600s}}, 1},
    };
    for (const Case& c : cases) {
        // A new model for each case, so the undo entries counted belong to that case alone.
        const QSharedPointer<VisualEditorModel> model =
            opened({layerOf(document::LayerKind::text, "A"), layerOf(document::LayerKind::text, "B")});
        int step = 0;
        for (const Edit& e : c.edits) {
            advance(e.after);
            // Each step writes a different text. An edit that changes nothing returns false, so a
            // repeated text would end the test at the assertion.
            const QString text = QString::number(++step);
            ASSERT_TRUE(model->editLayer(e.layer, e.key, [text](document::Layer& layer) { layer.text = text; }))
                << c.name;
        }
        EXPECT_EQ(model->undoStack().size(), c.undoEntries) << c.name;
        const Edit& last = c.edits.last();
        // The stored key is the layer's id, a colon and the key passed in, such as "A:color".
        // Without a key it is empty, not a bare "A:".
        EXPECT_EQ(model->coalesceKey(),
                  last.key ? std::optional(QString::fromLatin1(last.layer) + ':' + *last.key) : std::nullopt)
            << c.name;
    }
}

TEST_F(LayerEdits, SettingsWrappersChangeOnlyLayersThatHaveTheSettings) {
    document::Layer list = layerOf(document::LayerKind::list, "list");
    list.list.emplace();
    document::Layer calendar = layerOf(document::LayerKind::calendar, "calendar");
    calendar.calendar.emplace();
    document::Layer chart = layerOf(document::LayerKind::chart, "chart");
    chart.chart.emplace();
    document::Layer text = layerOf(document::LayerKind::text, "text");
    // Cleared explicitly, so the refusals below hold whatever settings a new text layer may start
    // with.
    text.list.reset();
    text.calendar.reset();
    text.chart.reset();
    const QSharedPointer<VisualEditorModel> model = opened({list, calendar, chart, text});

    ASSERT_TRUE(model->editList("list", QStringLiteral("limit"), [](document::ListSpec& spec) { spec.limit = 3; }));
    EXPECT_EQ(stored(*model, "list").list->limit, 3);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("list:limit"));
    // Passing no key also drops the "list:limit" left by the edit before, so a later edit cannot
    // merge with it.
    ASSERT_TRUE(model->editCalendarSpec("calendar", std::nullopt, [](document::CalendarSpec& spec) {
        spec.show = document::CalendarShow::countdown;
    }));
    EXPECT_EQ(stored(*model, "calendar").calendar->show, document::CalendarShow::countdown);
    EXPECT_EQ(model->coalesceKey(), std::nullopt);
    ASSERT_TRUE(model->editChartSpec("chart", QStringLiteral("center:text"),
                                     [](document::ChartSpec& spec) { spec.goal = 10; }));
    EXPECT_EQ(stored(*model, "chart").chart->goal, 10);

    // Taken after the three successful edits, so the comparison covers the refused ones only.
    const VisualWidgetDocument before = model->document();
    // The wrapper does not create missing settings. It returns false without storing anything, and
    // the same holds for the calendar and chart wrappers.
    EXPECT_FALSE(model->editList("text", std::nullopt, [](document::ListSpec& spec) { spec.limit = 3; }));
    EXPECT_FALSE(model->editCalendarSpec("text", std::nullopt, [](document::CalendarSpec& spec) {
        spec.show = document::CalendarShow::year;
    }));
    EXPECT_FALSE(model->editChartSpec("text", std::nullopt, [](document::ChartSpec& spec) { spec.goal = 1; }));
    EXPECT_EQ(model->document(), before);

    // The fixed changes of the trays are the named layer changes, run through the same road.
    ASSERT_TRUE(model->editLayer("text", std::nullopt, document::layerHiddenToggle));
    EXPECT_TRUE(stored(*model, "text").hidden);
}
