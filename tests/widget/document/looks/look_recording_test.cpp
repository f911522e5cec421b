/*
 * Checks how an edit made under a look is split between a base layer and the change that look
 * stores. `between` compares two layers and returns a `LookChange` holding new values plus a
 * `cleared` list of key names. `editInLook` runs an edit function on a layer or element as it
 * appears under a look id; what that look can carry goes into its change, and the rest goes into
 * the base. The tests pin that split for data looks, size looks, drawing objects and elements.
 * They share no state: each builds its own layers.
 */
#include "widget/document/looks/look_recording.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace look_recording_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;
using document::between;
using document::editInLook;

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

// A text layer with one data look ("look") and one size look ("size").
Doc::Layer layerWithLooks(Doc::LookChange look = {}, Doc::LookChange size = {}) {
    // Tests below rely on the values `makeLayer` gives a text layer: the text "Text", no colour,
    // no width and not hidden.
    Doc::Layer layer = document::makeLayer(Kind::text);
    layer.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, look}};
    layer.sizeLooks = {Doc::SizeLook{QStringLiteral("size"), {QStringLiteral("small")}, size}};
    return layer;
}

// NaN is unequal to itself, so an untouched NaN zoom still counts as a difference and is recorded.
// For the same reason the second half tests with `isnan`; an equality check on the whole change
// could not succeed.
TEST(LookRecording, ALayerComparedWithItselfRecordsNothingButNaN) {
    Doc::Layer layer = document::makeLayer(Kind::image);
    layer.photo = QStringLiteral("p");
    EXPECT_EQ(between(layer, layer, true), Doc::LookChange{});
    layer.zoom = std::numeric_limits<double>::quiet_NaN();
    const Doc::LookChange change = between(layer, layer, true);
    ASSERT_TRUE(change.zoom.has_value());
    EXPECT_TRUE(std::isnan(*change.zoom));
}

TEST(LookRecording, TheTwoRules) {
    // Each step is a function applied to a fresh default object, so a case states only what
    // differs from the defaults. The lambdas must stay without captures, or they would not convert
    // to these function pointers.
    struct Case {
        const char* name;
        void (*before)(Doc::Layer&);
        void (*after)(Doc::Layer&);
        void (*expected)(Doc::LookChange&);
    };
    const Case cases[] = {
        {"emptied optional keys are cleared",
         [](Doc::Layer& l) {
             l.photo = QStringLiteral("p");
             l.track = solid("#111111");
             l.style.size = 12;
         },
         [](Doc::Layer&) {},
         [](Doc::LookChange& c) { c.cleared = QStringList{"track", "photo", "style.size"}; }},
        {"colour case and float sums differ",
         [](Doc::Layer& l) {
             l.style.color = solid("#ffffff");
             l.value = 0.3;
         },
         [](Doc::Layer& l) {
             l.style.color = solid("#FFFFFF");
             // In doubles 0.1 + 0.2 gives 0.30000000000000004, not 0.3, so this counts as a
             // change. Comparison is exact, with no tolerance, and "#ffffff" and "#FFFFFF" differ
             // in the same way.
             l.value = 0.1 + 0.2;
         },
         [](Doc::LookChange& c) {
             c.value = 0.1 + 0.2;
             c.style = Doc::Style{};
             c.style->color = solid("#FFFFFF");
         }},
        {"plain keys are changed, never cleared",
         [](Doc::Layer& l) { l.hidden = true; },
         [](Doc::Layer& l) {
             l.hidden = false;
             l.shape = Doc::ShapeKind::circle;
         },
         [](Doc::LookChange& c) {
             // `hidden` has a value on both sides, so going from true back to the default false is
             // recorded as the value false, not as an entry in `cleared`.
             c.hidden = false;
             c.shape = Doc::ShapeKind::circle;
         }},
        {"opacity and rotation are never recorded",
         [](Doc::Layer&) {},
         [](Doc::Layer& l) {
             // Both values differ between the two sides, yet the expected change is empty.
             l.style.opacity = 0.5;
             l.style.rotation = 10;
         },
         [](Doc::LookChange&) {}},
        {"layout keys",
         [](Doc::Layer& l) {
             l.width = 10;
             // Only the three members set here (arrange, spacing, dots) end up in `cleared`; the
             // two left as nullopt produce no entry, since there was nothing to empty.
             l.arrangement = Doc::Arrangement{Doc::Arrange::stacked, 4, std::nullopt, std::nullopt, true};
         },
         [](Doc::Layer& l) {
             l.height = 20;
             l.fitWidth = true;
         },
         [](Doc::LookChange& c) {
             c.height = 20;
             c.fitWidth = true;
             c.cleared = QStringList{"width", "arrangement.arrange", "arrangement.spacing", "arrangement.dots"};
         }},
        {"removed settings record nothing",
         [](Doc::Layer& l) {
             // When a whole calendar, chart or list goes away, nothing is recorded, not even for
             // the palette or row height set inside it. An arrangement behaves differently: its
             // set keys are listed one by one.
             l.calendar = Doc::CalendarSpec{};
             l.chart = Doc::ChartSpec{};
             l.chart->palette = QStringLiteral("mono");
             l.list = Doc::ListSpec{};
             l.list->rowHeight = 30;
         },
         [](Doc::Layer&) {},
         [](Doc::LookChange&) {}},
        {"calendar: countdown keys never, colours by the optional rule",
         [](Doc::Layer& l) {
             // Both sides need a calendar for the comparison to go key by key; with it missing on
             // one side, as in the case above, nothing would be recorded. The countdown style and
             // count differ but stay out of the change, while title and show are stored and the
             // lost colour is cleared.
             l.calendar = Doc::CalendarSpec{};
             l.calendar->todayColor = solid("#FF0000");
         },
         [](Doc::Layer& l) {
             l.calendar = Doc::CalendarSpec{};
             l.calendar->countdownStyle = Doc::CountdownStyle::flip;
             l.calendar->countdownCount = 5;
             l.calendar->title = Doc::CalendarTitle::month;
             l.calendar->show = Doc::CalendarShow::year;
         },
         [](Doc::LookChange& c) {
             c.calendar = Doc::CalendarChange{};
             c.calendar->title = Doc::CalendarTitle::month;
             c.calendar->show = Doc::CalendarShow::year;
             c.cleared = QStringList{"calendar.todayColor"};
         }},
        {"list keys",
         [](Doc::Layer& l) {
             l.list = Doc::ListSpec{};
             l.list->rowHeight = 30;
         },
         [](Doc::Layer& l) {
             l.list = Doc::ListSpec{};
             l.list->limit = 7;
             l.list->compact = true;
         },
         [](Doc::LookChange& c) {
             // Limit comes first and row height third. Row height stays nullopt here because its
             // removal is told by `cleared`, and `compact` differs without appearing at all.
             c.list = Doc::ListChange{7, std::nullopt, std::nullopt};
             c.cleared = QStringList{"list.rowHeight"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides start from the same plain layer with nothing optional set.
        Doc::Layer before;
        c.before(before);
        Doc::Layer after;
        c.after(after);
        Doc::LookChange expected;
        c.expected(expected);
        // The third argument is true in all calls here; with it, layout keys such as width and
        // height are part of the result.
        EXPECT_EQ(between(before, after, true), expected);
    }
}

TEST(LookRecording, RemovingAWholeArrangementClearsWhatTheBaseHad) {
    Doc::Layer group = document::makeLayer(Kind::group);
    group.arrangement = Doc::Arrangement{Doc::Arrange::stacked, 4, Doc::Fill::center, std::nullopt, std::nullopt};
    group.sizeLooks = {Doc::SizeLook{QStringLiteral("size"), {QStringLiteral("small")}, {}}};
    // The edit drops the arrangement as seen under the size look, while the base must keep its
    // own, spacing 4 included. The look therefore has no arrangement value, only the names of the
    // three keys the base had set.
    editInLook(group, QStringLiteral("size"), [](Doc::Layer& l) { l.arrangement.reset(); });
    EXPECT_EQ(group.arrangement->spacing, 4.0);
    EXPECT_FALSE(group.sizeLooks[0].change.arrangement.has_value());
    EXPECT_EQ(group.sizeLooks[0].change.cleared,
              (QStringList{"arrangement.arrange", "arrangement.spacing", "arrangement.fill"}));
}

// Where a width or offset goes depends on the kind of look and on the layer: an ordinary layer's
// data look leaves it to the layer, while a size look, or a data look on a drawing object, stores
// it. The layer is rebuilt before each step so that earlier edits cannot leak into the next check.
TEST(LookRecording, EditsUnderADataLookOrASizeLook) {
    // Width changed under a data look of an ordinary layer lands on the layer.
    Doc::Layer layer = layerWithLooks();
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) { l.width = 120; });
    EXPECT_EQ(layer.width, 120.0);
    EXPECT_EQ(layer.looks[0].change, Doc::LookChange{});
    // The same under the size look is recorded there.
    layer = layerWithLooks();
    editInLook(layer, QStringLiteral("size"), [](Doc::Layer& l) { l.width = 120; });
    EXPECT_FALSE(layer.width.has_value());
    EXPECT_EQ(layer.sizeLooks[0].change.width, 120.0);
    // On a drawing object a data look carries layout keys.
    layer = layerWithLooks();
    layer.drawingObject = true;
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) { l.offset = Doc::Point{3, 4}; });
    EXPECT_FALSE(layer.offset.has_value());
    EXPECT_EQ(layer.looks[0].change.offset, (Doc::Point{3, 4}));
    // Opacity under a look changes the layer itself.
    layer = layerWithLooks();
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) { l.style.opacity = 0.4; });
    EXPECT_EQ(layer.style.opacity, 0.4);
    EXPECT_EQ(layer.looks[0].change, Doc::LookChange{});
    // No look id, or an unknown one: a plain edit.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>("other")}) {
        layer = layerWithLooks();
        editInLook(layer, id, [](Doc::Layer& l) { l.text = QStringLiteral("plain"); });
        EXPECT_EQ(layer.text, QStringLiteral("plain"));
        EXPECT_EQ(layer.looks[0].change, Doc::LookChange{});
    }
}

TEST(LookRecording, TheLookKeepsExactlyTheDifference) {
    Doc::LookChange red;
    red.style = Doc::Style{};
    red.style->color = solid("#FF0000");
    red.text = QStringLiteral("Low");
    Doc::Layer layer = layerWithLooks(red);
    layer.style.size = 14;
    // Setting the text back to the base drops it; the colour is recorded again; emptying the
    // size is listed as cleared.
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) {
        l.text = QStringLiteral("Text");
        l.style.size.reset();
    });
    Doc::LookChange expected;
    expected.style = Doc::Style{};
    expected.style->color = solid("#FF0000");
    expected.cleared = QStringList{"style.size"};
    EXPECT_EQ(layer.looks[0].change, expected);
    EXPECT_EQ(layer.style.size, 14.0);
    EXPECT_EQ(layer.text, QStringLiteral("Text"));
    // Back to the base everywhere: an empty change, the look stays.
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) {
        // The base has no colour and a size of 14, so these two steps match it again, and the
        // earlier `style.size` entry in `cleared` must go as well.
        l.style.color.reset();
        l.style.size = 14;
    });
    ASSERT_EQ(layer.looks.size(), 1);
    EXPECT_EQ(layer.looks[0].change, Doc::LookChange{});
}

TEST(LookRecording, ShowOrHideUnderALook) {
    const document::LayerEdit toggle = document::layerHiddenToggle;
    Doc::LookChange hides;
    hides.hidden = true;
    Doc::Layer layer = layerWithLooks(hides);
    // The toggle flips what is seen under the look: hidden is true there, becomes false, and so
    // equals the base. Nothing is left to store, hence no value rather than false.
    editInLook(layer, QStringLiteral("look"), toggle);
    EXPECT_FALSE(layer.hidden);
    EXPECT_FALSE(layer.looks[0].change.hidden.has_value());

    layer = layerWithLooks();
    // With an empty look the toggle starts from the visible base, so true differs from it and is
    // recorded while the layer itself stays visible.
    editInLook(layer, QStringLiteral("look"), toggle);
    EXPECT_FALSE(layer.hidden);
    EXPECT_EQ(layer.looks[0].change.hidden, true);
}

TEST(LookRecording, SmallerRowsUnderASizeLookAndADataLook) {
    // This one edit sets `compact` and lowers the row height from 40 to 28, so its two results can
    // land in different places.
    const document::LayerEdit smaller = document::compactListRows;
    Doc::Layer list = document::makeLayer(Kind::list);
    list.list->rowHeight = 40;
    list.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    list.sizeLooks = {Doc::SizeLook{QStringLiteral("size"), {QStringLiteral("small")}, {}}};

    Doc::Layer sized = list;
    // A size look carries the row height but not `compact`: 28 goes into the look, the base keeps
    // 40, and the flag is set on the layer for all sizes.
    editInLook(sized, QStringLiteral("size"), smaller);
    EXPECT_TRUE(sized.list->compact);
    EXPECT_EQ(sized.list->rowHeight, 40.0);
    EXPECT_EQ(sized.sizeLooks[0].change.list, (Doc::ListChange{std::nullopt, std::nullopt, 28}));

    Doc::Layer data = list;
    // A data look on this list carries neither value, so both land on the layer and the look stays
    // empty.
    editInLook(data, QStringLiteral("look"), smaller);
    EXPECT_TRUE(data.list->compact);
    EXPECT_EQ(data.list->rowHeight, 28.0);
    EXPECT_EQ(data.looks[0].change, Doc::LookChange{});
}

TEST(LookRecording, CalendarEditsNoLookCarriesLandOnTheLayer) {
    Doc::Layer calendar = document::makeLayer(Kind::calendar);
    calendar.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    // One edit is split in two: the countdown style and day go to the layer, while the title goes
    // to the look and the layer's own title stays `none`.
    editInLook(calendar, QStringLiteral("look"), [](Doc::Layer& l) {
        l.calendar->countdownStyle = Doc::CountdownStyle::flip;
        l.calendar->countdownDay = QStringLiteral("day");
        l.calendar->title = Doc::CalendarTitle::month;
    });
    EXPECT_EQ(calendar.calendar->countdownStyle, Doc::CountdownStyle::flip);
    EXPECT_EQ(calendar.calendar->countdownDay, QStringLiteral("day"));
    EXPECT_EQ(calendar.calendar->title, Doc::CalendarTitle::none);
    ASSERT_TRUE(calendar.looks[0].change.calendar.has_value());
    EXPECT_EQ(calendar.looks[0].change.calendar->title, Doc::CalendarTitle::month);
    EXPECT_FALSE(calendar.looks[0].change.calendar->countdownStyle.has_value());
}

TEST(LookRecording, AnEditThatRemovesOrMovesTheLookStoresNoChange) {
    Doc::Layer layer = layerWithLooks();
    layer.looks.append(Doc::Look{QStringLiteral("second"), QStringLiteral("Look"), {}, {}});
    editInLook(layer, QStringLiteral("look"), [](Doc::Layer& l) {
        // Moving the look during the edit means the text change is stored nowhere: neither look
        // receives it and the base keeps "Text". The new order and the name, which belong to the
        // layer, are still kept.
        l.looks.move(0, 1);
        l.text = QStringLiteral("changed");
        l.name = QStringLiteral("renamed");
    });
    EXPECT_EQ(layer.looks[0].id, QStringLiteral("second"));
    EXPECT_EQ(layer.looks[0].change, Doc::LookChange{});
    EXPECT_EQ(layer.looks[1].change, Doc::LookChange{});
    EXPECT_EQ(layer.name, QStringLiteral("renamed"));
    EXPECT_EQ(layer.text, QStringLiteral("Text"));
}

TEST(LookRecording, ElementEditsUnderALook) {
    Doc::ElementEdit element;
    element.text = QStringLiteral("base");
    element.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    element.sizeLooks = {Doc::SizeLook{QStringLiteral("size"), {QStringLiteral("small")}, {}}};

    Doc::ElementEdit data = element;
    // Elements follow the same split as layers. Emptying the text is recorded as `cleared` while
    // the base keeps "base"; width and rotation, which this data look does not carry, land on the
    // element.
    editInLook(data, QStringLiteral("look"), [](Doc::ElementEdit& e) {
        e.text.reset();
        e.width = 80;
        e.style.rotation = 5;
    });
    EXPECT_EQ(data.text, QStringLiteral("base"));
    EXPECT_EQ(data.width, 80.0);
    EXPECT_EQ(data.style.rotation, 5.0);
    Doc::LookChange expected;
    expected.cleared = QStringList{"text"};
    EXPECT_EQ(data.looks[0].change, expected);

    Doc::ElementEdit sized = element;
    // Under the size look the same width is stored in the look, and the element's own width stays
    // unset.
    editInLook(sized, QStringLiteral("size"), [](Doc::ElementEdit& e) { e.width = 80; });
    EXPECT_FALSE(sized.width.has_value());
    EXPECT_EQ(sized.sizeLooks[0].change.width, 80.0);

    Doc::ElementEdit plain = element;
    editInLook(plain, std::nullopt, [](Doc::ElementEdit& e) { e.hidden = true; });
    EXPECT_TRUE(plain.hidden);
}

}  // namespace

}  // namespace look_recording_test
