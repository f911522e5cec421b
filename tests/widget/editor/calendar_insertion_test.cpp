// A new calendar as the open list draft, at the top level or inside a layer, and the style
// switches of the draft calendar, the agenda among them, none of which makes an undo entry.
#include "tests/widget/editor/calendar_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using document::Placement;
using namespace preview_fixtures;

namespace {

// Inserts calendars with insertCalendar, switches their style with toggleAgenda and compares the
// document with copies taken earlier. An insertion opens a list draft: listDraft holds the new
// layer's id and the document as it was before, and draftLayer looks the layer up in the current
// document. At the top level the calendar is fitted to the sizes and can give way to the group AG,
// while its earlier state is kept for the return; inside a group it gets a width instead.
// commitListDraft turns the draft into one undo entry, while undo or another insertion drops it.
Layer groupWith(const QString& id, QList<Layer> children) {
    Layer group = layerOf(LayerKind::group, id);
    group.children = std::move(children);
    return group;
}

// Lists one level without going into children, so while the agenda shows, the result has AG but
// not the calendar inside it.
QStringList idsOf(const QList<Layer>& layers) {
    QStringList ids;
    for (const Layer& layer : layers)
        ids.append(layer.id);
    return ids;
}

// The widget's title "T" across the top and a group "G" holding "A" and "B".
QList<Layer> widgetWithGroup() {
    return {placed(LayerKind::text, "T", {6, 6, 50, 20}),
            groupWith("G", {layerOf(LayerKind::text, "A"), layerOf(LayerKind::text, "B")})};
}

// With this size widthForTest gives (164 - 40) + 3.44 = 127.44 for a month and 2 * 124 + 3.44 =
// 251.44 for a week.
const QSizeF medium(344, 164);

}  // namespace

class CalendarInsertion : public EditingModel {
protected:
    // Returns a copy, so a test can compare it after later changes to the model. Without a draft
    // the expectation fails but the test goes on with an empty layer. The search also finds a
    // draft inside G.
    static Layer draftLayer(const VisualEditorModel& model) {
        EXPECT_TRUE(model.listDraft());
        return model.listDraft() ? document::layerWithID(model.listDraft()->id, model.document().layers).value_or(Layer{})
                                 : Layer{};
    }
    QSharedPointer<VisualEditorModel> drawn(QList<Layer> layers) {
        const QSharedPointer<VisualEditorModel> model = opened(std::move(layers));
        // The title's 6, 6, 50 and 20 percent of this canvas are 20.64, 9.84, 172 and 32.8 points,
        // given here as whole numbers.
        model->setPreview(drawnAt(medium, {layerFrame("T", 20, 10, 172, 33)}));
        return model;
    }

    // A new fixture for each test installs the functions again, so a test that empties them does
    // not affect the next one.
    calendar_fixtures::TestCalendars calendars;
};

TEST_F(CalendarInsertion, TwoInsertionsInARowLeaveOnlyTheSecond) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    const VisualWidgetDocument base = model->document();
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
    const QString first = model->listDraft()->id;
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);

    const Layer second = draftLayer(*model);
    EXPECT_NE(second.id, first);
    EXPECT_EQ(idsOf(model->document().layers), (QStringList{"T", "G", second.id}));
    // The second draft starts from the document before the first insertion, not from one that
    // still holds the first calendar.
    EXPECT_EQ(model->listDraft()->base, base);
    EXPECT_EQ(second.name, QStringLiteral("Calendar"));
    ASSERT_TRUE(second.calendar);
    EXPECT_EQ(second.calendar->title, document::CalendarTitle::month);
    // Fitted at the top level: its room on medium and its own placement on the other sizes.
    Layer fitted = second;
    model->fitCalendarToSize(fitted);
    // The copy was fitted again with the same preview, so equal placements show that the insertion
    // leaves the calendar where the fit puts it.
    EXPECT_EQ(second.placement, fitted.placement);
    // Medium is the edited size and has its fit in the base placement, so it has no key here.
    EXPECT_EQ(second.placements.keys(), (QStringList{"extraLarge", "large", "small"}));
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(CalendarInsertion, IntoALayerThatCannotHoldItNothingIsAddedAndTheOldDraftIsGone) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    const VisualWidgetDocument base = model->document();
    model->insertCalendar(QStringLiteral("agenda"), std::nullopt, std::nullopt);
    // At the top level the agenda follows: the fit ends at once, the calendar is kept for later.
    ASSERT_EQ(model->calendarFit().passes, 6);
    EXPECT_EQ(idsOf(model->document().layers), (QStringList{"T", "G", "AG"}));
    ASSERT_TRUE(model->calendarBeforeAgenda());
    // The draft keeps the calendar's id although the top level now shows AG, because the agenda
    // wraps the calendar as a child of that group.
    EXPECT_EQ(model->calendarBeforeAgenda()->id, model->listDraft()->id);
    EXPECT_EQ(model->calendarBeforeAgenda()->name, QStringLiteral("Calendar"));

    // T is a text layer and cannot take children. The old draft is dropped all the same, so the
    // document returns to its state before the first insertion.
    model->insertCalendar(QStringLiteral("classic"), QStringLiteral("T"), std::nullopt);
    EXPECT_EQ(model->document(), base);
    EXPECT_FALSE(model->listDraft());
    // The passes and the agenda belonged to the dropped draft and go with it.
    EXPECT_EQ(model->calendarFit().passes, 0);
    EXPECT_FALSE(model->calendarAgenda());
}

TEST_F(CalendarInsertion, IntoAGroupAfterASiblingOrAtItsEnd) {
    struct Case {
        const char* name;
        std::optional<QString> after;
        bool drawnFirst;
        QStringList order;
    };
    // The sibling is looked for among the children of G. T stands outside the group and X does not
    // exist, so both cases end like the one without a sibling.
    const QList<Case> cases = {
        {"after A", QStringLiteral("A"), true, {"A", "NEW", "B"}},
        {"no sibling", std::nullopt, true, {"A", "B", "NEW"}},
        {"after a top-level layer", QStringLiteral("T"), true, {"A", "B", "NEW"}},
        {"after a missing layer", QStringLiteral("X"), true, {"A", "B", "NEW"}},
        {"before the first draw", QStringLiteral("A"), false, {"A", "NEW", "B"}},
    };
    for (const Case& test : cases) {
        const QSharedPointer<VisualEditorModel> model = test.drawnFirst ? drawn(widgetWithGroup()) : opened(widgetWithGroup());
        const VisualWidgetDocument base = model->document();
        // Inside a group this style merely sets the calendar to a month with its title; no AG is
        // built around it.
        model->insertCalendar(QStringLiteral("agenda"), QStringLiteral("G"), test.after);

        const Layer added = draftLayer(*model);
        const Layer group = *document::layerWithID("G", model->document().layers);
        QStringList order = idsOf(group.children);
        // The new layer's id is not known beforehand, so it is swapped for a fixed word before the
        // comparison. The id has to be among the children, since replace needs a valid index.
        order.replace(order.indexOf(added.id), QStringLiteral("NEW"));
        EXPECT_EQ(order, test.order) << test.name;
        EXPECT_EQ(model->listDraft()->base, base) << test.name;
        // Before the first draw the width is worked out from 338 by 158 points, which gives (158 -
        // 40) + 3.38 = 121.38 instead of 127.44.
        const QSizeF widget = test.drawnFirst ? medium : QSizeF(338, 158);
        EXPECT_EQ(added.width, calendar_fixtures::widthForTest(*added.calendar, widget)) << test.name;
        // A nested calendar is sized by its width, so its placement stays as makeLayer set it and
        // no size gets an entry.
        EXPECT_EQ(added.placement, document::makeLayer(LayerKind::calendar).placement) << test.name;
        EXPECT_TRUE(added.placements.isEmpty()) << test.name;
        // The agenda follows only at the top level.
        EXPECT_FALSE(model->calendarAgenda()) << test.name;
        EXPECT_FALSE(model->calendarBeforeAgenda()) << test.name;
        EXPECT_EQ(model->calendarFit().passes, 0) << test.name;
    }
}

TEST_F(CalendarInsertion, AfterWithoutIntoGoesToTheTopLevel) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    // A is a child of G, but with no target layer given the calendar does not follow it there and
    // goes last at the top level.
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, QStringLiteral("A"));
    const Layer added = draftLayer(*model);
    EXPECT_EQ(model->document().layers.last().id, added.id);
    EXPECT_EQ(document::layerWithID("G", model->document().layers)->children.size(), 2);
    // At the top level the placement gives the size, so no width is set.
    EXPECT_FALSE(added.width);
}

TEST_F(CalendarInsertion, WithoutCalendarLayersNothingIsAdded) {
    // Undoes what the fixture has just installed, so the model has no functions to style or
    // measure a calendar with.
    editor::installCalendarLayers({});
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    const VisualWidgetDocument base = model->document();
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
    // The second call takes the path into a group, which has to refuse as well.
    model->insertCalendar(QStringLiteral("classic"), QStringLiteral("G"), std::nullopt);
    EXPECT_EQ(model->document(), base);
    EXPECT_FALSE(model->listDraft());
}

TEST_F(CalendarInsertion, StylesMakeNoUndoEntryUntilTheDraftIsKept) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    // One real edit first, so that the history is not empty and a change to it would show.
    ASSERT_TRUE(model->edit(std::nullopt, textChange("T", "Hello")));
    const QList<VisualWidgetDocument> history = model->undoStack();
    const VisualWidgetDocument base = model->document();

    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
    // The agenda is entered twice, from week and from countdown, and left twice. The last style is
    // no agenda, so the draft is a plain calendar again when it is kept.
    for (const char* style : {"week", "agenda", "classic", "plain", "countdown", "agenda", "monthCountdown"}) {
        model->toggleAgenda(QString::fromLatin1(style));
        EXPECT_EQ(model->undoStack(), history) << style;
        EXPECT_TRUE(model->listDraft()) << style;
    }
    const Layer kept = draftLayer(*model);
    EXPECT_EQ(model->commitListDraft(), kept.id);
    EXPECT_EQ(model->undoStack().size(), history.size() + 1);
    // The new entry is the document from before the insertion; none of the styles tried in between
    // is in it.
    EXPECT_EQ(model->undoStack().last(), base);

    // Undo takes the whole insertion back; so does undo while the draft is open.
    model->undo();
    EXPECT_EQ(model->document(), base);
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
    // The draft is dropped and nothing more: base still has the text Hello, so undo must not go on
    // to the edit before it.
    model->undo();
    EXPECT_EQ(model->document(), base);
    EXPECT_FALSE(model->listDraft());
}

TEST_F(CalendarInsertion, TheAgendaComesOnceAndOnlyAtTheTopLevel) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    const VisualWidgetDocument base = model->document();
    model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
    const Layer calendar = draftLayer(*model);

    model->toggleAgenda(QStringLiteral("agenda"));
    EXPECT_EQ(model->calendarAgenda(), QStringLiteral("AG"));
    // The whole layer is kept, placement and settings included, so that leaving the agenda can
    // bring it back.
    EXPECT_EQ(model->calendarBeforeAgenda(), calendar);
    EXPECT_EQ(model->calendarFit().passes, 6);
    EXPECT_EQ(idsOf(model->document().layers), (QStringList{"T", "G", "AG"}));
    const qint64 revision = model->revision();
    const VisualWidgetDocument agenda = model->document();

    // Inside the agenda the calendar has a parent, and the agenda is already shown.
    model->toggleAgenda(QStringLiteral("agenda"));
    // An equal revision shows that the call made no change at all, not even one that ends in the
    // same document.
    EXPECT_EQ(model->revision(), revision);
    EXPECT_EQ(model->document(), agenda);

    // A draft calendar inside a group never becomes an agenda.
    const QSharedPointer<VisualEditorModel> nested = drawn(widgetWithGroup());
    nested->insertCalendar(QStringLiteral("classic"), QStringLiteral("G"), std::nullopt);
    const VisualWidgetDocument inGroup = nested->document();
    nested->toggleAgenda(QStringLiteral("agenda"));
    // The whole document can be compared because the agenda style sets the same month and title as
    // classic, and the width follows from those.
    EXPECT_EQ(nested->document(), inGroup);
    EXPECT_FALSE(nested->calendarAgenda());
}

TEST_F(CalendarInsertion, LeavingTheAgendaBringsBackTheCalendarRestyled) {
    struct Case {
        const char* style;
        // Whether the style shows something other than the month from before; week does, classic
        // does not.
        bool refitted;
    };
    for (const Case& test : {Case{"classic", false}, Case{"week", true}}) {
        const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
        const VisualWidgetDocument base = model->document();
        model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
        // Moved by hand while still a draft, so that a refit shows.
        model->editListDraftLayer([](Layer& layer) { layer.placement = Placement{1, 2, 30, 40}; });
        // Taken after the move, so the hand-made placement is part of what has to come back.
        const Layer saved = draftLayer(*model);
        model->toggleAgenda(QStringLiteral("agenda"));
        ASSERT_TRUE(model->calendarAgenda()) << test.style;

        model->toggleAgenda(QString::fromLatin1(test.style));
        EXPECT_FALSE(model->calendarAgenda()) << test.style;
        EXPECT_FALSE(model->calendarBeforeAgenda()) << test.style;
        Layer expected = saved;
        calendar_fixtures::applyTestStyle(QString::fromLatin1(test.style), expected);
        // The week is fitted anew and loses the placement set by hand; classic keeps it.
        if (test.refitted)
            model->fitCalendarToSize(expected);
        // The calendar goes back to the end of the original top level, and nothing of AG may
        // remain.
        VisualWidgetDocument restored = base;
        restored.layers.append(expected);
        EXPECT_EQ(model->document(), restored) << test.style;
        EXPECT_EQ(model->calendarFit().passes, 0) << test.style;
    }
}

TEST_F(CalendarInsertion, AStyleIsRefittedOnlyWhenWhatItShowsChanges) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    model->setFamily(HTMLWidgetSize::small);
    // The title stands above the calendar on the small size.
    model->setPreview(drawnAt({164, 164}, {layerFrame("T", 10, 6, 100, 30)}));
    model->insertCalendar(QStringLiteral("plain"), std::nullopt, std::nullopt);
    // The top at 40 percent of 164 points is 65.6, while the title's middle is at 6 + 15 = 21. The
    // title is thus above the calendar, and the crowding applies.
    const Placement moved{1, 40, 30, 40};
    model->editListDraftLayer([&moved](Layer& layer) {
        layer.placement = moved;
        // With no entries per size left, the moved base placement also holds on small, the edited
        // size.
        layer.placements.clear();
    });

    // A title comes with the style, and goes again with the crowding; no refit.
    model->toggleAgenda(QStringLiteral("classic"));
    Layer calendar = draftLayer(*model);
    EXPECT_EQ(calendar.placement, moved);
    // Classic turns the title on and the crowding turns it off again at once, so the layer ends up
    // as it was under plain.
    EXPECT_EQ(calendar.calendar->title, document::CalendarTitle::none);

    model->toggleAgenda(QStringLiteral("week"));
    calendar = draftLayer(*model);
    // The draft's own state is copied after the switch and fitted by hand, so the checks below
    // compare it with what a refit gives.
    Layer fitted = calendar;
    model->fitCalendarToSize(fitted);
    EXPECT_EQ(calendar.calendar->show, document::CalendarShow::week);
    EXPECT_NE(calendar.placement, moved);
    EXPECT_EQ(calendar.placement, fitted.placement);
    EXPECT_EQ(calendar.placements, fitted.placements);
}

TEST_F(CalendarInsertion, ADraftInsideALayerGetsANewWidthAndIsNeverRefitted) {
    // Both sizes the width can be worked out from are tried: 338 by 158 points before a draw and
    // 344 by 164 after it.
    for (const bool drawnFirst : {false, true}) {
        const QSharedPointer<VisualEditorModel> model = drawnFirst ? drawn(widgetWithGroup()) : opened(widgetWithGroup());
        model->insertCalendar(QStringLiteral("classic"), QStringLiteral("G"), std::nullopt);
        const Placement before = draftLayer(*model).placement;
        model->toggleAgenda(QStringLiteral("week"));
        const Layer calendar = draftLayer(*model);
        const QSizeF widget = drawnFirst ? medium : QSizeF(338, 158);
        EXPECT_EQ(calendar.calendar->show, document::CalendarShow::week);
        // The width has to follow the new style: after a draw it grows from 127.44 for the month
        // to 251.44 for the week, before one from 121.38 to 239.38.
        EXPECT_EQ(calendar.width, calendar_fixtures::widthForTest(*calendar.calendar, widget));
        EXPECT_EQ(calendar.placement, before);
        EXPECT_TRUE(calendar.placements.isEmpty());
    }
}

TEST_F(CalendarInsertion, StylesNeedAnOpenCalendarDraft) {
    const QSharedPointer<VisualEditorModel> model = drawn(widgetWithGroup());
    const VisualWidgetDocument base = model->document();
    // No draft is open yet, so the call has no layer to restyle.
    model->toggleAgenda(QStringLiteral("week"));
    EXPECT_EQ(model->document(), base);
    // A draft is open now, but its layer is a list, which neither the style switch nor the agenda
    // layout may touch.
    model->openListDraft(layerOf(LayerKind::list, "L"));
    const VisualWidgetDocument listDraft = model->document();
    model->toggleAgenda(QStringLiteral("week"));
    model->layoutAgenda();
    EXPECT_EQ(model->document(), listDraft);
    EXPECT_FALSE(model->calendarAgenda());
}
