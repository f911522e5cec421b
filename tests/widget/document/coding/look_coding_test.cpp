/*
 * Reads conditions, changes, looks and size looks from JSON and checks what is written back or why
 * they are refused. Conditions belong to looks, so a bad condition takes its whole look with it,
 * while a bad member of a change is merely left out. Most cases are rows that pair an input with
 * the JSON expected after reading and writing. Ids made during reading differ each time, so those
 * looks are checked by hand instead.
 */
#include "widget/document/coding/look_coding.h"

#include "platform/foundation/uuid.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace look_coding_test {

using namespace document;
using namespace coding_test;

namespace {
// Each pairs a decoder with its encoder under one common type, so a single table can mix rows for
// different records.
const RoundTrip kLook = through<Look>(decodeLook, encodeLook);
const RoundTrip kSizeLook = through<SizeLook>(decodeSizeLook, encodeSizeLook);
const RoundTrip kCondition = through<Condition>(decodeCondition, encodeCondition);
const RoundTrip kChange = through<LookChange>(decodeLookChange, encodeLookChange);
// A bare member without braces, to be joined into larger objects. Both flags are spelled out so
// that the same text can serve as input and as expected output.
constexpr const char* kBinding = R"("binding":{"field":"device.battery","showUnit":true,"showTime":false})";
}  // namespace

TEST(LookCoding, ConditionsAndChanges) {
    // The table below holds only pointers into these strings, so they need names and must live
    // until the loop has finished.
    const std::string good = std::string("{") + kBinding + R"(,"test":"below","number":20})";
    // Days run from 0 to 6, so 7 and -1 are dropped while the repeated 3 stays, which leaves 0, 3,
    // 3 as in daysKept.
    const std::string days = std::string("{") + kBinding + R"(,"test":"onDays","days":[0,7,-1,3,3]})";
    // One text among the days drops the whole list, unlike a number out of range, which drops only
    // itself. The number "20" is text too, so only the binding and the test remain.
    const std::string badDays = std::string("{") + kBinding + R"(,"test":"onDays","days":[1,"x"],"number":"20"})";
    const std::string emptyDays = std::string("{") + kBinding + R"(,"test":"onDays","days":[]})";
    const std::string daysKept = std::string("{") + kBinding + R"(,"test":"onDays","days":[0,3,3]})";
    const std::string noDays = std::string("{") + kBinding + R"(,"test":"onDays"})";
    // Empty values are not all treated alike: an empty "list", "cleared" or "days" is written
    // back, but a calendar or chart that sets nothing disappears. Numbers are clamped, so an
    // offset of 40 becomes 12 and a list limit of 250 becomes 100, yet a rowHeight of 0 is
    // dropped. Names are matched by case, which is why "Grid" is lost and "grid" stays.
    const ReadWriteCase cases[] = {
        {"condition", kCondition, good.c_str(), good.c_str()},
        {"days kept 0 to 6 with repeats", kCondition, days.c_str(), daysKept.c_str()},
        {"unreadable days and number", kCondition, badDays.c_str(), noDays.c_str()},
        {"empty days stay", kCondition, emptyDays.c_str(), emptyDays.c_str()},
        {"change: one bad key", kChange, R"({"hidden":"yes","text":"Hi"})", R"({"text":"Hi"})"},
        {"change: empty calendar", kChange, R"({"calendar":{}})", "{}"},
        {"change: calendar sets nothing readable", kChange, R"({"calendar":{"show":"nothing"}})", "{}"},
        {"change: calendar clamps", kChange,
         R"({"calendar":{"offset":40,"countdownCount":1,"monthLineWidth":0.5}})",
         R"({"calendar":{"offset":12,"countdownCount":2,"monthLineWidth":1}})"},
        {"change: empty chart", kChange, R"({"chart":{}})", "{}"},
        {"change: empty list stays", kChange, R"({"list":{}})", R"({"list":{}})"},
        {"change: list clamps", kChange, R"({"list":{"limit":0,"rowHeight":0,"layout":"Grid"}})",
         R"({"list":{"limit":1}})"},
        {"change: list limit high", kChange, R"({"list":{"limit":250,"layout":"grid","rowHeight":30}})",
         R"({"list":{"limit":100,"layout":"grid","rowHeight":30}})"},
        {"change: cleared with a number", kChange, R"({"cleared":["photo",5]})", "{}"},
        {"change: empty cleared stays", kChange, R"({"cleared":[]})", R"({"cleared":[]})"},
        {"change: not an object", kChange, "7", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(LookCoding, RefusedRecordsNameTheirKey) {
    // The refusal names "test" even when the binding is what is missing or has an empty field, so
    // callers cannot tell these cases apart by key.
    const std::string bindingOnly = std::string("{") + kBinding + "}";
    const struct {
        const char* what;
        std::string input;
        const char* key;
        const char* sentence;
    } conditions[] = {
        {"empty field", R"({"binding":{"field":""},"test":"above"})", "test", "Unknown test"},
        {"unknown test", std::string("{") + kBinding + R"(,"test":"between"})", "test", "Unknown test"},
        {"no binding", R"({"test":"above"})", "test", "Unknown test"},
        {"no test", bindingOnly, "test", "Unknown test"},
    };
    for (const auto& row : conditions) {
        SCOPED_TRACE(row.what);
        expectRefusal(decodeCondition(json(row.input.c_str())), row.key, row.sentence);
    }

    // The first condition is good and the second is not. The look must be refused as a whole,
    // because dropping just the bad condition would make it apply in more situations than it was
    // written for.
    const std::string oneBad = std::string(R"({"id":"L","when":[{)") + kBinding +
                               R"(,"test":"above","number":1},{)" + kBinding + R"(,"test":"between"}]})";
    for (const char* look : {R"({"id":"L","when":[]})", R"({"id":"L"})", R"({"when":"x"})", oneBad.c_str()}) {
        SCOPED_TRACE(look);
        expectRefusal(decodeLook(json(look)), "when", "A look needs a When this version can read");
    }
    // Cleaning leaves nothing of an empty text and a number, so this ends in the same refusal as
    // having no sizes at all.
    expectRefusal(decodeSizeLook(json(R"({"sizes":["",3]})")), "sizes", "A size look needs sizes");
    expectRefusal(decodeSizeLook(json(R"({"id":"S"})")), "sizes", "A size look needs sizes");
}

TEST(LookCoding, LooksAndSizeLooksFallBackKeyByKey) {
    // There is no id or name, and the change is a number. Only the conditions are required, so the
    // look gets a new UUID, the name "Look" and an empty change.
    const std::string look = std::string(R"({"when":[{)") + kBinding + R"(,"test":"hasValue"}],"change":7})";
    const Result<Look> first = decodeLook(json(look.c_str()));
    const Result<Look> second = decodeLook(json(look.c_str()));
    // Both results are dereferenced below, so the test must stop here if either was refused.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(isUUIDString(first->id));
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->name, QStringLiteral("Look"));
    // The id is different on every run, so the expected JSON is built around the one that was just
    // read.
    EXPECT_EQ(text(encodeLook(*first)),
              text(json((std::string(R"({"id":")") + first->id.toStdString() + R"(","name":"Look","when":[{)" +
                         kBinding + R"(,"test":"hasValue"}],"change":{}})")
                            .c_str())));

    // An empty id is still an id and is kept, whereas a missing one is replaced. The written form
    // differs from this input only by the added "change":{}.
    const std::string emptyIDLook =
        std::string(R"({"id":"","name":"Low","when":[{)") + kBinding + R"(,"test":"below","number":20}]})";
    const std::string emptyIDWritten =
        std::string(R"({"id":"","name":"Low","when":[{)") + kBinding + R"(,"test":"below","number":20}],"change":{}})";
    // For sizes, the number, the empty text and the second "small" go, and the first occurrence
    // sets the order. Names are not checked against a known set, so "watch" survives.
    const ReadWriteCase cases[] = {
        {"sizes cleaned", kSizeLook, R"({"id":"S","sizes":["small",3,"","large","small"]})",
         R"({"id":"S","sizes":["small","large"],"change":{}})"},
        {"unknown size names stay", kSizeLook, R"({"id":"","sizes":["watch"],"change":{"hidden":true}})",
         R"({"id":"","sizes":["watch"],"change":{"hidden":true}})"},
        {"look with an empty id", kLook, emptyIDLook.c_str(), emptyIDWritten.c_str()},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(LookCoding, EveryChangeFieldRoundTrips) {
    // Input and expected output are the same text, so a member lost in either direction shows up.
    // The false values matter most: in a change, "hidden":false sets something and must not be
    // taken for a missing key.
    const char* full = R"({"style":{"effects":{},"size":12},"text":"T","binding":{"field":"f","showUnit":true,
        "showTime":false},"symbol":{"name":"bolt","weight":"bold"},"hidden":false,"value":3,"track":{"color":"#000000",
        "angle":180},"thickness":2,"shape":"capsule","colorFrom":"c","symbolFrom":"s","photo":"p","photoLink":"l",
        "photoFit":"whole","focusX":1,"focusY":2,"zoom":3,"darken":4,"blur":5,"mono":true,"cleared":["style.color"],
        "width":6,"height":7,"fillWidth":true,"fillHeight":false,"fitWidth":true,"fitHeight":false,
        "offset":{"x":1,"y":-1},"arrangement":{"spacing":2},"list":{"limit":3},"calendar":{"show":"week",
        "healthLegend":false,"markColor":{"color":"#FF0000","angle":180}},"chart":{"type":"pie"}})";
    checkReadWrite({"full change", kChange, full, full});
}

}  // namespace look_coding_test
