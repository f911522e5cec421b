/*
 * Tests the read-only questions asked of a document and its layers: which layers lie below one,
 * which pictures and bindings are in use, and what a kind of layer, calendar or countdown shows.
 * The shared fixture supplies a sample tree and layer builders, and the helpers here add bindings
 * whose field names say where they were placed. Expected lists can therefore be read as the order
 * of the walk, which is part of what is checked.
 */
#include "../tree/walk_orders_fixture.h"

#include "widget/document/looks/look_bindings.h"
#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/looks/look_change_parts.h"

#include <gtest/gtest.h>

namespace document_queries_test {

namespace {

using namespace fixture;
using Show = Doc::CalendarShow;
using Style = Doc::CountdownStyle;

// The item flag sets the binding's scope to item. Without it the scope stays unset, and several
// queries below treat the two differently.
Doc::DataBinding bound(const char* field, bool item = false) {
    Doc::DataBinding binding;
    binding.field = QString::fromLatin1(field);
    if (item)
        binding.scope = Doc::Scope::item;
    return binding;
}

QStringList fields(const QList<Doc::DataBinding>& bindings) {
    QStringList result;
    for (const Doc::DataBinding& binding : bindings)
        result << binding.field;
    return result;
}

// A null changeField leaves the look's change without a binding, so such a look contributes only
// its conditions, or nothing at all if that list is empty too.
Doc::Look look(const char* changeField, QList<const char*> conditionFields) {
    Doc::Look made{QStringLiteral("look"), QStringLiteral("Look"), {}, {}};
    if (changeField)
        made.change.binding = bound(changeField);
    for (const char* field : conditionFields)
        made.when.append(Doc::Condition{bound(field), Doc::Condition::Test::hasValue, {}, {}, {}});
    return made;
}

// Puts one binding in every place a look can carry one: the change of a look, its conditions, a
// size look and a tap look. The second look has a condition but no bound change, which checks that
// an absent binding is skipped.
Doc::Layer withLookBindings(Doc::Layer made) {
    made.looks = {look("look1", {"cond1", "cond2"}), look(nullptr, {"cond3"})};
    made.sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    made.sizeLooks[0].change.binding = bound("size1");
    made.tapLooks = {Doc::TapLook{}};
    made.tapLooks[0].change.binding = bound("tap1");
    return made;
}

TEST(DocumentQueries, DescendantsOfSmallShapes) {
    QList<Doc::Layer> below;
    document::appendDescendants(
        withChildren(layer(Kind::group, "outer"),
                     {withChildren(layer(Kind::group, "inner"), {layer(Kind::text, "a"), layer(Kind::text, "b")})}),
        below);
    // Depth first, with a parent ahead of its children.
    EXPECT_EQ(ids(below), (QStringList{"inner", "a", "b"}));

    // Any kind but list walks children even with rows; a list walks rows, not children.
    Doc::Layer group = withChildren(layer(Kind::group, "g"), {layer(Kind::text, "child")});
    group.rows = {layer(Kind::text, "row")};
    // appendDescendants adds to the list it is given, so the list has to be cleared between uses.
    below.clear();
    document::appendDescendants(group, below);
    EXPECT_EQ(ids(below), QStringList{"child"});

    // The list is given no stored empty state, yet a third layer follows its rows, with the stock
    // text "Nothing to show". The child added next must not appear.
    Doc::Layer list = withEmpty(withRows(layer(Kind::list, "l"), {layer(Kind::text, "r1"), layer(Kind::text, "r2")}), {});
    list.children = {layer(Kind::text, "child")};
    below.clear();
    document::appendDescendants(list, below);
    ASSERT_EQ(below.size(), 3);
    EXPECT_EQ(ids(below).mid(0, 2), (QStringList{"r1", "r2"}));
    EXPECT_EQ(below.at(2).text, QStringLiteral("Nothing to show"));
}

TEST(DocumentQueries, ListLayersAndListsThatCanShow) {
    Doc doc = tree();
    // Only the hidden flag separates the two queries here: listLayers still gives L2, and
    // allListLayers leaves it out.
    doc.layers[2].hidden = true;
    EXPECT_EQ(ids(document::listLayers(doc)), (QStringList{"L1", "L2"}));
    EXPECT_EQ(ids(document::allListLayers(doc)), QStringList{"L1"});
}

TEST(DocumentQueries, UsedPhotoKeysReadLayersAndEveryChange) {
    Doc doc = tree();
    doc.layers[0].photo = QStringLiteral("own");
    // A link is an address and not a key into the document's photos, so it must stay out of the
    // result.
    doc.layers[0].photoLink = QStringLiteral("link-is-not-a-key");
    doc.layers[1].children[0].sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    doc.layers[1].children[0].sizeLooks[0].change.photo = QStringLiteral("sized");
    doc.layers[3].tapLooks = {Doc::TapLook{}};
    doc.layers[3].tapLooks[0].change.photo = QStringLiteral("tapped");
    Doc::ElementEdit edit;
    edit.looks = {look(nullptr, {})};
    edit.looks[0].change.photo = QStringLiteral("element");
    // The picture set in an element's look is expected to be missing below, as usedPhotoKeys reads
    // the layers and their changes but not the overrides.
    doc.overrides.insert(QStringLiteral("#a"), edit);
    EXPECT_EQ(document::usedPhotoKeys(doc), (QSet<QString>{"own", "sized", "tapped"}));
}

TEST(DocumentQueries, LookBindingsAndAllBindings) {
    const Doc::Layer text = withLookBindings(layer(Kind::text, "t"));
    // Looks come first, each with its change ahead of its conditions, then size looks, then tap
    // looks.
    EXPECT_EQ(fields(document::lookBindings(text)),
              (QStringList{"look1", "cond1", "cond2", "cond3", "size1", "tap1"}));
    Doc::Layer own = text;
    own.binding = bound("own");
    EXPECT_EQ(fields(document::allBindings(own)).first(), QStringLiteral("own"));
    // One binding of the layer itself and the six from its looks.
    EXPECT_EQ(document::allBindings(own).size(), 7);

    Doc doc = Doc::makeEmpty();
    // Inserted first but expected after the others: overrides come out in the order of their
    // selectors, and "#" sorts before the "d" of "div > p".
    Doc::ElementEdit later;
    later.binding = bound("item.later", true);
    Doc::ElementEdit first;
    first.binding = bound("first");
    first.looks = {look("firstLook", {})};
    Doc::ElementEdit hidden;
    hidden.hidden = true;
    hidden.binding = bound("hidden");
    // Copied from the hidden edit, so it is hidden as well. The size look below sets hidden to
    // false, and since the element can therefore appear at some size, its binding counts.
    Doc::ElementEdit shownByLook = hidden;
    shownByLook.binding = bound("shownByLook");
    shownByLook.sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    shownByLook.sizeLooks[0].change.hidden = false;
    doc.overrides.insert(QStringLiteral("div > p"), later);
    doc.overrides.insert(QStringLiteral("#b"), first);
    doc.overrides.insert(QStringLiteral("#c"), hidden);
    doc.overrides.insert(QStringLiteral("#d"), shownByLook);
    Doc::Layer row = layer(Kind::text, "row");
    row.binding = bound("event.title", true);
    Doc::Layer list = withRows(layer(Kind::list, "l"), {row});
    Doc::Layer gone = layer(Kind::text, "gone");
    gone.hidden = true;
    gone.binding = bound("gone");
    Doc::Layer shown = layer(Kind::text, "shown");
    shown.binding = bound("layer");
    doc.layers = {list, gone, shown};
    // Overrides come before layers. The hidden edit and the hidden layer are left out, and so is
    // the item binding of the list's row, although the item binding of an override is kept.
    EXPECT_EQ(fields(document::allBindings(doc)),
              (QStringList{"first", "firstLook", "shownByLook", "item.later", "layer"}));
}

TEST(DocumentQueries, ReadKeysOfARowPart) {
    Doc::Layer part = layer(Kind::text, "p");
    part.colorFrom = QStringLiteral("event.color");
    part.symbolFrom = QStringLiteral("event.symbol");
    part.binding = bound("event.title");
    // The binding has no item scope here, so it doesn't read from the row and only the colour and
    // symbol keys remain. Once it has the scope, its field goes in front of them.
    EXPECT_EQ(document::readKeys(part), (QStringList{"event.color", "event.symbol"}));
    part.binding = bound("event.title", true);
    EXPECT_EQ(document::readKeys(part), (QStringList{"event.title", "event.color", "event.symbol"}));
}

TEST(DocumentQueries, KindsOfLayers) {
    // Walking all the kinds means that a new one is expected to answer no to each question until
    // it is named here.
    for (Kind kind : allCases<Kind>()) {
        const Doc::Layer made = layer(kind, "x");
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_EQ(document::holdsLayers(made),
                  kind == Kind::list || kind == Kind::group || kind == Kind::container || kind == Kind::page);
        EXPECT_EQ(document::isListOrGroup(made), kind == Kind::list || kind == Kind::group);
        EXPECT_EQ(document::isProgress(kind), kind == Kind::ring || kind == Kind::progressBar || kind == Kind::gauge);
    }
}

TEST(DocumentQueries, CalendarAndCountdownKinds) {
    struct Case {
        Show show;
        Doc::CalendarUnder under;
        Doc::CalendarBehind behind;
        bool events, weather, health;
    };
    using Under = Doc::CalendarUnder;
    using Behind = Doc::CalendarBehind;
    // Either place, under or behind, is enough to show something, so weather under and health
    // behind give both. A healthRing counts as health too. The year and countdown views show none
    // of it, whatever the two fields say.
    const Case cases[] = {
        {Show::month, Under::events, Behind::none, true, false, false},
        {Show::week, Under::none, Behind::events, true, false, false},
        {Show::twoWeeks, Under::weather, Behind::health, false, true, true},
        {Show::month, Under::healthRing, Behind::none, false, false, true},
        {Show::year, Under::events, Behind::events, false, false, false},
        {Show::countdown, Under::weather, Behind::health, false, false, false},
    };
    for (const Case& c : cases) {
        Doc::CalendarSpec spec;
        spec.show = c.show;
        spec.under = c.under;
        spec.behind = c.behind;
        SCOPED_TRACE(rawValue(c.show).toStdString() + " " + rawValue(c.under).toStdString());
        EXPECT_EQ(document::showsEvents(spec), c.events);
        EXPECT_EQ(document::showsWeather(spec), c.weather);
        EXPECT_EQ(document::showsHealth(spec), c.health);
    }
    // These styles show several countdowns. All but the rings also have a heading, hence the extra
    // condition in the loop.
    const QList<Style> several{Style::rings, Style::list, Style::timeline, Style::birthdays, Style::repeating};
    for (Style style : allCases<Style>()) {
        SCOPED_TRACE(rawValue(style).toStdString());
        EXPECT_EQ(document::showsSeveral(style), several.contains(style));
        EXPECT_EQ(document::showsHeading(style), several.contains(style) && style != Style::rings);
    }
}

TEST(DocumentQueries, FindWebRequestGivesTheFirstWithTheID) {
    VisualWidgetDocument document;
    // Both requests share the id and differ by name, so the name reveals which one was found.
    for (const char* name : {"first", "second"}) {
        document::WebRequest request;
        request.id = QStringLiteral("rates");
        request.name = QString::fromLatin1(name);
        document.webRequests.append(request);
    }
    const std::optional<document::WebRequest> found = document::findWebRequest(document, QStringLiteral("rates"));
    // Must be an ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("first"));
    EXPECT_FALSE(document::findWebRequest(document, QStringLiteral("gone")));
    EXPECT_FALSE(document::findWebRequest(document, QString()));
}

}  // namespace

}  // namespace document_queries_test
