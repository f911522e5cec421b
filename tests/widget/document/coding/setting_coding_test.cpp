/*
 * Sends JSON settings through decodeSetting and encodeSetting and compares the written form with
 * an expected one, where nullptr stands for input that must not decode. The rows show which damage
 * is repaired, such as dropped targets or an omitted gallery, and which refuses the whole setting.
 * The wording of a refusal is checked directly on the decoder.
 */
#include "widget/document/coding/setting_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace setting_coding_test {

using namespace document;
using namespace coding_test;

namespace {
const RoundTrip kSetting = through<Setting>(decodeSetting, encodeSetting);
}  // namespace

TEST(SettingCoding, TargetsSuitTheKind) {
    // Whether a target fits depends on the kind: under "web", {"request":"w1"} is dropped for want
    // of a key, while {"request":"w1","key":"q"} stays. Targets that are not a list, as in
    // "targets":{}, read as an empty one.
    const ReadWriteCase cases[] = {
        {"web target needs request and key", kSetting,
         R"({"id":"a","kind":"web","targets":[{"request":"w1"},{"request":"w1","key":"q"}]})",
         R"({"id":"a","title":"","kind":"web","targets":[{"request":"w1","key":"q"}]})"},
        {"colour targets", kSetting,
         R"({"id":"a","kind":"color","targets":[{"part":"widget"},{"part":"color"},{"layer":"L","part":"track"}]})",
         R"({"id":"a","title":"","kind":"color","targets":[{"part":"widget"},{"layer":"L","part":"track"}]})"},
        {"photos need a set; bad targets dropped", kSetting,
         R"({"id":"a","kind":"photos","targets":[{"set":"s1"},{"set":2},{"layer":"L"},"x"]})",
         R"({"id":"a","title":"","kind":"photos","targets":[{"set":"s1"}]})"},
        {"title trimmed, gallery kept", kSetting,
         "{\"id\":\"a\",\"kind\":\"choice\",\"title\":\" Mood\\n \",\"gallery\":{\"design\":\"d\",\"option\":\"o\"}}",
         R"({"id":"a","title":"Mood","kind":"choice","targets":[],"gallery":{"design":"d","option":"o"}})"},
        {"unreadable gallery", kSetting, R"({"id":"a","kind":"word","gallery":{"design":"d"},"targets":{}})",
         R"({"id":"a","title":"","kind":"word","targets":[]})"},
        {"unknown kind", kSetting, R"({"id":"a","kind":"size"})", nullptr},
        {"missing kind", kSetting, R"({"id":"a"})", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

// The first input also lacks a kind, which is itself a reason to refuse, so an answer about the id
// proves the order of the checks.
TEST(SettingCoding, IdIsCheckedFirst) {
    expectRefusal(decodeSetting(json(R"({"id":"a b"})")), "id", "A setting needs an id of letters and digits");
    expectRefusal(decodeSetting(json(R"({"kind":"text"})")), "id", "A setting needs an id of letters and digits");
}

}  // namespace setting_coding_test
