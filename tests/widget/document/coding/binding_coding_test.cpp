/*
 * Runs data bindings and places through their JSON readers and writers and compares what comes
 * out. The table test sends JSON text through a read-then-write chain, so its expected text shows
 * the tidied form, with defaults filled in and unusable parts gone. A second test looks at the
 * error a refused place gives, and the last starts from a filled binding in memory and takes the
 * opposite way, write then read.
 */
#include "widget/document/coding/binding_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace binding_coding_test {

using namespace document;
using namespace coding_test;

namespace {
// Joins reader and writer into one function for the table rows; when the reader refuses a value,
// the writer is not called and the reading error comes back instead.
const RoundTrip kBinding = through<DataBinding>(decodeDataBinding, encodeDataBinding);
const RoundTrip kPlace = through<Place>(decodePlace, encodePlace);
}  // namespace

TEST(BindingCoding, ReadsKeyByKey) {
    // One bad key does not spoil a binding: "showUnit":"no" falls back to true, decimals 1.5 is
    // left out while goal 10000 beside it stays, and a latitude of -90.5 costs the binding its
    // whole place. Enum words must match exactly, so "lastNight" is kept and "LastNight" is not. A
    // place read by itself has no outer object to fall back on, so a missing or textual latitude
    // fails the read, marked by nullptr.
    const ReadWriteCase cases[] = {
        {"empty binding", kBinding, "{}", R"({"field":"","showUnit":true,"showTime":false})"},
        {"showUnit false survives", kBinding, R"({"field":"a.b","showUnit":false})",
         R"({"field":"a.b","showUnit":false,"showTime":false})"},
        {"showUnit as text", kBinding, R"({"field":"a.b","showUnit":"no"})",
         R"({"field":"a.b","showUnit":true,"showTime":false})"},
        {"fractional decimals, integer goal", kBinding, R"({"field":"f","decimals":1.5,"goal":10000})",
         R"({"field":"f","showUnit":true,"showTime":false,"goal":10000})"},
        {"range exact, scope item only", kBinding, R"({"field":"f","range":"lastNight","scope":"Item"})",
         R"({"field":"f","range":"lastNight","showUnit":true,"showTime":false})"},
        {"range case differs", kBinding, R"({"field":"f","range":"LastNight","scope":"item"})",
         R"({"field":"f","showUnit":true,"showTime":false,"scope":"item"})"},
        {"place without name", kBinding, R"({"field":"weather.x","place":{"latitude":38.72,"longitude":-9.14}})",
         R"({"field":"weather.x","showUnit":true,"showTime":false,
             "place":{"name":"","latitude":38.72,"longitude":-9.14}})"},
        {"place at the pole", kBinding, R"({"field":"f","place":{"name":"S","latitude":-90,"longitude":180}})",
         R"({"field":"f","showUnit":true,"showTime":false,"place":{"name":"S","latitude":-90,"longitude":180}})"},
        {"place beyond the pole", kBinding, R"({"field":"f","place":{"latitude":-90.5,"longitude":0}})",
         R"({"field":"f","showUnit":true,"showTime":false})"},
        {"place with only a name", kBinding, R"({"field":"f","place":{"name":"Lisbon"}})",
         R"({"field":"f","showUnit":true,"showTime":false})"},
        {"unreadable photo pick", kBinding, R"({"field":"photos","photo":{"which":"oldest"}})",
         R"({"field":"photos","showUnit":true,"showTime":false})"},
        {"unreadable web pick", kBinding, R"({"field":"web","web":{"request":"w1","math":{"op":"times"}}})",
         R"({"field":"web","showUnit":true,"showTime":false})"},
        {"nested picks", kBinding,
         R"({"field":"web","web":{"request":"w1","flip":false},"photo":{"set":"s1","every":"tap"}})",
         R"({"field":"web","showUnit":true,"showTime":false,"web":{"request":"w1","flip":false},
             "photo":{"set":"s1","every":"tap"}})"},
        {"place name trimmed, empty detail dropped", kPlace,
         "{\"name\":\"  Porto\\n\",\"detail\":\"\",\"latitude\":41.1,\"longitude\":-8.6}",
         R"({"name":"Porto","latitude":41.1,"longitude":-8.6})"},
        {"place detail kept untrimmed", kPlace, R"({"name":"P","detail":" PT ","latitude":1,"longitude":2})",
         R"({"name":"P","detail":" PT ","latitude":1,"longitude":2})"},
        {"place without latitude", kPlace, R"({"longitude":2})", nullptr},
        {"place with text latitude", kPlace, R"({"latitude":"1","longitude":2})", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(BindingCoding, PlaceOutOfBoundsIsRefusedAtLatitude) {
    // 91 is one degree past the limit of 90, while the table above accepts -90 and 180 exactly.
    expectRefusal(decodePlace(json(R"({"latitude":91,"longitude":0})")), "latitude",
                  "A place needs a latitude and longitude");
    // Here the latitude is fine and the longitude is 0.01 too low, yet the key path is still
    // "latitude": one check covers the pair and reports under that key.
    expectRefusal(decodePlace(json(R"({"latitude":0,"longitude":-180.01})")), "latitude",
                  "A place needs a latitude and longitude");
}

TEST(BindingCoding, WriteThenReadGivesTheSameBinding) {
    DataBinding binding;
    binding.field = QStringLiteral("weather.temperature");
    binding.range = DataRange::thisWeek;
    binding.showUnit = false;
    binding.showTime = true;
    binding.decimals = 2;
    // In C++ -0.0 == 0.0 holds, so under an ordinary double comparison a goal read back as plain
    // zero still counts as equal.
    binding.goal = -0.0;
    binding.scope = Scope::item;
    binding.place = Place{QStringLiteral("Oslo"), QStringLiteral("Norway"), 59.9, 10.7};
    binding.photo = PhotoPick{QStringLiteral("s1"), std::nullopt, PhotoPick::Which::chosen, QStringLiteral("a"),
                              std::nullopt};
    WebPick pick;
    pick.request = QStringLiteral("w1");
    // Puts a filter inside rows inside the web pick, so the final comparison also depends on
    // values nested three levels below the binding.
    pick.rows = WebRows{QStringLiteral("x"), true, QList<WebFilter>{WebFilter{QStringLiteral("f"),
                                                                              WebFilter::Test::above, {}, 3.5}},
                        4};
    binding.web = pick;
    const Result<DataBinding> read = decodeDataBinding(encodeDataBinding(binding));
    // Must stop the test here on failure, because the next line dereferences the result.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, binding);
}

}  // namespace binding_coding_test
