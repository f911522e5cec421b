/*
 * Runs web::setting and web::removing over tables of JSON texts and paths, and compares the whole
 * edited value with the expected JSON. A path that runs into text or a number changes nothing in
 * either edit. The two differ on [*]: setting changes nothing through it, while removing goes on
 * into each element.
 */
#include "WidgetDataWeb/values/json_value_edits.h"

#include "WidgetDataWeb/values/value_path.h"

#include <gtest/gtest.h>

namespace json_value_edits_test {

namespace {

// The parse result is dereferenced unchecked, so the text must be valid JSON; the same holds for
// paths below.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
web::ValuePath path(const char16_t* text) { return *web::ValuePath::parse(QString::fromUtf16(text)); }

struct Case {
    const char* value;
    const char16_t* path;
    const char* expected;
};

TEST(JsonValueEdits, Setting) {
    const JSONValue newValue = json(R"("N")");
    // Missing or null steps grow into objects, so a.b on {} builds the inner object. Arrays never
    // grow: [3] on three elements changes nothing. For a[0] on {}, the member a appears but stays
    // null, because an index creates no array.
    const Case cases[] = {
        {R"({})", u"a.b", R"({"a":{"b":"N"}})"},
        {R"(null)", u"a", R"({"a":"N"})"},
        {R"({"a":1})", u"a", R"({"a":"N"})"},
        {R"({"a":{"c":1}})", u"a.b", R"({"a":{"b":"N","c":1}})"},
        {R"({"a":"text"})", u"a.b", R"({"a":"text"})"},
        {R"({"a":5})", u"a[0]", R"({"a":5})"},
        {R"([1,2,3])", u"[1]", R"([1,"N",3])"},
        {R"([1,2,3])", u"[3]", R"([1,2,3])"},
        {R"([1,2,3])", u"[-1]", R"([1,2,3])"},
        {R"([])", u"[0]", R"([])"},
        {R"({"a":[{"b":1},{"b":2}]})", u"a[*].b", R"({"a":[{"b":1},{"b":2}]})"},
        {R"({"a":["x","y"]})", u"a[+]", R"({"a":["x","y"]})"},
        {R"({"a":[{"b":1}]})", u"a[0].b", R"({"a":[{"b":"N"}]})"},
        {R"({"a":[null]})", u"a[0].b.c", R"({"a":[{"b":{"c":"N"}}]})"},
        {R"({})", u"a[0]", R"({"a":null})"},
        {R"(7)", u"a", R"(7)"},
        // A canonically equivalent key is the same member.
        {"{\"e\xCC\x81\":1}", u"\u00E9", "{\"e\xCC\x81\":\"N\"}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::setting(json(c.value), newValue, path(c.path)), json(c.expected))
            << c.value << " " << QString::fromUtf16(c.path).toStdString();
}

TEST(JsonValueEdits, Removing) {
    // Nothing is created on the way: x.b leaves no x behind. [*][0] takes the first element out of
    // each inner array, so [[1,2],[3,4]] becomes [[2],[4]], but a path that ends in [*] removes
    // nothing.
    const Case cases[] = {
        {R"({"a":1,"b":2})", u"a", R"({"b":2})"},
        {R"({"a":1})", u"x", R"({"a":1})"},
        {R"({"a":{"b":1,"c":2}})", u"a.b", R"({"a":{"c":2}})"},
        {R"({"a":{"c":2}})", u"x.b", R"({"a":{"c":2}})"},
        {R"([1,2,3])", u"[0]", R"([2,3])"},
        {R"([1,2,3])", u"[3]", R"([1,2,3])"},
        {R"([1,2,3])", u"[-1]", R"([1,2,3])"},
        {R"([{"a":1,"b":2}])", u"[0].a", R"([{"b":2}])"},
        {R"({"list":[{"a":1,"b":2},{"a":3},"s"]})", u"list[*].a", R"({"list":[{"b":2},{},"s"]})"},
        {R"({"list":[1,2]})", u"list[*]", R"({"list":[1,2]})"},
        {R"({"list":[]})", u"list[*]", R"({"list":[]})"},
        {R"({"list":[{"a":1}]})", u"list[+].a", R"({"list":[{"a":1}]})"},
        {R"({"list":[{"a":1}]})", u"list[+]", R"({"list":[{"a":1}]})"},
        {R"({"a":"text"})", u"a.b", R"({"a":"text"})"},
        {R"({"a":[1]})", u"a.b", R"({"a":[1]})"},
        {R"({"a":{"b":1}})", u"a[0]", R"({"a":{"b":1}})"},
        {R"([[1,2],[3,4]])", u"[*][0]", R"([[2],[4]])"},
        {"{\"e\xCC\x81\":1,\"f\":2}", u"\u00E9", R"({"f":2})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::removing(json(c.value), path(c.path)), json(c.expected))
            << c.value << " " << QString::fromUtf16(c.path).toStdString();
    // Empty text does not parse, so the path without components is built directly.
    EXPECT_EQ(web::removing(json(R"({"a":1})"), web::ValuePath{}), json(R"({"a":1})"));
}

}  // namespace

}  // namespace json_value_edits_test
