/*
 * Passes JSON for a style, its parts and a drawing scene through a decoder and its encoder, then
 * compares the written JSON with the expected text. A row therefore shows two things at once: the
 * defaults that reading fills in and the keys that writing leaves out. Style parts mostly replace
 * a bad field by its default or drop it, whereas a scene or a Google font with a bad field is
 * refused whole, marked by nullptr.
 */
#include "widget/document/coding/style_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace style_coding_test {

using namespace document;
using namespace coding_test;

namespace {

// Binds a decoder and an encoder of one type into a single callable, so that tables can mix record
// types. The result is empty when decoding fails, which the test of non-objects relies on.
const RoundTrip kStyle = through<Style>(decodeStyle, encodeStyle);
// Colour text is carried through as given: "#ffaa00" is not raised to capitals, and the missing
// angle becomes 180.
const RoundTrip kPaint = through<Paint>(decodePaint, encodePaint);
const RoundTrip kShadow = through<Shadow>(decodeShadow, encodeShadow);
const RoundTrip kGlow = through<Glow>(decodeGlow, encodeGlow);
const RoundTrip kOutline = through<Outline>(decodeOutline, encodeOutline);
// A number is not accepted for a Boolean here: "frosted":1 reads as false and is written out as
// false. An arrangement treats "dots":1 differently and leaves the key out.
const RoundTrip kBackground = through<Background>(decodeBackground, encodeBackground);
const RoundTrip kSymbol = through<Symbol>(decodeSymbol, encodeSymbol);
// Defaults apply field by field. From {"x":"10","height":5} the text x is replaced by 8, y and
// width become 8 and 84, and the valid height 5 is kept.
const RoundTrip kPlacement = through<Placement>(decodePlacement, encodePlacement);
const RoundTrip kPoint = through<Point>(decodePoint, encodePoint);
const RoundTrip kArrangement = through<Arrangement>(decodeArrangement, encodeArrangement);
// Width, height and prompts must all be readable, and one number among the prompts refuses the
// scene. A null "fitted" counts as absent, but a bounds version of 2.5 is an error and is not
// rounded.
const RoundTrip kScene = through<DrawingScene>(decodeDrawingScene, encodeDrawingScene);
// Strict by itself, yet harmless inside a style: a font with "italic":"yes" is dropped there and
// the style around it still decodes.
const RoundTrip kFont = through<GoogleFontSelection>(decodeGoogleFontSelection, encodeGoogleFontSelection);

}  // namespace

// In {"size":"12","weight":"bold"} the size is a text and disappears while the weight survives.
// The "effects" key is written even when empty, so the smallest style comes out as {"effects":{}}.
// Enumerated texts match by exact case, which is why "Bold" is no weight and a shadow preset
// "Soft" falls back to "soft".
TEST(StyleCoding, ReadsDefaultsAndWritesWhatIsSet) {
    const ReadWriteCase cases[] = {
        {"empty style keeps only effects", kStyle, "{}", R"({"effects":{}})"},
        {"standard is not a face", kStyle, R"({"font":"standard"})", R"({"effects":{}})"},
        {"default is the standard face", kStyle, R"({"font":"default"})", R"({"font":"default","effects":{}})"},
        {"weights compare exactly", kStyle, R"({"weight":"Bold"})", R"({"effects":{}})"},
        {"one bad key spoils nothing else", kStyle, R"({"size":"12","weight":"bold"})",
         R"({"weight":"bold","effects":{}})"},
        {"a paint given as a text", kStyle, R"({"color":"#FFF","size":9})", R"({"size":9,"effects":{}})"},
        {"effects part by part", kStyle, R"({"effects":{"shadow":{"preset":"long","blur":3},"glow":7}})",
         R"({"effects":{"shadow":{"preset":"long","blur":3}}})"},
        {"every field", kStyle,
         R"({"color":{"color":"#112233","gradientTo":"#445566","angle":90},"lightColor":{},"font":"mono",
             "googleFont":{"family":"Inter","italic":true,"axes":{"wght":650}},"weight":"heavy","size":14.5,
             "alignment":"trailing","effects":{"outline":{}},"background":{"frosted":true},"cornerRadius":4,
             "opacity":0.5,"rotation":-10,"padding":3})",
         R"({"color":{"color":"#112233","gradientTo":"#445566","angle":90},
             "lightColor":{"color":"#FFFFFF","angle":180},"font":"mono",
             "googleFont":{"family":"Inter","italic":true,"axes":{"wght":650}},"weight":"heavy","size":14.5,
             "alignment":"trailing","effects":{"outline":{"color":"#000000","thickness":1}},
             "background":{"frosted":true},"cornerRadius":4,"opacity":0.5,"rotation":-10,"padding":3})"},
        {"unreadable google font", kStyle, R"({"googleFont":{"family":"Inter","italic":"yes"}})",
         R"({"effects":{}})"},
        {"google font defaults", kFont, R"({"family":"Inter"})", R"({"family":"Inter","italic":false,"axes":{}})"},
        {"google font without family", kFont, R"({"italic":true})", nullptr},
        {"google font with a text axis", kFont, R"({"family":"A","axes":{"wght":"bold"}})", nullptr},
        {"empty paint", kPaint, "{}", R"({"color":"#FFFFFF","angle":180})"},
        {"colour case is kept", kPaint, R"({"color":"#ffaa00"})", R"({"color":"#ffaa00","angle":180})"},
        {"empty shadow", kShadow, "{}", R"({"preset":"soft"})"},
        {"unknown preset", kShadow, R"({"preset":"Soft","direction":45})", R"({"preset":"soft","direction":45})"},
        {"glow strength default", kGlow, R"({"color":"#FF0000"})", R"({"color":"#FF0000","strength":0.5})"},
        {"outline defaults", kOutline, "{}", R"({"color":"#000000","thickness":1})"},
        {"frosted is a Boolean", kBackground, R"({"frosted":1})", R"({"frosted":false})"},
        {"empty symbol", kSymbol, "{}", R"({"name":"questionmark","weight":"regular"})"},
        {"placement number as text", kPlacement, R"({"x":"10","height":5})",
         R"({"x":8,"y":8,"width":84,"height":5})"},
        {"empty point", kPoint, "{}", R"({"x":0,"y":0})"},
        {"dots is a Boolean", kArrangement, R"({"dots":1,"arrange":"stacked"})", R"({"arrange":"stacked"})"},
        {"scene", kScene, R"({"width":10,"height":20,"prompts":[],"fitted":null})",
         R"({"width":10,"height":20,"prompts":[]})"},
        {"scene keeps thirteen prompts", kScene,
         R"({"width":1,"height":1,"prompts":["1","2","3","4","5","6","7","8","9","10","11","12","13"],
             "boundsVersion":2,"fitted":true})",
         R"({"width":1,"height":1,"prompts":["1","2","3","4","5","6","7","8","9","10","11","12","13"],
             "boundsVersion":2,"fitted":true})"},
        {"scene without prompts", kScene, R"({"width":10,"height":20})", nullptr},
        {"scene with a fractional bounds version", kScene,
         R"({"width":10,"height":20,"prompts":[],"boundsVersion":2.5})", nullptr},
        {"scene with a number prompt", kScene, R"({"width":10,"height":20,"prompts":["a",1]})", nullptr},
        {"scene with a text width", kScene, R"({"width":"10","height":20,"prompts":[]})", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

// Defaults cover missing fields, not a wrong outer type. An empty object is a valid point at 0, 0,
// but an empty array or a text has to fail, even for records whose fields can all be left out.
TEST(StyleCoding, RecordsThatAreNotObjectsFail) {
    for (const RoundTrip& roundTrip :
         {kStyle, kPaint, kShadow, kGlow, kOutline, kBackground, kSymbol, kPlacement, kPoint, kArrangement, kScene}) {
        // A bare colour text is a likely mistake for a paint, and it must not be taken as
        // shorthand for one.
        EXPECT_FALSE(roundTrip(json(R"("#FFFFFF")")).has_value());
        EXPECT_FALSE(roundTrip(json("[]")).has_value());
    }
}

}  // namespace style_coding_test
