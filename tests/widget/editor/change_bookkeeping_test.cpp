// The after-change step, the limits with their exact notices, storing a draft's document and the
// resize-drag bracket.
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/named_needs.h"
#include "widget/catalog/data_needs.h"
#include "widget/pages/manifest_sections.h"
#include "widget/render/bridge/draft_pictures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using editor::EditingLook;
using editor::Route;
using editor::Selection;

namespace {

// The prefix keeps the kinds of two calls apart: the default gives health:k0, health:k1 and so on,
// x gives health:x0. With the same prefix a second call repeats kinds the first already made.
QList<document::Layer> healthKinds(int count, const QString& prefix = QStringLiteral("k")) {
    QList<document::Layer> layers;
    for (int i = 0; i < count; ++i)
        layers << named(document::LayerKind::list, QStringLiteral("H") + QString::number(i),
                        QStringLiteral("health:") + prefix + QString::number(i));
    return layers;
}

class Bookkeeping : public ::testing::Test {
protected:
    // setDraftPageParts is a free function, so what it is given outlives the fixture; the
    // destructor clears it so that a later test does not start with these needs.
    Bookkeeping() { setDraftPageParts(needs); }
    ~Bookkeeping() override { setDraftPageParts(nullptr); }

    QSharedPointer<VisualEditorModel> opened(QList<document::Layer> layers) {
        const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(documentWith(std::move(layers)));
        // The clock reads the fixture's `now` at each call, so a test moves time by changing that
        // member. It captures `this`, so the model must not ask for the time after the fixture is
        // gone.
        model->setClock(EditorClock{[this] { return now; }, {}});
        return model;
    }

    TemporaryContainer container;
    std::shared_ptr<NamedNeeds> needs = std::make_shared<NamedNeeds>();
    EditorClock::Duration now{std::chrono::seconds(100)};
};

}  // namespace

TEST_F(Bookkeeping, CalendarMarksWithinTheLimit) {
    const auto plain = [](int n) { return several(n, document::LayerKind::calendar, "plain", "P"); };
    const auto marked = [](int n) { return several(n, document::LayerKind::calendar, "marks", "M"); };
    // The limit is eight calendars with marks, and it refuses only a change that raises the number
    // past it. From marked(8) + plain(1) to marked(9) the number goes from 8 to 9 and is refused;
    // from marked(9) to marked(9) + plain(1) it stays at 9 and passes, although it is over the
    // limit.
    const struct {
        const char* name;
        QList<document::Layer> current;
        QList<document::Layer> next;
        bool allowed;
    } cases[] = {
        {"a ninth calendar that marks nothing", marked(8), marked(8) + plain(1), true},
        {"marks turned on on a ninth calendar", marked(8) + plain(1), marked(9), false},
        {"nine marked already, a change that adds none", marked(9), marked(9) + plain(1), true},
        {"eight calendars, all marked", plain(7), marked(8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = opened(c.current);
        EXPECT_EQ(model->allowsCalendarMarks(documentWith(c.next)), c.allowed);
        EXPECT_EQ(model->notice(), c.allowed ? std::nullopt : std::optional(calendarMessage));
    }
}

TEST_F(Bookkeeping, DataNeedsWithinTheLimits) {
    const auto lists = [](int n, const char* kind) {
        return several(n, document::LayerKind::list, QString::fromUtf8(kind), QString::fromUtf8(kind));
    };
    // A document already over a limit is treated in two ways. Five workout lists stay refused even
    // when the change only adds a Health kind, while seventeen Health kinds pass when the change
    // adds a list and no kind. The reminder case starts from an empty document, so a refusal does
    // not need a step up from eight.
    const struct {
        const char* name;
        QList<document::Layer> current;
        QList<document::Layer> next;
        std::optional<QString> notice;
    } cases[] = {
        {"four workout lists", lists(3, "workouts"), lists(4, "workouts"), std::nullopt},
        {"a fifth workout list", lists(4, "workouts"), lists(5, "workouts"), listsMessage},
        {"any change while five remain", lists(5, "workouts"), lists(5, "workouts") + healthKinds(1), listsMessage},
        {"a ninth calendar list", lists(8, "events"), lists(9, "events"), listsMessage},
        {"a ninth reminder list", {}, lists(9, "reminders"), listsMessage},
        {"sixteen Health kinds", healthKinds(15), healthKinds(16), std::nullopt},
        {"a seventeenth Health kind", healthKinds(16), healthKinds(17), healthMessage},
        {"seventeen kinds already, none added", healthKinds(17), healthKinds(17) + lists(1, "events"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = opened(c.current);
        EXPECT_EQ(model->allowsDataNeeds(documentWith(c.next)), !c.notice);
        EXPECT_EQ(model->notice(), c.notice);
    }
}

TEST_F(Bookkeeping, ASeriesThePageDeclaresCountsOnce) {
    ManifestSectionReaders readers;
    // The reader ignores the JSON it is handed and reports k0 each time, so the series comes from
    // here and not from the text of the manifest.
    readers.healthOptions = [](const QJsonValue&) {
        ManifestHealth health;
        health.options.series.insert(QStringLiteral("k0"), {});
        return health;
    };
    const ScopedManifestSectionReaders installed(readers);
    const QString html = QStringLiteral(
        "<script type=\"application/json\" id=\"widget-manifest\">{\"sources\":[\"health\"]}</script>");
    CountedRenderLoop loop;
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, html, false);
    // The counts below rest on this: without k0 as a page series they could not show that a kind
    // used by both the page and a layer counts once.
    ASSERT_EQ(model->pageSeries(), QSet<QString>{QStringLiteral("k0")});
    // k0 to k15 are sixteen kinds with the page's own k0 among them; one more is the seventeenth.
    EXPECT_TRUE(model->allowsDataNeeds(documentWith(healthKinds(16))));
    // The x prefix is needed, since healthKinds(1) would add k0 again and leave the number of
    // kinds at sixteen.
    EXPECT_FALSE(model->allowsDataNeeds(documentWith(healthKinds(16) + healthKinds(1, QStringLiteral("x")))));
    EXPECT_EQ(model->notice(), healthMessage);
}

TEST_F(Bookkeeping, AfterAChangeStateThatPointsAtRemovedThingsGoes) {
    document::Layer group = layerOf(document::LayerKind::group, "G");
    document::Layer text = layerOf(document::LayerKind::text, "T");
    text.looks << document::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}};
    group.children << text;
    document::Layer page = layerOf(document::LayerKind::page, "P");
    const QSharedPointer<VisualEditorModel> model = opened({group, page});
    model->setSelection(Selection::layer("T"));
    model->setEditingLook(EditingLook{Selection::layer("T"), QStringLiteral("look")});
    // Inspector and looks go when the selected layer does, and both addLayer entries have to come
    // through in their order.
    model->setPath({Route::Case::addLayer, Route::Case::inspector, Route::Case::addLayer, Route::Case::looks});
    model->storeEditingPage(QStringLiteral("P"));
    // The draft names T, a text layer and no list: what counts in this step is that the layer is
    // still in the document.
    model->setListDraft(editor::ListDraft{QStringLiteral("T"), model->document()});
    QSignalSpy revision(model.get(), &VisualEditorModel::revisionChanged);

    // The look goes first: the selection stays.
    document::Layer lookless = group;
    lookless.children[0].looks.clear();
    model->setDocument(documentWith({lookless, page}));
    model->didChangeDocument();
    // setDocument alone does not count. The revision moves in didChangeDocument, so two rounds of
    // both calls give 1 and then 2.
    EXPECT_EQ(model->revision(), 1);
    EXPECT_EQ(model->changedAt(), now);
    EXPECT_EQ(model->selection(), Selection::layer("T"));
    EXPECT_FALSE(model->editingLook());
    EXPECT_TRUE(model->listDraft());
    EXPECT_EQ(model->editingPage(), QStringLiteral("P"));

    // Then the layer and the page: selection, screens, draft and edited page follow.
    now += std::chrono::seconds(1);
    model->setDocument(documentWith({layerOf(document::LayerKind::group, "G")}));
    model->didChangeDocument();
    EXPECT_EQ(revision.count(), 2);
    // The clock went from 100 to 101 seconds, so a time kept from the first change would fail
    // here.
    EXPECT_EQ(model->changedAt(), now);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(model->path(), (QList<Route>{Route::Case::addLayer, Route::Case::addLayer}));
    EXPECT_FALSE(model->listDraft());
    EXPECT_FALSE(model->editingPage());
}

// A layer selection is dropped when its layer is missing, but an element selection stays, even
// though this document is empty.
TEST_F(Bookkeeping, AnElementSelectionIsNotChecked) {
    const QSharedPointer<VisualEditorModel> model = opened({});
    model->setSelection(Selection::element("#gone"));
    model->didChangeDocument();
    EXPECT_EQ(model->selection(), Selection::element("#gone"));
}

TEST_F(Bookkeeping, StoringADraftsDocument) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(document::LayerKind::list, "L")});
    const VisualWidgetDocument next = documentWith({layerOf(document::LayerKind::list, "L"),
                                                    layerOf(document::LayerKind::text, "T")});
    // Without a list draft nothing is stored, not even a document within the limits: the same
    // `next` goes in at the end, once a draft for L is set.
    model->storeIfAllowed(next);
    EXPECT_EQ(model->revision(), 0);

    model->setListDraft(editor::ListDraft{QStringLiteral("L"), model->document()});
    model->storeIfAllowed(model->document());
    EXPECT_EQ(model->revision(), 0);

    // Five workout lists are one over the limit. The refusal leaves a notice but keeps the draft,
    // or the store below would do nothing.
    model->storeIfAllowed(documentWith(several(5, document::LayerKind::list, "workouts", "W")));
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(model->notice(), listsMessage);

    model->storeIfAllowed(next);
    EXPECT_EQ(model->revision(), 1);
    EXPECT_EQ(model->document(), next);
    // Storing puts no step on the undo stack, though it raised the revision.
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(Bookkeeping, AResizeDragEndsAsOneUndoStep) {
    // However many steps a drag pushes, at most one remains: 2 before and 5 pushed make 7, cut
    // back to 3. A drag that pushes nothing adds nothing, so 2 stays 2, and on an empty stack 4
    // pushed become 1.
    const struct {
        qsizetype before;
        qsizetype pushed;
        qsizetype after;
    } cases[] = {{2, 5, 3}, {2, 1, 3}, {2, 0, 2}, {0, 4, 1}};
    for (const auto& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened({});
        // The entries are copies of one document, so the test checks the size of the stack and not
        // which step is kept.
        model->setUndoStack(QList<VisualWidgetDocument>(c.before, model->document()));
        model->setCoalesceKey(QStringLiteral("handle"));
        model->beginHandleDrag(Selection::layer("none"));
        EXPECT_EQ(model->stepStart(), c.before);
        EXPECT_FALSE(model->coalesceKey());
        model->setUndoStack(model->undoStack() + QList<VisualWidgetDocument>(c.pushed, model->document()));
        model->endHandleDrag();
        EXPECT_EQ(model->undoStack().size(), c.after) << c.pushed;
        EXPECT_FALSE(model->stepStart());
        EXPECT_FALSE(model->handleStart());
    }
}

TEST_F(Bookkeeping, TheDragCapturesTheRowHeightAsShown) {
    document::Layer list = layerOf(document::LayerKind::list, "L");
    list.list->rowHeight = 30;
    document::ListChange taller;
    taller.rowHeight = 44;
    // The list has rows of 30, and its size look for large makes them 44. Which one the drag
    // records depends on the look being edited: with L's look in edit it is 44, although the
    // selected layer is R.
    document::SizeLook onLarge{QStringLiteral("big"), {QStringLiteral("large")}, {}};
    onLarge.change.list = taller;
    list.sizeLooks << onLarge;
    list.rows << layerOf(document::LayerKind::text, "R");
    const QSharedPointer<VisualEditorModel> model = opened({list, layerOf(document::LayerKind::text, "T")});

    const struct {
        const char* name;
        Selection selection;
        std::optional<EditingLook> editing;
        std::optional<double> rowHeight;
    } cases[] = {
        {"a row's part", Selection::layer("R"), std::nullopt, 30},
        {"the list itself", Selection::layer("L"), std::nullopt, 30},
        {"under the list's size look", Selection::layer("R"), EditingLook{Selection::layer("L"), "big"}, 44},
        {"a layer in no list", Selection::layer("T"), std::nullopt, std::nullopt},
        {"an element", Selection::element("#x"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model, so the look is set each time, also to none, or the one from
        // an earlier case would stay in force.
        model->setEditingLook(c.editing);
        model->beginHandleDrag(c.selection);
        // A start is recorded for a layer in no list and for an element too; just the row height
        // is missing from it.
        ASSERT_TRUE(model->handleStart());
        EXPECT_EQ(model->handleStart()->rowHeight, c.rowHeight);
        EXPECT_FALSE(model->handleStart()->drawn);
        model->endHandleDrag();
    }
}
