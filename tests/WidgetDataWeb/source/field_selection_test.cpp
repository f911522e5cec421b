/*
 * Checks how a list of value paths cuts a JSON answer down to the picked parts, and how a path
 * that finds nothing is told apart from one that finds null. The tests turn short texts into
 * answers and paths with the helpers below, hand them to FieldSelection and compare what comes
 * back. Tables of cases drive reduction and probing; the later tests cover toggling, single
 * look-ups, the stored JSON form and the node tree built from the paths. Each test makes its own
 * values, so none relies on another having run.
 */
#include "WidgetDataWeb/source/field_selection.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace field_selection_test {

namespace {

using web::FieldSelection;
using web::ValuePath;
using Probe = FieldSelection::Probe;

// The text must parse, since the result is dereferenced directly; the same holds for path below.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
ValuePath path(const char* text) { return *ValuePath::parse(QString::fromUtf8(text)); }
QList<ValuePath> paths(std::initializer_list<const char*> texts) {
    QList<ValuePath> made;
    for (const char* text : texts) made.append(path(text));
    return made;
}

TEST(FieldSelection, Reductions) {
    struct Case {
        QList<ValuePath> paths;
        const char* answer;
        const char* reduced;
        QList<ValuePath> missing;
    };
    const char* listed = R"({"title":"t","items":[{"name":"a","id":1}]})";
    // Rows read: paths, answer, reduced value, missing paths. In these rows one path gives its
    // bare value and several give an object keyed like the answer. Paths under the same key merge
    // in order: [0] then [1] keeps only the later pick, so list becomes 2, while [*] then [0]
    // stays a list and asks every item for b, null where it is absent. A [*] path is missing when
    // the list has items and none holds the field; with a name in one item of two it gives
    // ["a",null] and nothing is missing.
    const QList<Case> cases = {
        {{}, R"({"a":[1]})", R"({"a":[1]})", {}},
        {paths({"items[*].name"}), R"({"items":[{"name":"a"},{"id":2}]})", R"(["a",null])", {}},
        {paths({"items[*].name"}), R"({"items":[{"id":2}]})", "[null]", paths({"items[*].name"})},
        {paths({"items[*].name"}), R"({"items":[]})", "[]", {}},
        {paths({"a.b"}), R"({"a":null})", "null", {}},
        {paths({"a"}), R"({"a":null})", "null", {}},
        {paths({"title", "items[*].name"}), listed, R"({"title":"t","items":["a"]})", {}},
        {paths({"items[*].name", "items[*].id"}), listed, R"({"items":[{"name":"a","id":1}]})", {}},
        {paths({"a", "b"}), R"({"a":1})", R"({"a":1,"b":null})", paths({"b"})},
        {paths({"list[0].a", "list[1].b"}), R"({"list":[{"a":1},{"b":2}]})", R"({"list":2})", {}},
        {paths({"list[*].a", "list[0].b"}), R"({"list":[{"a":1,"b":2},{"a":3}]})",
         R"({"list":[{"a":1,"b":2},{"a":3,"b":null}]})", {}},
        {paths({"list[0].a", "list[*].b"}), R"({"list":[{"a":1,"b":2},{"a":3}]})", R"({"list":{"a":1,"b":2}})", {}},
        {paths({"a", "a.b"}), R"({"a":{"b":1,"c":2}})", R"({"a":{"b":1}})", {}},
        {paths({"a.b", "a"}), R"({"a":{"b":1,"c":2}})", R"({"a":{"b":1,"c":2}})", {}},
        // More edges: wrong kinds, negative indexes, joined texts, objects of nulls.
        {paths({"a[-1]"}), R"({"a":[1]})", "null", paths({"a[-1]"})},
        {paths({"a.b"}), R"({"a":[1]})", "null", paths({"a.b"})},
        {paths({"a[0]"}), R"({"a":{"x":1}})", "null", paths({"a[0]"})},
        {paths({"a[*]"}), R"({"a":{"x":1}})", "null", paths({"a[*]"})},
        {paths({"a[+].n"}), R"({"a":[{"n":"x"},{"n":"y"}]})", R"("xy")", {}},
        {paths({"t", "a[+].n"}), R"({"t":1,"a":[{"n":"x"},{"n":"y"}]})", R"({"t":1,"a":"xy"})", {}},
        {paths({"x.y", "z"}), R"({"z":1})", R"({"x":{"y":null},"z":1})", paths({"x.y"})},
    };
    for (const Case& c : cases) {
        QStringList texts;
        for (const ValuePath& one : c.paths) texts.append(one.description());
        SCOPED_TRACE(texts.join("; ").toStdString() + " over " + c.answer);
        // Passing false asks for the strict reading, where a key the object lacks is reported as
        // missing.
        const FieldSelection::Reduction reduced = FieldSelection{c.paths}.apply(json(c.answer), false);
        EXPECT_EQ(reduced.value, json(c.reduced)) << reduced.value.compactText().toStdString();
        EXPECT_EQ(reduced.missing, c.missing);
    }
}

TEST(FieldSelection, Probes) {
    struct Case {
        const char* path;
        const char* answer;
        bool lenient;
        Probe probe;
    };
    // Leniency forgives only a key that an object lacks; a wrong kind, such as key a over a list,
    // stays absent either way. An empty list or a null on the way makes the rest vacuous, whereas
    // a null at the very end is a resolved value. Over several items the best outcome wins: [*].a
    // over {"b":1} and null is vacuous although the first item alone would be absent, and one item
    // with a makes it resolved.
    const QList<Case> cases = {
        {"b", R"({"a":1})", true, Probe::vacuous},  {"b", R"({"a":1})", false, Probe::absent},
        {"b", "{}", true, Probe::vacuous},          {"b", "{}", false, Probe::absent},
        {"a[-1]", R"({"a":[1]})", false, Probe::absent}, {"a[-1]", R"({"a":[]})", false, Probe::vacuous},
        {"a[0]", R"({"a":{}})", false, Probe::absent},   {"a", "[1]", true, Probe::absent},
        {"a.b", R"({"a":null})", false, Probe::vacuous}, {"a", R"({"a":null})", false, Probe::resolved},
        {"[*].a", R"([{"b":1},null])", false, Probe::vacuous}, {"[*].a", R"([{"b":1},{"a":2}])", false, Probe::resolved},
        {"[+]", "[]", false, Probe::vacuous},            {"[+]", "3", false, Probe::absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " over " + c.answer);
        EXPECT_EQ(FieldSelection::probe(path(c.path).components, json(c.answer), c.lenient), c.probe);
    }
    // The strict run of the same paths and answer in Reductions lists b as missing.
    const FieldSelection::Reduction lenient = FieldSelection{paths({"a", "b"})}.apply(json(R"({"a":1})"), true);
    EXPECT_TRUE(lenient.missing.isEmpty());
}

TEST(FieldSelection, Operations) {
    FieldSelection selection;
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(selection.isSingleValue());
    selection.toggle(path("a"));
    EXPECT_TRUE(selection.isSingleValue());
    EXPECT_TRUE(selection.contains(path("a")));
    selection.toggle(path("b"));
    EXPECT_FALSE(selection.isSingleValue());
    selection.toggle(path("b"));
    EXPECT_EQ(selection, FieldSelection::single(path("a")));

    // With a path held twice, toggling drops its first occurrence only, so a, b, a becomes b, a.
    FieldSelection twice{paths({"a", "b", "a"})};
    twice.toggle(path("a"));
    EXPECT_EQ(twice.paths, paths({"b", "a"}));

    // A [*] step yields a list, so it is no single value; [+] joins the items into one. Order
    // counts in the comparison that follows.
    EXPECT_FALSE(FieldSelection::single(path("a[*].b")).isSingleValue());
    EXPECT_TRUE(FieldSelection::single(path("a[+].b")).isSingleValue());
    EXPECT_NE(FieldSelection{paths({"a", "b"})}, FieldSelection{paths({"b", "a"})});
}

TEST(FieldSelection, LookUp) {
    // A null result and no result differ: name, absent from every item, gives JSON null, while an
    // index past the end gives nullopt.
    EXPECT_EQ(FieldSelection::lookUp(path("items[*].name"), json(R"({"items":[{"id":2}]})")), JSONValue::null());
    EXPECT_EQ(FieldSelection::lookUp(path("items[*].name"), json(R"({"items":[{"name":"a"}]})")), json(R"(["a"])"));
    EXPECT_EQ(FieldSelection::lookUp(path("items[5]"), json(R"({"items":[]})")), std::nullopt);
    EXPECT_EQ(FieldSelection::lookUp(path("items[0]"), json(R"({"items":[3]})")), JSONValue(3));
}

TEST(FieldSelection, JSONForm) {
    EXPECT_EQ(FieldSelection{}.toJson(), QJsonDocument::fromJson(R"({"paths":[]})").object());
    const FieldSelection selection{paths({"a[*].b", "c[2]", "d[+]"})};
    EXPECT_EQ(FieldSelection::fromJson(selection.toJson()), selection);
    EXPECT_EQ(selection.toJson().value("paths").toArray().at(0).toObject(), selection.paths.at(0).encode());
    // An object without the paths key is an error that names the key, whereas an empty list is
    // what an empty selection writes.
    const Result<FieldSelection> empty = FieldSelection::fromJson(QJsonObject{});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message, QStringLiteral("A required value is missing."));
    EXPECT_EQ(empty.error().keyPath, QStringLiteral("paths"));
    EXPECT_FALSE(FieldSelection::fromJson(QJsonDocument::fromJson(R"({"paths":[1]})").object()).has_value());
}

TEST(FieldSelection, TreesShareTheirChildren) {
    // A later path rebuilds only the nodes on its way; the result stays the same for a fresh tree.
    const FieldSelection::Node first = FieldSelection::tree(paths({"a.b", "c.d"}));
    // Inserting returns a new node and must leave first as it was, so first is applied afterwards
    // and its result must not contain e.
    const FieldSelection::Node second = first.inserting(path("a.e").components);
    const JSONValue answer = json(R"({"a":{"b":1,"e":2},"c":{"d":3,"x":4}})");
    EXPECT_EQ(first.apply(answer, false), json(R"({"a":{"b":1},"c":{"d":3}})"));
    EXPECT_EQ(second.apply(answer, false), json(R"({"a":{"b":1,"e":2},"c":{"d":3}})"));
    // The two paths use a differently, as a list and as an object, yet the root still selects by
    // key.
    EXPECT_EQ(FieldSelection::tree(paths({"a[+].x", "a.b"})).kind(), FieldSelection::Node::Case::object);
}

}  // namespace

}  // namespace field_selection_test
