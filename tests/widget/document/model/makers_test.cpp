/*
 * Pins the starting values that the makers give to new layers, lists, calendars, documents,
 * bindings and size looks, and the text keys made from coordinates. Most tests build the expected
 * object by hand from a default-constructed one, change the few fields a maker should set, and
 * compare whole objects, so an unexpected change to another compared field also shows. Layers get
 * a fresh id on creation, and a list holds a further layer with its own, so these ids are copied
 * across before comparing.
 */
#include "widget/document/model/visual_widget_document.h"

#include "platform/foundation/uuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace makers_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

// A layer with the base values every new layer starts from, for the given kind and frame.
Doc::Layer baseLayer(const Doc::Layer& made, Kind kind, Doc::Placement placement) {
    // Starts from the plain struct defaults, not from makeLayer, so the expectation stays
    // independent of the maker under test. Only the id is borrowed, because it differs on each
    // call.
    Doc::Layer layer;
    layer.id = made.id;
    layer.kind = kind;
    layer.placement = placement;
    return layer;
}

// One row per kind. A null function is reserved for the list, whose contents cannot be predicted
// whole; a kind that adds nothing has an empty function instead.
struct KindCase {
    Kind kind;
    Doc::Placement placement;
    // Sets what the kind adds to the base values.
    void (*extra)(Doc::Layer&);
};

// The rows may stand in any order, but each kind needs its own. The functions capture nothing,
// which is what lets them convert to plain function pointers.
const KindCase kindCases[] = {
    {Kind::text, {8, 8, 84, 18}, [](Doc::Layer& l) { l.style.size = 24; }},
    {Kind::icon, {8, 30, 20, 30},
     [](Doc::Layer& l) { l.symbol = Doc::Symbol{QStringLiteral("star.fill"), Doc::FontWeight::regular}; }},
    {Kind::shape, {58, 12, 30, 40}, [](Doc::Layer& l) { l.style.color = solid("#5E5CE6"); }},
    {Kind::line, {8, 78, 84, 4}, [](Doc::Layer& l) { l.style.color = solid("#8E8E93"); }},
    {Kind::ring, {64, 12, 28, 60}, [](Doc::Layer& l) { l.style.color = solid("#30D158"); }},
    {Kind::progressBar, {8, 82, 84, 8}, [](Doc::Layer& l) { l.style.color = solid("#30D158"); }},
    {Kind::gauge, {60, 12, 32, 60}, [](Doc::Layer& l) { l.style.color = solid("#30D158"); }},
    {Kind::list, {4, 26, 92, 70}, nullptr},
    {Kind::group, {20, 25, 60, 50},
     [](Doc::Layer& l) {
         l.arrangement = Doc::Arrangement{Doc::Arrange::sideBySide, 8.0, Doc::Fill::start, Doc::LineUp::center,
                                          std::nullopt};
     }},
    {Kind::image, {25, 15, 50, 70}, [](Doc::Layer&) {}},
    {Kind::calendar, {50, 8, 46, 84}, [](Doc::Layer& l) { l.calendar = Doc::CalendarSpec{}; }},
    {Kind::chart, {5, 22, 90, 72}, [](Doc::Layer& l) { l.chart = Doc::ChartSpec{}; }},
    {Kind::container, {4, 20, 92, 60}, [](Doc::Layer&) {}},
    {Kind::page, {0, 0, 100, 100}, [](Doc::Layer&) {}},
};

TEST(MakeLayer, EveryKindStartsFromTheBaseValuesAndItsOwn) {
    // A kind added to the enum without a row here fails at this count, before the loop could pass
    // over it unnoticed.
    ASSERT_EQ(std::size(kindCases), allCases<Kind>().size());
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        const Doc::Layer made = makeLayer(c.kind);
        EXPECT_TRUE(isUUIDString(made.id));
        // The id must already be in upper case, as comparing it with its own upper-case form
        // shows.
        EXPECT_EQ(made.id, made.id.toUpper());
        Doc::Layer expected = baseLayer(made, c.kind, c.placement);
        // Copying the list makes its comparison trivially true here; its settings are checked one
        // by one in NewListHoldsTheDefaultSettings.
        if (c.extra)
            c.extra(expected);
        else
            expected.list = made.list;  // the list's empty-state message has its own fresh id
        EXPECT_EQ(made, expected);
        EXPECT_FALSE(made.name.has_value());
        // The expected layer takes text and value from the same struct defaults, so a changed
        // default would slip through the comparison above. These literals catch it, and they hold
        // for every kind, not just text.
        EXPECT_EQ(made.text, QStringLiteral("Text"));
        EXPECT_EQ(made.value, 60);
    }
}

// Once the ids are made equal, nothing else may vary between calls. The list needs a second step,
// because its empty-state message is a layer with an id of its own.
TEST(MakeLayer, TwoLayersOfOneKindDifferOnlyInTheirIds) {
    for (Kind kind : allCases<Kind>()) {
        Doc::Layer first = makeLayer(kind);
        Doc::Layer second = makeLayer(kind);
        EXPECT_NE(first.id, second.id);
        second.id = first.id;
        if (kind == Kind::list) {
            EXPECT_NE(first, second);  // each list holds a fresh empty-state message
            second.list->emptyStorage = first.list->emptyStorage;
        }
        EXPECT_EQ(first, second) << rawValue(kind).toStdString();
    }
}

TEST(MakeLayer, NewListHoldsTheDefaultSettings) {
    const Doc::Layer list = makeLayer(Kind::list);
    // Stops the test before the dereference below if the maker leaves the list unset.
    ASSERT_TRUE(list.list.has_value());
    const Doc::ListSpec& spec = *list.list;
    EXPECT_EQ(spec.source, VisualListSource::events);
    EXPECT_FALSE(spec.metric.has_value());
    EXPECT_TRUE(spec.range.isEmpty());
    EXPECT_EQ(spec.limit, 5);
    EXPECT_FALSE(spec.sort.has_value());
    EXPECT_TRUE(spec.calendars.isEmpty() && spec.lists.isEmpty() && spec.activities.isEmpty());
    EXPECT_TRUE(spec.includeAllDay);
    EXPECT_TRUE(spec.keepDone);
    EXPECT_FALSE(spec.goal.has_value());
    EXPECT_EQ(spec.layout, Doc::ListLayout::stacked);
    EXPECT_EQ(spec.spacing, 6);
    EXPECT_FALSE(spec.columnSpacing.has_value());
    EXPECT_FALSE(spec.dividers || spec.alternate || spec.card || spec.compact || spec.previewEmpty);
    // Each optional converts to true when it holds a value, so one check covers the group, though
    // a failure does not tell which member was set.
    EXPECT_FALSE(spec.rowHeight || spec.style || spec.web || spec.photoSet || spec.place || spec.dim);
    ASSERT_EQ(spec.emptyStorage.size(), 1);
    EXPECT_EQ(spec.emptyStorage.first().text, QStringLiteral("Nothing to show"));
    // The message is a layer in its own right and must not share the id of the list around it.
    EXPECT_NE(spec.emptyStorage.first().id, list.id);
}

// Even a plain ListSpec{} comes with its message, so code that reads the first entry finds one
// without going through makeDefault. Two default specs are unequal until they share that entry,
// because its id is fresh each time.
TEST(MakeLayer, EveryListSettingsValueHoldsExactlyOneEmptyStateLayer) {
    EXPECT_EQ(Doc::ListSpec{}.emptyStorage.size(), 1);
    EXPECT_EQ(Doc::ListSpec::makeDefault().emptyStorage.size(), 1);
    const Doc::ListSpec first = Doc::ListSpec::makeDefault();
    Doc::ListSpec second = Doc::ListSpec::makeDefault();
    EXPECT_NE(first, second);
    second.emptyStorage = first.emptyStorage;
    EXPECT_EQ(first, second);
}

// The frame is the one a new text layer gets, but the size is 13.5 where makeLayer would set 24,
// so the expectation starts from the base values.
TEST(MakeLayer, EmptyMessageIsASmallCentredTextLayer) {
    const Doc::Layer message = Doc::Layer::makeEmptyMessage(QStringLiteral("No events"));
    Doc::Layer expected = baseLayer(message, Kind::text, {8, 8, 84, 18});
    expected.name = QStringLiteral("Empty message");
    expected.text = QStringLiteral("No events");
    expected.style.color = solid("#EBEBF594");
    expected.style.lightColor = solid("#3C3C439E");
    expected.style.weight = Doc::FontWeight::semibold;
    expected.style.size = 13.5;
    expected.style.alignment = Doc::TextAlignment::center;
    EXPECT_EQ(message, expected);
    EXPECT_NE(Doc::Layer::makeEmptyMessage(QStringLiteral("x")).id, Doc::Layer::makeEmptyMessage(QStringLiteral("x")).id);
}

// The table of kinds compares a new calendar only with CalendarSpec{}, which would follow any
// changed default. Here the defaults are written out, so altering one has to be a deliberate edit
// in both places.
TEST(MakeLayer, DefaultCalendarHasEveryTabledValue) {
    const Doc::CalendarSpec spec = *makeLayer(Kind::calendar).calendar;
    EXPECT_EQ(spec.show, Doc::CalendarShow::month);
    EXPECT_EQ(spec.offset, 0);
    EXPECT_EQ(spec.weekStart, Doc::WeekStart::automatic);
    EXPECT_EQ(spec.title, Doc::CalendarTitle::none);
    EXPECT_EQ(spec.dayNames, Doc::DayNames::letter);
    EXPECT_FALSE(spec.dayNamesLine);
    EXPECT_EQ(spec.otherDays, Doc::OtherDays::dim);
    EXPECT_FALSE(spec.weekNumbers);
    EXPECT_FALSE(spec.dayNamesColor || spec.titleColor || spec.saturdayColor || spec.sundayColor);
    EXPECT_FALSE(spec.monthLine);
    EXPECT_FALSE(spec.monthLineColor.has_value());
    EXPECT_EQ(spec.monthLineWidth, 1.5);
    EXPECT_EQ(spec.mark, Doc::TodayMark::circle);
    EXPECT_EQ(spec.markColor, solid("#FF453A"));
    EXPECT_FALSE(spec.todayColor.has_value());
    EXPECT_FALSE(spec.weekHighlight);
    EXPECT_FALSE(spec.weekColor.has_value());
    EXPECT_EQ(spec.under, Doc::CalendarUnder::none);
    EXPECT_EQ(spec.behind, Doc::CalendarBehind::none);
    EXPECT_EQ(spec.pastDays, Doc::PastDays::normal);
    EXPECT_EQ(spec.note, Doc::CalendarNote::none);
    EXPECT_FALSE(spec.eventColor.has_value());
    EXPECT_TRUE(spec.calendars.isEmpty());
    EXPECT_TRUE(spec.includeAllDay);
    EXPECT_EQ(spec.yearStyle, Doc::YearStyle::dots);
    EXPECT_EQ(spec.beside, Doc::CalendarBeside::none);
    EXPECT_TRUE(spec.countdownBar);
    EXPECT_EQ(spec.countdownStyle, Doc::CountdownStyle::number);
    EXPECT_EQ(spec.countdownUnits, Doc::CountdownUnits::days);
    EXPECT_FALSE(spec.countdownDay.has_value());
    EXPECT_EQ(spec.countdownCount, 3);
    EXPECT_EQ(spec.countdownSource, Doc::CountdownSource::days);
    EXPECT_TRUE(spec.countdownWord.isEmpty());
    // List equality depends on order, so this fixes the sequence of the ready-made days as well as
    // their choice.
    EXPECT_EQ(spec.countdownReadyMade, (QList<Doc::ReadyMadeDay>{Doc::ReadyMadeDay::season,
                                                                 Doc::ReadyMadeDay::newYear,
                                                                 Doc::ReadyMadeDay::christmas}));
    EXPECT_FALSE(spec.countdownTitle.has_value());
    EXPECT_FALSE(spec.specialDayIDs.has_value());
    EXPECT_EQ(spec.healthMetric, QStringLiteral("stepCount"));
    EXPECT_FALSE(spec.healthGoal || spec.healthColor || spec.weatherPlace || spec.style);
    EXPECT_FALSE(spec.healthLegend);
}

// The title is an ordinary text layer with another name and text, so it follows any change to what
// makeLayer sets for text.
TEST(MakeDocument, NewDocumentHasATitleAndTheDefaultBackground) {
    const Doc fresh = Doc::makeNew();
    ASSERT_EQ(fresh.layers.size(), 1);
    Doc::Layer title = makeLayer(Kind::text);
    title.id = fresh.layers.first().id;
    title.name = QStringLiteral("Title");
    title.text = QStringLiteral("My widget");
    EXPECT_EQ(fresh.layers.first(), title);

    // Everything but the layers and background must match a default-constructed document, so a new
    // document may not set further compared fields unnoticed.
    Doc expected;
    expected.layers = fresh.layers;
    expected.background = Doc::PageBackground{solid("#171A24"), solid("#F5F6FA"), false};
    EXPECT_EQ(fresh, expected);
}

// With no layers there are no fresh ids, so two empty documents are equal straight away.
TEST(MakeDocument, EmptyDocumentHasNoLayersAndNoBackground) {
    const Doc empty = Doc::makeEmpty();
    EXPECT_TRUE(empty.layers.isEmpty());
    EXPECT_FALSE(empty.background.has_value());
    EXPECT_FALSE(empty.base || empty.editorLook || empty.editorPretend || empty.editorTap || empty.mainSize);
    EXPECT_FALSE(empty.editorPreview);
    EXPECT_TRUE(empty.overrides.isEmpty() && empty.photos.isEmpty() && empty.photoNames.isEmpty());
    EXPECT_TRUE(empty.webRequests.isEmpty() && empty.photoSets.isEmpty() && empty.settings.isEmpty());
    EXPECT_TRUE(empty.calendars.isEmpty() && empty.reminderLists.isEmpty());
    EXPECT_EQ(empty, Doc::makeEmpty());
    // Clearing the title leaves the background as the difference, which shows that document
    // equality takes it into account.
    Doc withBackground = Doc::makeNew();
    withBackground.layers.clear();
    EXPECT_NE(empty, withBackground);
}

// The maker sets the scope to item by itself. The goal is an optional second argument: 500.0 is
// kept when given, and leaving it out gives no goal, not zero.
TEST(MakeBinding, ReadsAFieldOfTheListItem) {
    const Doc::DataBinding binding = Doc::DataBinding::make(QStringLiteral("ring.move"), 500.0);
    Doc::DataBinding expected;
    expected.field = QStringLiteral("ring.move");
    expected.goal = 500.0;
    expected.scope = Doc::Scope::item;
    EXPECT_EQ(binding, expected);
    EXPECT_TRUE(binding.showUnit);
    EXPECT_FALSE(binding.showTime);
    EXPECT_FALSE(Doc::DataBinding::make(QStringLiteral("event.title")).goal.has_value());
}

// The maker stores its input as given: an unknown size name such as "notASize" is neither dropped
// nor rejected, so checking names is up to the caller.
TEST(MakeSizeLook, HoldsExactlyTheGivenValues) {
    Doc::LookChange change;
    change.hidden = true;
    const QStringList sizes = {QStringLiteral("small"), QStringLiteral("notASize")};
    const Doc::SizeLook look = Doc::SizeLook::make(QStringLiteral("A-ipad"), sizes, change);
    EXPECT_EQ(look.id, QStringLiteral("A-ipad"));
    EXPECT_EQ(look.sizes, sizes);
    EXPECT_EQ(look.change, change);
}

struct PlaceKeyCase {
    double latitude;
    double longitude;
    const char* key;
};

// Each coordinate is counted in thousandths of a degree and shifted by 90 or 180 degrees, which
// keeps minus signs out of the key for coordinates in range. For example, 51.5074 gives 51507 +
// 90000 = 141507, and -0.1278 gives -128 + 180000 = 179872.
const PlaceKeyCase placeKeyCases[] = {
    {0, 0, "At90000x180000"},
    {-0.0005, 0.0004, "At90000x180000"},
    {51.5074, -0.1278, "At141507x179872"},
    {-0.0025, 0.0025, "At89998x180003"},
    {-90, -180, "At0x0"},
    {90, 180, "At180000x360000"},
};

// Halves go upwards, not away from zero: -0.0025 is -2.5 thousandths and becomes -2, hence 89998,
// while 0.0025 becomes 3, hence 180003. Using std::round would give -3 and 89997, and so a
// different key for the same place.
TEST(PlaceKey, RoundsHalfUpOnBothSides) {
    for (const PlaceKeyCase& c : placeKeyCases)
        EXPECT_EQ(document::placeKey(c.latitude, c.longitude), QString::fromLatin1(c.key)) << c.key;
}

// NaN gives the same key as latitude 0, longitude 0. For infinities and huge values only a
// non-empty key is required, not a particular one. Casting such doubles straight to an integer is
// undefined in C++, so placeKey has to deal with them before any conversion.
TEST(PlaceKey, CoordinatesOutsideTheRangeNeverStopTheProgram) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(document::placeKey(nan, nan), QStringLiteral("At90000x180000"));
    EXPECT_FALSE(document::placeKey(inf, -inf).isEmpty());
    EXPECT_FALSE(document::placeKey(1e300, -1e300).isEmpty());
}

}  // namespace

}  // namespace makers_test
