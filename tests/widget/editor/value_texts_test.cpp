// The text forms of the picker targets and photo routes: over a set of values of one type, two
// texts are equal exactly when the values are, also for ids that look like the text's own
// punctuation; a few texts are pinned.
#include "widget/editor/editor_values.h"
#include "widget/editor/model/value_texts.h"
#include "widget/editor/photo_routes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace editor;

namespace {

// Checks that the text form of a value can stand in for the value when comparing. The helper takes
// a list of values and a function that writes one as text, and compares each value with each other
// and with itself. One test feeds it lists of targets and start routes that are easy to confuse;
// the other fixes the exact spelling of a few texts, which the pairwise check alone would not
// notice changing.
template <typename T, typename Text>
void checkTextsFollowEquality(const std::vector<T>& values, Text text) {
    // Pairs run in both orders and include a value with itself, so 11 values give 121 comparisons.
    // The diagonal is where equal values must give equal texts.
    for (size_t a = 0; a < values.size(); ++a) {
        for (size_t b = 0; b < values.size(); ++b) {
            SCOPED_TRACE(text(values[a]).toStdString() + " vs " + text(values[b]).toStdString());
            // Comparing the two answers catches both failures: different values sharing a text,
            // and equal values with different texts.
            EXPECT_EQ(text(values[a]) == text(values[b]), values[a] == values[b]);
        }
    }
}

}  // namespace

TEST(ValueTexts, EqualExactlyForEqualPayloads) {
    // targetText is overloaded, so its bare name could not be deduced as the helper's Text
    // argument; the lambda fixes the parameter type and so the overload.
    const auto data = [](const DataTarget& t) { return targetText(t); };
    // The value type is spelled out because a braced list gives the compiler nothing to deduce T
    // from. The last id contains a quote, a bracket and a look of its own: copied in raw, it would
    // seem to end the layer part early.
    checkTextsFollowEquality<DataTarget>(
        {DataTarget::text(Selection::layer("A")), DataTarget::text(Selection::element("A")),
         DataTarget::text(Selection::background()), DataTarget::progress("A"), DataTarget::progress("B"),
         DataTarget::newText(), DataTarget::newGauge(), DataTarget::condition(Selection::layer("A"), "L", 0),
         DataTarget::condition(Selection::layer("A"), "L", 1), DataTarget::condition(Selection::layer("A"), "M", 0),
         DataTarget::condition(Selection::layer("A\"), look: \"L"), "", 0)},
        data);
    const auto symbol = [](const SymbolTarget& t) { return targetText(t); };
    checkTextsFollowEquality<SymbolTarget>({SymbolTarget::icon("A"), SymbolTarget::icon("B"),
                                            SymbolTarget::leading(Selection::layer("A")),
                                            SymbolTarget::leading(Selection::element("A")), SymbolTarget::newIcon()},
                                           symbol);
    const auto place = [](const PlaceTarget& t) { return targetText(t); };
    // The id "A" appears both as a layer and inside nested data targets, so the text must keep the
    // kind of place as well as the id.
    checkTextsFollowEquality<PlaceTarget>({PlaceTarget::forLayer("A"), PlaceTarget::forLayer("B"),
                                           PlaceTarget::forData(DataTarget::text(Selection::layer("A"))),
                                           PlaceTarget::forData(DataTarget::progress("A"))},
                                          place);
    const auto photo = [](const PhotoTarget& t) { return targetText(t); };
    // The id "none" must stay distinct from an absent id, and "G" as the first argument from "G"
    // as the second.
    checkTextsFollowEquality<PhotoTarget>(
        {PhotoTarget::new_(), PhotoTarget::new_("G"), PhotoTarget::new_("G", "S"), PhotoTarget::new_(std::nullopt, "G"),
         PhotoTarget::new_(QStringLiteral("none")), PhotoTarget::replace("A"), PhotoTarget::behind(),
         PhotoTarget::wallpaper("dark"), PhotoTarget::wallpaper("light"), PhotoTarget::asset(),
         PhotoTarget::replaceAsset("A")},
        photo);
    const auto start = [](const PhotoSetsStart& s) { return startText(s); };
    // The first id of the second filter holds the separator between two ids; unescaped, it would
    // read as "S" followed by "F".
    checkTextsFollowEquality<PhotoSetsStart>(
        {PhotoSetsStart::list(), PhotoSetsStart::new_(), PhotoSetsStart::set("S"), PhotoSetsStart::filterOf("S", "F"),
         PhotoSetsStart::filterOf("S\", \"F", ""), PhotoSetsStart::add(std::nullopt, std::nullopt),
         PhotoSetsStart::add("G", std::nullopt), PhotoSetsStart::add(std::nullopt, "G"), PhotoSetsStart::layer("S"),
         PhotoSetsStart::forList("S"), PhotoSetsStart::newList()},
        start);
}

TEST(ValueTexts, PinnedForms) {
    EXPECT_EQ(targetText(DataTarget::condition(Selection::layer("A"), "L", 2)),
              QStringLiteral("condition(layer(\"A\"), look: \"L\", index: 2)"));
    EXPECT_EQ(targetText(PlaceTarget::forData(DataTarget::newGauge())), QStringLiteral("data(newGauge)"));
    // An absent id is the bare word none while a present one is quoted, which keeps a real id
    // "none" apart.
    EXPECT_EQ(targetText(PhotoTarget::new_("G")), QStringLiteral("new(into: \"G\", after: none)"));
    EXPECT_EQ(startText(PhotoSetsStart::filterOf("S", "F")), QStringLiteral("filter(\"S\", \"F\")"));
}
