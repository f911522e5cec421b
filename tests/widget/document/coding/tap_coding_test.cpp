/*
 * Checks how taps, tap looks and editor taps are read from JSON and written back, by comparing
 * round trips with expected text and refusals with their key and sentence. A tap look is forgiving
 * about its contents but needs a usable trigger, while an editor tap is refused for a missing or
 * wrongly typed required key. One look is also built in code, to tie the model's own trigger to
 * the JSON form.
 */
#include "widget/document/coding/tap_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace tap_coding_test {

using namespace document;
using namespace coding_test;

namespace {
const RoundTrip kTap = through<Tap>(decodeTap, encodeTap);
const RoundTrip kTapLook = through<TapLook>(decodeTapLook, encodeTapLook);
const RoundTrip kEditorTap = through<EditorTap>(decodeEditorTap, encodeEditorTap);
}  // namespace

// A tap look's trigger is either "by" or the pair of container and page, and a readable "by"
// discards the pair. Placements by size are all or nothing: the text under "large" also costs the
// good "small" entry, and the emptied map is not written. The single "placement" is filled in
// field by field instead.
TEST(TapCoding, TapsAndTapLooks) {
    const ReadWriteCase cases[] = {
        {"next tap", kTap, R"({"kind":"next","container":"C"})", R"({"kind":"next","container":"C"})"},
        {"page tap with a number page", kTap, R"({"kind":"page","page":3,"set":"s"})", R"({"kind":"page","set":"s"})"},
        {"by wins over container and page", kTapLook, R"({"by":"A","container":"C","page":"P"})",
         R"({"by":"A","change":{}})"},
        {"number by counts as absent", kTapLook, R"({"by":1,"container":"C","page":"P"})",
         R"({"container":"C","page":"P","change":{}})"},
        {"one bad placement empties the map", kTapLook,
         R"({"by":"A","placements":{"small":{"x":1},"large":"x"},"placement":{"y":2},"change":5})",
         R"({"by":"A","change":{},"placement":{"x":8,"y":2,"width":84,"height":18}})"},
        {"placements written when present", kTapLook, R"({"by":"A","placements":{"small":{"x":1}}})",
         R"({"by":"A","change":{},"placements":{"small":{"x":1,"y":8,"width":84,"height":18}}})"},
        {"editor tap", kEditorTap, R"({"pages":{"C":"P"},"on":["A","B"],"live":false})",
         R"({"pages":{"C":"P"},"on":["A","B"],"live":false})"},
        {"editor tap with every key", kEditorTap,
         R"({"pages":{},"on":[],"live":true,"focus":[""],"photos":{"s1":3}})",
         R"({"pages":{},"on":[],"live":true,"focus":[""],"photos":{"s1":3}})"},
        {"editor tap without live", kEditorTap, R"({"pages":{},"on":[]})", nullptr},
        {"editor tap with a number page", kEditorTap, R"({"pages":{"C":1},"on":[],"live":true})", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(TapCoding, RefusalsCarryTheirSentences) {
    // An absent, null, numeric or wrongly capitalised kind gives the same refusal.
    for (const char* tap : {"{}", R"({"kind":"Page"})", R"({"kind":3})", R"({"kind":null})"}) {
        SCOPED_TRACE(tap);
        expectRefusal(decodeTap(json(tap)), "kind", "Unknown tap");
    }
    // Half a pair switches nothing on. A numeric container counts as absent, so the last input is
    // left with a page alone.
    for (const char* look : {R"({"container":"C"})", R"({"page":"P"})", R"({"container":1,"page":"P"})"}) {
        SCOPED_TRACE(look);
        expectRefusal(decodeTapLook(json(look)), "by", "A tap look needs what switches it on");
    }
}

// The encoded text is compared first, so that an encoder and a decoder sharing the same mistake
// could not pass by agreeing with each other.
TEST(TapCoding, TapLookForATriggerRoundTrips) {
    const TapLook tapLook = TapLook::forTrigger(TapTrigger::showing(QStringLiteral("C"), QStringLiteral("P")));
    EXPECT_EQ(text(encodeTapLook(tapLook)), text(json(R"({"container":"C","page":"P","change":{}})")));
    const Result<TapLook> read = decodeTapLook(encodeTapLook(tapLook));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, tapLook);
}

}  // namespace tap_coding_test
