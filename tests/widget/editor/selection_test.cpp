// Selecting and what follows it (the edited page, the look open, the typing run, the inspector's
// tab and routes, the focused list, the tree rows), opening pages, and whether a layer is grouped.
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/pages/recording_seam.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using editor::EditingLook;
using editor::Route;
using editor::Selection;
using document::LayerKind;

namespace {

using Layers = QList<document::Layer>;

// Whole container C with page P (G1 › G2 › G3 › T, and list L with rows R1, R2) and page Q
// (U); X at the top level.
Layers pagesTree() {
    // The order of the pages matters: openPage treats P, the first, as the widget itself, so
    // swapping P and Q would break OpeningAPage.
    document::Layer container =
        holding(LayerKind::container, "C",
                {holding(LayerKind::page, "P",
                         {holding(LayerKind::group, "G1",
                                  {holding(LayerKind::group, "G2",
                                           {holding(LayerKind::group, "G3", {layerOf(LayerKind::text, "T")})})}),
                          holding(LayerKind::list, "L", {layerOf(LayerKind::text, "R1"), layerOf(LayerKind::text, "R2")})}),
                 holding(LayerKind::page, "Q", {layerOf(LayerKind::text, "U")})});
    container.whole = true;
    return {container, layerOf(LayerKind::text, "X")};
}

// Counts the finishing of recordings while a test runs.
class FinishCounter {
public:
    // The hook is installed through a free function and gets the model as an argument, so it stays
    // in place until replaced. It holds its own shared pointer to the count instead of pointing
    // back at this object.
    FinishCounter() {
        editor::installFinishRecording([count = count_](VisualEditorModel& model) {
            ++*count;
            // Ends the recording as well as counting it, so the model does not stay in a recording
            // after the hook has run.
            model.setRecording(std::nullopt);
        });
    }
    // Installs an empty function so later tests do not reach this counter. It does not bring back
    // a hook installed earlier.
    ~FinishCounter() { editor::installFinishRecording({}); }
    // A copy's destructor would remove the hook while the first counter was still in use.
    FinishCounter(const FinishCounter&) = delete;
    FinishCounter& operator=(const FinishCounter&) = delete;

    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

const QList<Route> kInspector{Route::Case::inspector};
const QList<Route> kLooks{Route::Case::inspector, Route::Case::looks};

class Selecting : public EditingModel {
protected:
    // Each test gets a new model. This initializer runs after the base class constructor but
    // before SetUp, so opened cannot depend on anything prepared in SetUp.
    QSharedPointer<VisualEditorModel> model = opened(pagesTree());
};

}  // namespace

// Selecting a page is a way of opening it, not a normal selection: the selection and the path are
// emptied, but the steps that usually follow a selection are skipped.
TEST_F(Selecting, APageLayerOpensThatPageAndNothingElse) {
    model->setSelection(Selection::layer("X"));
    model->setCollapsedLayers({QStringLiteral("C")});
    model->setCoalesceKey(QStringLiteral("X:text"));
    model->setPath(kLooks);
    model->select(Selection::layer("Q"), true);
    EXPECT_EQ(model->editingPage(), QStringLiteral("Q"));
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_TRUE(model->path().isEmpty());
    // C stays collapsed although Q lies inside it. An ordinary selection would have opened the
    // rows above.
    EXPECT_EQ(model->collapsedLayers(), QSet<QString>{QStringLiteral("C")});
    // The typing key survives too, though X is no longer selected; compare
    // ATypingRunEndsOnlyWithANewSelection.
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("X:text"));
}

TEST_F(Selecting, TheEditedPageFollowsTheLayerOutsideARecording) {
    model->storeEditingPage(QStringLiteral("Q"));
    const struct {
        const char* id;
        bool recording;
        // Selecting a layer on P stores "P" itself, whereas openPage turns the same first page
        // into std::nullopt.
        std::optional<QString> page;
    } steps[] = {
        {"T", false, QStringLiteral("P")},   // from another page
        {"R2", false, QStringLiteral("P")},  // a list's row on the page
        {"X", false, std::nullopt},          // the widget itself
        {"U", false, QStringLiteral("Q")},
        {"missing", false, QStringLiteral("Q")},
        {"T", true, QStringLiteral("Q")},  // recording pins the page
        {"X", true, QStringLiteral("Q")},
    };
    // The steps share one model and their order counts. The page goes from Q to P, stays P for R2,
    // becomes none for X and Q for U, and an unknown id leaves it at Q.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        // Nothing clears the recording again, so steps with a recording must come last.
        if (step.recording)
            model->setRecording(editor::Recording{document::TapTrigger::tapped("X"), QStringLiteral("X"), {}});
        model->select(Selection::layer(step.id), false);
        EXPECT_EQ(model->editingPage(), step.page);
        // The selection follows in each step, even for an id no layer has and while a recording
        // pins the page.
        EXPECT_EQ(model->selection(), Selection::layer(step.id));
    }
}

TEST_F(Selecting, ALookOpenForAnotherSelectionCloses) {
    // The element case below uses the same id "T", so the look must be matched by the kind of
    // selection as well as by its id.
    const EditingLook open{Selection::layer("T"), QStringLiteral("look")};
    const struct {
        const char* name;
        std::optional<Selection> selection;
        bool stays;
    } cases[] = {
        {"the same layer", Selection::layer("T"), true},
        {"another layer", Selection::layer("X"), false},
        {"an element", Selection::element("T"), false},
        {"the background", Selection::background(), false},
        {"nothing", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelection(Selection::layer("T"));
        model->setEditingLook(open);
        model->select(c.selection, false);
        // Wrapping the look in std::optional lets both branches of the conditional share one type.
        EXPECT_EQ(model->editingLook(), c.stays ? std::optional(open) : std::nullopt);
    }
}

// Two things must hold for the key to go: the selection changes and the key is a typing one.
// Moving from T to X drops "T:countdownWord:text" but keeps "T:nudge".
TEST_F(Selecting, ATypingRunEndsOnlyWithANewSelection) {
    const struct {
        const char* key;
        const char* next;
        bool kept;
    } cases[] = {
        {"T:countdownWord:text", "T", true},
        {"T:countdownWord:text", "X", false},
        {"T:nudge", "X", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " then " + c.next);
        model->setSelection(Selection::layer("T"));
        model->setCoalesceKey(QString::fromLatin1(c.key));
        model->select(Selection::layer(c.next), false);
        EXPECT_EQ(model->coalesceKey(), c.kept ? std::optional(QString::fromLatin1(c.key)) : std::nullopt);
    }
}

// Among layers, groups and lists keep the tab, while a text or an unknown id falls back to
// content. Elements and the background leave the tab as it was.
TEST_F(Selecting, TheAddToRowTabStaysOnlyOnListsAndGroups) {
    const struct {
        const char* name;
        Selection selection;
        InspectorTab tab;
    } cases[] = {
        {"a group", Selection::layer("G1"), InspectorTab::addToRow},
        {"a list", Selection::layer("L"), InspectorTab::addToRow},
        {"a text", Selection::layer("T"), InspectorTab::content},
        {"a missing layer", Selection::layer("missing"), InspectorTab::content},
        {"an element", Selection::element("#e"), InspectorTab::addToRow},
        {"the background", Selection::background(), InspectorTab::addToRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from X makes each case a real change of selection. The last part of the test
        // shows that selecting the same text again skips the fallback.
        model->setSelection(Selection::layer("X"));
        model->setInspectorTab(InspectorTab::addToRow);
        model->select(c.selection, false);
        EXPECT_EQ(model->inspectorTab(), c.tab);
    }
    // Selecting the same text again leaves the tab.
    model->setSelection(Selection::layer("T"));
    model->setInspectorTab(InspectorTab::addToRow);
    model->select(Selection::layer("T"), false);
    EXPECT_EQ(model->inspectorTab(), InspectorTab::addToRow);
}

TEST_F(Selecting, TheRowsAboveTheSelectionOpen) {
    // T is already selected, so this also shows that selecting it again still opens its rows.
    model->setSelection(Selection::layer("T"));
    model->setCollapsedLayers({"C", "P", "G1", "G2", "G3", "L"});
    // The spy is created after the setup so that only the changes made by select are counted. The
    // five rows above T open in one signal, and L stays closed because T is not in it.
    QSignalSpy layers(model.get(), &VisualEditorModel::collapsedLayersChanged);
    model->select(Selection::layer("T"), false);
    EXPECT_EQ(model->collapsedLayers(), QSet<QString>{QStringLiteral("L")});
    EXPECT_EQ(layers.count(), 1);

    // An element's parents as the page reported them, one change each.
    VisualEditorModel::Preview preview;
    preview.elements = {preview_fixtures::pageElement("#a", 0, 0, 0, 10, 10),
                        preview_fixtures::pageElement("#b", 1, 0, 0, 10, 10, QStringLiteral("#a")),
                        preview_fixtures::pageElement("#c", 2, 0, 0, 10, 10, QStringLiteral("#b"))};
    // The parents are read from the preview, so it must be set before select. From "#c" the way up
    // goes through "#b" to "#a"; "#other" is not on it and stays collapsed.
    model->setPreview(preview);
    model->setCollapsed({"#a", "#b", "#other"});
    QSignalSpy elements(model.get(), &VisualEditorModel::collapsedChanged);
    model->select(Selection::element("#c"), false);
    EXPECT_EQ(model->collapsed(), QSet<QString>{QStringLiteral("#other")});
    EXPECT_EQ(elements.count(), 2);
}

// The second argument of select asks for the return. With it, a selection leads to the inspector
// alone and no selection to an empty path; without it, the path is left as it is.
TEST_F(Selecting, TheInspectorGoesBackToItsFirstScreenOnlyWhenAsked) {
    model->setPath(kInspector);
    QSignalSpy path(model.get(), &VisualEditorModel::pathChanged);
    model->select(Selection::layer("T"), true);
    // The path already was the inspector alone, so no change may be signalled.
    EXPECT_EQ(path.count(), 0);

    model->setPath(kLooks);
    model->select(Selection::layer("X"), true);
    EXPECT_EQ(model->path(), kInspector);

    model->setPath(kLooks);
    model->select(Selection::layer("T"), false);
    model->select(std::nullopt, false);
    EXPECT_EQ(model->path(), kLooks);

    // Nothing was selected before this call either, so an unchanged selection must not stop the
    // path from being emptied.
    model->select(std::nullopt, true);
    EXPECT_TRUE(model->path().isEmpty());
    EXPECT_EQ(model->selection(), std::nullopt);
}

TEST(SelectingLoop, AChangeOfTheFocusedListStartsTheLoop) {
    // The container and the loop are declared before the model, so the model is destroyed first
    // while both still exist.
    TemporaryContainer container;
    CountedRenderLoop loop;
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    model->setDocument(documentWith(pagesTree()));
    // R1, R2 and T all lie on P. Storing that page first keeps it the same during the selections,
    // so the starts counted come from the focused list.
    model->storeEditingPage(QStringLiteral("P"));
    int before = loop.starts();
    model->select(Selection::layer("R1"), false);
    EXPECT_EQ(model->focusedListID(), QStringLiteral("L"));
    EXPECT_EQ(loop.starts(), before + 1);
    before = loop.starts();
    model->select(Selection::layer("R2"), false);
    EXPECT_EQ(loop.starts(), before);
    model->select(Selection::layer("T"), false);
    // T is in no list, so leaving L is a change as well and starts the loop once more. Moving from
    // R1 to R2 within L did not.
    EXPECT_EQ(loop.starts(), before + 1);
}

TEST_F(Selecting, OpeningAPage) {
    FinishCounter finishing;
    // Sets the state that opening a page clears. It is called again before each refused opening,
    // so that what must stay is really there.
    const auto busy = [this] {
        model->setTrying(true);
        model->setRecording(editor::Recording{document::TapTrigger::tapped("X"), QStringLiteral("X"), {}});
        model->setPicking({QStringLiteral("T")});
        model->setPath(kLooks);
    };

    // The main container's first page is the widget itself; the rest happens all the same.
    model->storeEditingPage(QStringLiteral("Q"));
    busy();
    model->openPage(QStringLiteral("P"));
    EXPECT_EQ(model->editingPage(), std::nullopt);
    EXPECT_FALSE(model->trying());
    // The recording is ended through the installed hook, which is why the counter has to exist
    // before the page is opened.
    EXPECT_EQ(finishing.count(), 1);
    EXPECT_TRUE(model->picking().isEmpty());
    EXPECT_TRUE(model->path().isEmpty());

    // An unknown id or a layer that is no page changes nothing at all.
    for (const char* id : {"missing", "T"}) {
        SCOPED_TRACE(id);
        busy();
        model->setSelection(Selection::layer("X"));
        model->openPage(QString::fromLatin1(id));
        EXPECT_TRUE(model->trying());
        EXPECT_TRUE(model->recording());
        EXPECT_EQ(model->picking(), QStringList{QStringLiteral("T")});
        EXPECT_EQ(model->selection(), Selection::layer("X"));
        EXPECT_EQ(model->path(), kLooks);
    }
    // Still one, although a recording was running both times: an id that is refused must be turned
    // down before anything is finished.
    EXPECT_EQ(finishing.count(), 1);

    // Reopening the open page keeps the look open unless something is selected.
    const EditingLook look{Selection::layer("U"), QStringLiteral("look")};
    // This first opening drops the selection X left by the loop. Otherwise the reopening two lines
    // down would find something selected and close the look.
    model->openPage(QStringLiteral("Q"));
    model->setEditingLook(look);
    model->openPage(QStringLiteral("Q"));
    EXPECT_EQ(model->editingLook(), look);
    model->setSelection(Selection::layer("U"));
    model->openPage(QStringLiteral("Q"));
    EXPECT_EQ(model->editingLook(), std::nullopt);
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_EQ(model->editingPage(), QStringLiteral("Q"));

    // Another page clears the look even with nothing selected; none is the widget itself.
    model->setEditingLook(look);
    model->openPage(std::nullopt);
    EXPECT_EQ(model->editingLook(), std::nullopt);
    EXPECT_EQ(model->editingPage(), std::nullopt);
}

// The direct parent decides. T, G2 and R1 sit in a group or list, and P in the container, so they
// count as grouped. G1, L and U sit directly on a page and X at the top level, so they do not.
TEST_F(Selecting, WhetherALayerIsGrouped) {
    const struct {
        const char* id;
        bool grouped;
    } cases[] = {
        {"T", true},  {"G2", true},  {"R1", true}, {"G1", false},     {"L", false},
        {"X", false}, {"U", false}, {"P", true},  {"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->isInGroup(QString::fromLatin1(c.id)), c.grouped) << c.id;
}
