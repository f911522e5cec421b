// The observed state: an equal store announces nothing, the properties without equality always
// announce, reactions run only on a difference, and the render loop's guard.
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

using editor::Route;
using editor::Selection;
using editor::SymbolTarget;

namespace {

// Checks which calls on a model announce a change and which start its render loop. QSignalSpy
// counts the announcements and CountedRenderLoop the starts. Each fixture test opens its own model
// through init, and because that already starts a loop once, the tests take a count first and
// compare against it. The installed loop ends at once, so a later start is not held back by a
// running one. The EditorLoop tests do without the fixture: they open headless models, or hold a
// loop open to see what happens meanwhile.
class EditorState : public ::testing::Test {
protected:
    // Declaration order matters here. The loop must be installed before the model opens, and
    // members are destroyed in reverse, so the model handle goes first, then the loop is
    // uninstalled, then the container goes.
    TemporaryContainer container;
    CountedRenderLoop loop;
    // Opened after the loop is installed; its warm start is the loop's first start.
    QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, false);
};

}  // namespace

TEST_F(EditorState, AnEqualStoreAnnouncesNothingAndStartsNoLoop) {
    QSignalSpy family(model.get(), &VisualEditorModel::familyChanged);
    const int before = loop.starts();
    model->setFamily(HTMLWidgetSize::large);
    // The second store equals the first, so both counts stay at one. The first counts only because
    // a new model's family is not already large.
    model->setFamily(HTMLWidgetSize::large);
    EXPECT_EQ(family.count(), 1);
    EXPECT_EQ(loop.starts(), before + 1);

    QSignalSpy document(model.get(), &VisualEditorModel::documentChanged);
    // Each makeEmpty call builds a separate document, so the single announcement shows that
    // documents are compared by content.
    model->setDocument(VisualWidgetDocument::makeEmpty());
    model->setDocument(VisualWidgetDocument::makeEmpty());
    EXPECT_EQ(document.count(), 1);
    // Storing the document starts no draw by itself.
    EXPECT_EQ(loop.starts(), before + 1);
}

TEST_F(EditorState, PropertiesWithoutEqualityAlwaysAnnounce) {
    QSignalSpy preview(model.get(), &VisualEditorModel::previewChanged);
    QSignalSpy draft(model.get(), &VisualEditorModel::listDraftChanged);
    QSignalSpy cache(model.get(), &VisualEditorModel::dataCacheChanged);
    // Storing none over none is announced both times, so two calls give two signals.
    model->setPreview(std::nullopt);
    model->setPreview(std::nullopt);
    model->setListDraft(editor::ListDraft{QStringLiteral("L"), model->document()});
    model->setListDraft(editor::ListDraft{QStringLiteral("L"), model->document()});
    model->setDataCache(VisualEditorModel::DataCache{QStringLiteral("k"), QStringLiteral("{}")});
    model->setDataCache(VisualEditorModel::DataCache{QStringLiteral("k"), QStringLiteral("{}")});
    EXPECT_EQ(preview.count(), 2);
    EXPECT_EQ(draft.count(), 2);
    EXPECT_EQ(cache.count(), 2);
}

TEST_F(EditorState, ChangingTheSelectionTurnsTheWholeListOff) {
    // The selection has to come first: changing it after setWholeList would turn the whole list
    // off again.
    model->setSelection(Selection::layer("A"));
    model->setWholeList(true);
    QSignalSpy whole(model.get(), &VisualEditorModel::wholeListChanged);
    const int before = loop.starts();

    // Selecting the same layer is an equal store, so the reaction that clears the whole list does
    // not run.
    model->setSelection(Selection::layer("A"));
    EXPECT_TRUE(model->wholeList());
    EXPECT_EQ(whole.count(), 0);

    // Both the selection and the whole list change here, yet together they give a single start.
    model->setSelection(Selection::layer("B"));
    EXPECT_FALSE(model->wholeList());
    EXPECT_EQ(whole.count(), 1);
    EXPECT_EQ(loop.starts(), before + 1);
}

TEST_F(EditorState, LooksComingToOrLeavingTheTopRestartsTheLoop) {
    // The steps run in order on one model, so each is judged against the path the previous one
    // left. Only the last route, the top, counts. The third step moves the top from looks to
    // inspector and starts a loop; the fourth goes from inspector to inspector and does not,
    // although looks is still deeper in the stack.
    const struct {
        QList<Route> path;
        bool starts;
    } steps[] = {
        {{Route::Case::inspector}, false},
        {{Route::Case::inspector, Route::Case::looks}, true},
        {{Route::Case::inspector, Route::Case::looks, Route::Case::inspector}, true},
        {{Route::Case::inspector, Route::Case::looks, Route::Case::inspector, Route::Case::inspector}, false},
        {{}, false},
    };
    for (const auto& step : steps) {
        const int before = loop.starts();
        model->setPath(step.path);
        // The path size labels a failure; the five steps have the sizes 1, 2, 3, 4 and 0, so it
        // names the step.
        EXPECT_EQ(loop.starts() - before, step.starts ? 1 : 0) << step.path.size();
    }
}

TEST_F(EditorState, TheSameStackAnnouncesNothing) {
    model->setPath({Route::Case::inspector, Route::Case::layers});
    QSignalSpy path(model.get(), &VisualEditorModel::pathChanged);
    model->setPath({Route::Case::inspector, Route::Case::layers});
    EXPECT_EQ(path.count(), 0);
}

TEST_F(EditorState, APendingIconWaitsForItsPickerToClose) {
    // The document must hold layer I, because a pending icon whose layer is missing selects
    // nothing when the picker closes.
    model->setDocument(documentWith({layerOf(document::LayerKind::icon, "I")}));
    model->setPendingIcon(QStringLiteral("I"));
    const Route picker = Route::symbol(SymbolTarget::newIcon());
    model->setPath({picker, Route::Case::more});

    // Removing the route above the picker leaves the picker in the path, so the icon goes on
    // waiting.
    model->setPath({picker});
    EXPECT_EQ(model->pendingIcon(), QStringLiteral("I"));

    model->setPath({});
    EXPECT_FALSE(model->pendingIcon());
    // The layer is selected after the change that closed the picker.
    EXPECT_FALSE(model->selection());
    // The selection is made by queued work, so it can only be seen after the queue has run.
    // Selecting also opens the inspector, which is why the emptied path ends with one route.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(model->selection(), Selection::layer("I"));
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::inspector});
}

TEST_F(EditorState, APendingIconWhoseLayerIsGoneSelectsNothing) {
    model->setPendingIcon(QStringLiteral("gone"));
    // The picker has to be in the path and then leave it, since its closing is what settles the
    // pending icon.
    model->setPath({Route::symbol(SymbolTarget::newIcon())});
    model->setPath({});
    // Without this wait the check for no selection would pass too early, before a queued selection
    // could show.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(model->pendingIcon());
    EXPECT_FALSE(model->selection());
}

TEST_F(EditorState, SampleDataClearsTheBoundValuesKeySilentlyWhenItIsNone) {
    QSignalSpy sample(model.get(), &VisualEditorModel::sampleDataChanged);
    QSignalSpy key(model.get(), &VisualEditorModel::boundValuesKeyChanged);
    // No key is stored yet, so clearing it is an equal store and only the sample flag announces.
    model->setSampleData(true);
    EXPECT_EQ(sample.count(), 1);
    EXPECT_EQ(key.count(), 0);

    model->setBoundValuesKey(QStringLiteral("k"));
    model->setSampleData(false);
    EXPECT_FALSE(model->boundValuesKey());
    // Two signals: one for storing "k", one for the switch of sample data that cleared it.
    EXPECT_EQ(key.count(), 2);
}

TEST_F(EditorState, AccessorsFollowTheirOwnRules) {
    QSignalSpy zoom(model.get(), &VisualEditorModel::zoomChanged);
    // A new model's zoom is already 1.0, so this store is equal and quiet.
    model->setZoom(1.0);
    EXPECT_EQ(zoom.count(), 0);
    // NaN is not equal to itself, so the second store counts as a difference too and the total is
    // two.
    model->setZoom(std::numeric_limits<double>::quiet_NaN());
    model->setZoom(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(zoom.count(), 2);

    QSignalSpy tab(model.get(), &VisualEditorModel::inspectorTabChanged);
    // Content is the tab a new model starts on, so only the move to looks announces.
    model->setInspectorTab(InspectorTab::content);
    model->setInspectorTab(InspectorTab::looks);
    EXPECT_EQ(tab.count(), 1);

    QSignalSpy notice(model.get(), &VisualEditorModel::noticeChanged);
    // Of the four stores, none over none and the repeated "n" are quiet; setting "n" and clearing
    // it make the two signals.
    model->setNotice(std::nullopt);
    model->setNotice(QStringLiteral("n"));
    model->setNotice(QStringLiteral("n"));
    model->setNotice(std::nullopt);
    EXPECT_EQ(notice.count(), 2);
}

TEST_F(EditorState, EachMessageTakesTheNextId) {
    QSignalSpy message(model.get(), &VisualEditorModel::messageChanged);
    model->showMessage(QStringLiteral("Photo added"));
    // The text repeats but the id goes from 1 to 2, so the second message is still announced.
    model->showMessage(QStringLiteral("Photo added"));
    EXPECT_EQ(message.count(), 2);
    ASSERT_TRUE(model->message());
    EXPECT_EQ(model->message()->id, 2);
    EXPECT_EQ(model->message()->text, QStringLiteral("Photo added"));
}

TEST_F(EditorState, EditingPageRestartsTheLoopOnlyWhenItChanges) {
    QSignalSpy page(model.get(), &VisualEditorModel::editingPageChanged);
    const int before = loop.starts();
    model->storeEditingPage(QStringLiteral("P"));
    model->storeEditingPage(QStringLiteral("P"));
    EXPECT_EQ(page.count(), 1);
    EXPECT_EQ(loop.starts(), before + 1);
}

TEST(EditorLoop, AHeadlessModelNeverStartsALoop) {
    TemporaryContainer container;
    CountedRenderLoop loop;
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
    // On a model from init, a family change or a path that ends in looks starts a loop. Here
    // neither does, and nor does asking for the loop directly.
    model->ensureRenderLoop();
    model->setFamily(HTMLWidgetSize::small);
    model->setPath({Route::Case::looks});
    EXPECT_EQ(loop.starts(), 0);
    EXPECT_FALSE(model->renderLoopRunning());
}

TEST(EditorLoop, ARunningLoopIsNotStartedTwice) {
    TemporaryContainer container;
    QList<QWeakPointer<VisualEditorModel>> started;
    // The loop draws until the gate opens.
    QObject gate;
    VisualEditorModel::setRenderLoop([&started, &gate](QWeakPointer<VisualEditorModel> model) -> QCoro::Task<void> {
        started << model;
        // The loop stays suspended here until the gate's name changes, which keeps the running
        // flag set in the meantime.
        co_await qCoro(&gate, &QObject::objectNameChanged);
    });
    {
        const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
        EXPECT_TRUE(started.isEmpty());
    }
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    EXPECT_TRUE(model->renderLoopRunning());
    // Both changes arrive while the first loop is suspended, so the list of starts stays at one.
    model->setFamily(HTMLWidgetSize::large);
    model->setAppearance(QStringLiteral("dark"));
    EXPECT_EQ(started.size(), 1);
    // The loop holds the model weakly.
    EXPECT_EQ(started.first().toStrongRef(), model);

    gate.setObjectName(QStringLiteral("open"));
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model->renderLoopRunning(); }, kEventWaitMs));
    // The loop has ended, so this change may start another, the second in the list.
    model->setFamily(HTMLWidgetSize::small);
    EXPECT_EQ(started.size(), 2);
    // The name must differ from "open": objectNameChanged is emitted only on a change, and the
    // second loop would otherwise keep waiting.
    gate.setObjectName(QStringLiteral("closed"));
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model->renderLoopRunning(); }, kEventWaitMs));
    // The loop refers to locals of this test and is set through a static function, so it has to be
    // removed before they go.
    VisualEditorModel::setRenderLoop({});
}

TEST_F(EditorState, ThePaintOfThePreviewAppearance) {
    const document::Paint light{QStringLiteral("#111111"), QStringLiteral("#222222"), 90};
    const document::Paint main = document::Paint::solid(QStringLiteral("#FFFFFF"));
    // In light, lightColor wins and color is the fallback. Any other text reads color alone: dark
    // with only a light colour shows none, and "Light" with a capital shows main although a light
    // colour is there.
    const struct {
        const char* appearance;
        std::optional<document::Paint> color;
        std::optional<document::Paint> lightColor;
        std::optional<document::Paint> shown;
    } cases[] = {
        {"light", std::nullopt, light, light},
        {"light", main, std::nullopt, main},
        {"light", std::nullopt, std::nullopt, std::nullopt},
        {"dark", std::nullopt, light, std::nullopt},
        {"Light", main, light, main},
    };
    const document::Paint picked = document::Paint::solid(QStringLiteral("#00FF00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appearance);
        QSignalSpy appearance(model.get(), &VisualEditorModel::appearanceChanged);
        model->setAppearance(QString::fromUtf8(c.appearance));
        document::Style style;
        style.color = c.color;
        style.lightColor = c.lightColor;
        EXPECT_EQ(model->colorForAppearance(style), c.shown);

        // The writer fills the slot the reader showed; none empties it.
        model->setColorForAppearance(style, picked);
        EXPECT_EQ(model->colorForAppearance(style), picked);
        // The picked green appears in no case, so finding it in lightColor proves that the writer
        // chose that slot.
        const bool lightSlot = style.lightColor == picked;
        model->setColorForAppearance(style, std::nullopt);
        EXPECT_EQ(lightSlot ? style.lightColor : style.color, std::nullopt);
    }
}
