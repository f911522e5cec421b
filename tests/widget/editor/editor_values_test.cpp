// The editor's small values: same case with equal payloads is equal and hashes alike; any
// other pair is different and (for these cases) hashes apart; raw texts and the selection text.
#include "widget/editor/editor_values.h"
#include "widget/editor/recording.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Compares pairs of small editor values and checks equality and hashing together. Each test fills
// a table of named pairs for one type and hands it to checkPairs, which expects the hashes to
// agree exactly when the values do. Most pairs share an id or text and differ in one thing, so a
// comparison that skips the case or a payload field shows up by name. The last tests cover the raw
// texts of the looks groups, the text of a selection, and recordings.
template <typename T>
struct Pair {
    const char* name;
    T a;
    T b;
    bool equal;
};

// Equal values must hash alike or a QHash lookup would miss them. Unequal values may collide in
// general, so the second check is stricter than hashing demands: a new pair that happens to
// collide under seed 7 would fail here even with correct equality.
template <typename T>
void checkPairs(const std::vector<Pair<T>>& pairs) {
    for (const Pair<T>& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(pair.a == pair.b, pair.equal);
        EXPECT_EQ(qHash(pair.a, 7) == qHash(pair.b, 7), pair.equal);
    }
}

}  // namespace

TEST(EditorValues, SelectionsAndTargetsCompareByCaseThenPayload) {
    // The type is spelled out because T cannot be deduced from a braced list. In the first pair
    // the id is the same, so only the case tells the two apart, in the hash as well.
    checkPairs<Selection>({
        {"layer and element with one id", Selection::layer("A"), Selection::element("A"), false},
        {"the same layer", Selection::layer("A"), Selection::layer("A"), true},
        {"ids differ in case", Selection::layer("a"), Selection::layer("A"), false},
        {"two backgrounds", Selection::background(), Selection::background(), true},
    });
    // The two conditions agree in selection and look, leaving the index, 0 against 1, as the only
    // difference.
    checkPairs<DataTarget>({
        {"conditions differing in index", DataTarget::condition(Selection::layer("A"), "look", 0),
         DataTarget::condition(Selection::layer("A"), "look", 1), false},
        {"progress and text of one id", DataTarget::progress("A"), DataTarget::text(Selection::layer("A")), false},
        {"new text and new gauge", DataTarget::newText(), DataTarget::newGauge(), false},
    });
    checkPairs<SymbolTarget>({
        {"icon and leading of one id", SymbolTarget::icon("A"), SymbolTarget::leading(Selection::layer("A")), false},
        {"two new icons", SymbolTarget::newIcon(), SymbolTarget::newIcon(), true},
    });
    // A place target can wrap a data target, so its equality has to reach into the nested value.
    checkPairs<PlaceTarget>({
        {"data target and layer", PlaceTarget::forData(DataTarget::progress("A")), PlaceTarget::forLayer("A"), false},
        {"the same data target", PlaceTarget::forData(DataTarget::newText()),
         PlaceTarget::forData(DataTarget::newText()), true},
    });
    checkPairs<EditingLook>({
        {"same look, layer and element", EditingLook{Selection::layer("A"), "L"},
         EditingLook{Selection::element("A"), "L"}, false},
        {"same selection and look", EditingLook{Selection::layer("A"), "L"}, EditingLook{Selection::layer("A"), "L"},
         true},
    });
}

TEST(EditorValues, RoutesCompareByCaseThenPayload) {
    // A bare Route::Case converts to a route without payload. The data routes are built separately
    // from equal parts and must still be equal, so what counts is their content.
    checkPairs<Route>({
        {"list filter and list metric of one layer", Route::listFilter("L"), Route::listMetric("L"), false},
        {"two looks routes", Route::Case::looks, Route::Case::looks, true},
        {"looks and layers", Route::Case::looks, Route::Case::layers, false},
        {"data routes built anew", Route::data(DataTarget::text(Selection::element("#t"))),
         Route::data(DataTarget::text(Selection::element("#t"))), true},
        {"svg and photo link for one target", Route::svg(PhotoTarget::asset()), Route::photoLink(PhotoTarget::asset()),
         false},
        {"photo sets at two sets", Route::photoSets(PhotoSetsStart::set("a")), Route::photoSets(PhotoSetsStart::set("b")),
         false},
    });
}

TEST(EditorValues, PhotoRoutePayloadsCompareTheirOptionalTexts) {
    // The first pair holds the same text in different positions, so a hash that ignored the
    // position would make them collide. In the second, an empty text that is present differs from
    // no text at all.
    checkPairs<PhotoSetsStart>({
        {"add into or after the same id", PhotoSetsStart::add("x", std::nullopt), PhotoSetsStart::add(std::nullopt, "x"),
         false},
        {"add with an empty into and none", PhotoSetsStart::add(QString(), std::nullopt),
         PhotoSetsStart::add(std::nullopt, std::nullopt), false},
        {"filters of one set", PhotoSetsStart::filterOf("s", "year"), PhotoSetsStart::filterOf("s", "year"), true},
        {"layer and list of one id", PhotoSetsStart::layer("L"), PhotoSetsStart::forList("L"), false},
        {"new and new list", PhotoSetsStart::new_(), PhotoSetsStart::newList(), false},
    });
    // Both replace targets carry "k", so the case alone separates the layer from the asset.
    checkPairs<PhotoTarget>({
        {"replace a layer and an asset of one id", PhotoTarget::replace("k"), PhotoTarget::replaceAsset("k"), false},
        {"new with and without into", PhotoTarget::new_("g"), PhotoTarget::new_(), false},
        {"wallpapers of one appearance", PhotoTarget::wallpaper("dark"), PhotoTarget::wallpaper("dark"), true},
        {"behind and asset", PhotoTarget::behind(), PhotoTarget::asset(), false},
    });
}

TEST(EditorValues, LooksGroupRawTextsAreExact) {
    // Matching is exact: a capital letter, a trailing space or an empty text gives no group.
    const struct {
        const char* text;
        std::optional<LooksGroup> group;
    } cases[] = {
        {"sizes", LooksGroup::sizes}, {"taps", LooksGroup::taps}, {"Sizes", std::nullopt}, {"", std::nullopt},
        {"sizes ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromRawValue<LooksGroup>(QString::fromUtf8(c.text)), c.group);
    }
    // The hash of a group is that of its raw text under the same seed, so changing a raw text also
    // changes the hash.
    EXPECT_EQ(qHash(LooksGroup::pages, 3), qHash(QStringLiteral("pages"), 3));
}

TEST(EditorValues, SelectionTextQuotesTheId) {
    // Quotes and backslashes inside the id get a backslash in front, so a\b is written as a\\b and
    // the closing quote stays unambiguous. A background has no id and is written without
    // parentheses.
    const struct {
        Selection selection;
        const char* text;
    } cases[] = {
        {Selection::layer("2F1C"), R"(layer("2F1C"))"},
        {Selection::element(R"(div[data-x="y"])"), R"(element("div[data-x=\"y\"]"))"},
        {Selection::element(R"(a\b)"), R"(element("a\\b"))"},
        {Selection::background(), "background"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectionText(c.selection), QString::fromUtf8(c.text));
}

TEST(EditorValues, RecordingsAreEqualWhenAllFieldsAre) {
    const Recording tapped{document::TapTrigger::tapped("B"), QStringLiteral("B"), Recording::Back::tap("B")};
    // A copy with only the way back changed, so the inequality below can come from no other field.
    Recording otherGroup = tapped;
    otherGroup.back = Recording::Back::looks("B", LooksGroup::taps);
    Recording sameAgain{document::TapTrigger::tapped("B"), QStringLiteral("B"), Recording::Back::tap("B")};
    EXPECT_EQ(tapped, sameAgain);
    EXPECT_NE(tapped, otherGroup);
    // The id is the same on both sides; the group alone makes them differ.
    EXPECT_NE(Recording::Back::looks("B", LooksGroup::taps), Recording::Back::looks("B", LooksGroup::pages));
}
