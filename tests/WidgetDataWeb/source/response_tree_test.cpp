/*
 * Checks the tree that ResponseNode::root builds from a declared schema, a JSON answer and the
 * chosen item of each array. The first tests fix the order of children, what happens when schema
 * and answer disagree, and how array choices alter ids and values. The next ones fix the short
 * texts shown for a node, the search over the tree, and the labels and choices derived from paths;
 * the last feeds very deep and very wide answers. Only the search test touches shared state, the
 * default locale, which it sets to C at its end.
 */
#include "WidgetDataWeb/source/response_tree.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace response_tree_test {

namespace {

using web::ArrayChoice;
using web::ResponseField;
using web::ResponseNode;
using web::ValuePath;
using Kind = ResponseField::Kind;
using Component = ValuePath::Component;

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
ValuePath path(const char* text) { return *ValuePath::parse(QString::fromUtf8(text)); }

// Documentation and children default to empty, so a plain field needs just its key and kind.
ResponseField field(const char* key, Kind kind, const char* documentation = "", QList<ResponseField> children = {}) {
    return ResponseField{key, kind, documentation, std::move(children)};
}

// Lists direct children only, in tree order, so a comparison checks the order as well as the ids.
QStringList ids(const QList<ResponseNode>& nodes) {
    QStringList made;
    for (const ResponseNode& node : nodes) made.append(node.id());
    return made;
}

const QList<ResponseField> userSchema = {field("id", Kind::integer, "The id."), field("name", Kind::string, "The name.")};

TEST(ResponseTree, SchemaFieldsFirstThenTheAnswersKeys) {
    const ResponseNode root =
        ResponseNode::root(userSchema, json(R"({"name":"Ada","id":7,"zeta":1,"Extra":[1,2],"\u00e9":{"a":null}})"), false, {});
    // The root has no path to serve as its id; the leading dot keeps it apart from an answer key
    // called root.
    EXPECT_EQ(root.id(), QStringLiteral("\u00B7root"));
    EXPECT_EQ(root.arrayIdentity, std::nullopt);
    EXPECT_EQ(ids(root.children), (QStringList{"id", "name", "Extra", "zeta", "\u00e9"}));
    EXPECT_EQ(root.children.at(0).documentation, QStringLiteral("The id."));
    EXPECT_EQ(root.children.at(2).documentation, QString());
    EXPECT_EQ(root.children.at(2).shape, ResponseNode::Shape::array(2));
    EXPECT_EQ(root.children.at(2).arrayIdentity, QStringLiteral("Extra"));
    EXPECT_EQ(root.children.at(3).kind(), Kind::integer);
    EXPECT_EQ(root.children.at(4).kind(), Kind::object);
    EXPECT_EQ(root.children.at(4).children.at(0).kind(), Kind::null);
    // An id is the full path from the root, not just the key.
    EXPECT_EQ(ids(root.children.at(4).children), QStringList{"\u00e9.a"});
}

TEST(ResponseTree, MissingFieldsAndDeclaredKindsWin) {
    // The answer contradicts the schema twice and leaves out name. A declared kind stands even
    // when the value is of another kind, while the summary still shows the actual value, here
    // seven for an integer field.
    const ResponseNode root = ResponseNode::root(
        {field("id", Kind::integer), field("tags", Kind::array, "", {field("label", Kind::string)}), field("name", Kind::string)},
        json(R"({"id":"seven","tags":"none"})"), false, {});
    EXPECT_EQ(root.children.at(0).kind(), Kind::integer);
    EXPECT_EQ(root.children.at(0).summary(), QStringLiteral("seven"));
    const ResponseNode& tags = root.children.at(1);
    // The text none has no item count, so the shape is an array of unknown length, summed up as
    // list, and its children come from the schema without values.
    EXPECT_EQ(tags.shape, ResponseNode::Shape::array(std::nullopt));
    EXPECT_EQ(tags.summary(), QStringLiteral("list"));
    EXPECT_EQ(tags.children.at(0).value, std::nullopt);
    EXPECT_EQ(root.children.at(2).value, std::nullopt);
    EXPECT_EQ(root.children.at(2).summary(), QString());
    // An absent value has no text at all, unlike a null in the answer, which reads (empty) in
    // ValueTexts.
    EXPECT_EQ(root.children.at(2).valueText(), std::nullopt);
}

TEST(ResponseTree, ListAnswersAndChoices) {
    const JSONValue answer = json(R"([{"id":1,"name":"a","items":[{"v":1},{"v":2}]},{"id":2,"name":"b"}])");
    // For a list answer, flagged by the true passed to root, the schema describes one item rather
    // than the list.
    const QList<ResponseField> schema = {field("id", Kind::integer), field("name", Kind::string),
                                         field("items", Kind::array, "", {field("v", Kind::integer)})};

    const ResponseNode every = ResponseNode::root(schema, answer, true, {{QString(), ArrayChoice::every()}});
    // An empty identity means the answer itself is a list; an object root has none. The choices
    // use the same empty text as the key for the outermost list.
    EXPECT_EQ(every.arrayIdentity, QString());
    EXPECT_EQ(every.shape, ResponseNode::Shape::array(2));
    EXPECT_EQ(ids(every.children), (QStringList{"[*].id", "[*].name", "[*].items"}));
    // With every item chosen, the ids carry [*] but the values come from the first item. The
    // summary samples name rather than id, though id comes first in the schema.
    EXPECT_EQ(every.children.at(0).value, JSONValue(1));
    EXPECT_EQ(every.summary(), QStringLiteral("2 items \u00B7 a"));

    // Choices count from 1, so item(2) becomes the step [1]. The inner list is keyed by items
    // alone, without the outer array step, so one choice serves whichever outer item is picked.
    // The second item has no items list, and v therefore keeps its id but has no value.
    const ResponseNode second = ResponseNode::root(schema, answer, true,
                                                   {{QString(), ArrayChoice::item(2)}, {"items", ArrayChoice::item(2)}});
    EXPECT_EQ(second.children.at(1).value, JSONValue("b"));
    EXPECT_EQ(second.children.at(2).children.at(0).id(), QStringLiteral("[1].items[1].v"));
    EXPECT_EQ(second.children.at(2).children.at(0).value, std::nullopt);

    // Item 3 of two: the count stays, the schema's children come without values.
    const ResponseNode third = ResponseNode::root(schema, answer, true, {{QString(), ArrayChoice::item(3)}});
    EXPECT_EQ(third.shape, ResponseNode::Shape::array(2));
    EXPECT_EQ(ids(third.children), (QStringList{"[2].id", "[2].name", "[2].items"}));
    EXPECT_EQ(third.children.at(0).value, std::nullopt);

    // Without a choice the first item is used, so items holds its two entries; the entry {"v":1}
    // has neither name nor id and is sampled by its v.
    const ResponseNode nested = ResponseNode::root(schema, answer, true, {});
    EXPECT_EQ(nested.children.at(2).arrayIdentity, QStringLiteral("items"));
    EXPECT_EQ(nested.children.at(2).summary(), QStringLiteral("2 items \u00B7 1"));
}

TEST(ResponseTree, Summaries) {
    const QString twentyTwo(22, QLatin1Char('x'));
    const QString twentyThree(23, QLatin1Char('y'));
    // A flag takes four code units, so a cut after 22 units would fall inside the sixth flag;
    // cutting by graphemes keeps 22 whole flags, or 88 units.
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA").repeated(23);  // 23 graphemes, 92 units
    struct Case {
        const char* name;
        JSONValue answer;
        QString summary;
    };
    // An object shows one child, with name preferred over id, and counts the others: id and name
    // give one more. A child that is itself an object shows its key alone. Text is cut after 22
    // graphemes in an object and after 18 in a list's sample, and the ellipsis comes on top of
    // that. Lists take a sample from objects, not from plain texts.
    const QList<Case> cases = {
        {"name before id", JSONValue::object({{"o", JSONValue::object({{"id", 7}, {"name", "Ada"}})}}), "{ name: Ada, 1 more }"},
        {"one child", JSONValue::object({{"o", JSONValue::object({{"a", JSONValue::object({})}})}}), "{ a }"},
        {"first child", JSONValue::object({{"o", JSONValue::object({{"b", 1}, {"c", 2}, {"d", 3}})}}), "{ b: 1, 2 more }"},
        {"22 whole", JSONValue::object({{"o", JSONValue::object({{"title", twentyTwo}})}}), "{ title: " + twentyTwo + " }"},
        {"23 cut", JSONValue::object({{"o", JSONValue::object({{"title", twentyThree}})}}), "{ title: " + QString(22, 'y') + "\u2026 }"},
        {"graphemes", JSONValue::object({{"o", JSONValue::object({{"title", flags}})}}),
         "{ title: " + QStringLiteral("\U0001F1E9\U0001F1EA").repeated(22) + "\u2026 }"},
        {"empty object", JSONValue::object({{"o", JSONValue::object({})}}), "{ empty }"},
        {"one item", JSONValue::object({{"o", JSONValue::array({JSONValue::object({{"login", "x"}})})}}), "1 item \u00B7 x"},
        {"no items", JSONValue::object({{"o", JSONValue::array({})}}), "0 items"},
        {"texts carry no sample", JSONValue::object({{"o", JSONValue::array({QString(18, 'z')})}}), "1 item"},
        {"list cut at 19",
         JSONValue::object({{"o", JSONValue::array({JSONValue::object({{"id", QString(19, 'z')}})})}}),
         "1 item \u00B7 " + QString(18, 'z') + "\u2026"},
        {"list 18 whole",
         JSONValue::object({{"o", JSONValue::array({JSONValue::object({{"id", QString(18, 'z')}})})}}),
         "1 item \u00B7 " + QString(18, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResponseNode root = ResponseNode::root({}, c.answer, false, {});
        EXPECT_EQ(root.children.at(0).summary(), c.summary);
    }
    // A declared object that the answer lacks reads { }, whereas one present but without keys
    // reads { empty }.
    const ResponseNode bare = ResponseNode::root({field("o", Kind::object)}, JSONValue::object({}), false, {});
    EXPECT_EQ(bare.children.at(0).summary(), QStringLiteral("{ }"));
}

TEST(ResponseTree, ValueTexts) {
    struct Case {
        JSONValue value;
        QString text;
    };
    // A line break becomes a space, which keeps the text on one line. Exactly 120 characters stay
    // whole; 121 are cut to 120 plus an ellipsis. An empty text and a null read alike.
    const QList<Case> cases = {
        {"", "(empty)"},
        {"a\nb", "a b"},
        {QString(120, 'v'), QString(120, 'v')},
        {QString(121, 'v'), QString(120, 'v') + "\u2026"},
        {3.0, "3"},
        {JSONValue::null(), "(empty)"},
    };
    for (const Case& c : cases) {
        const ResponseNode root = ResponseNode::root({}, JSONValue::object({{"k", c.value}}), false, {});
        EXPECT_EQ(root.children.at(0).valueText(), c.text);
    }
}

TEST(ResponseTree, Search) {
    const JSONValue answer = json(R"({"City":"Zürich","list":[{"name":"ÉCOLE","cityName":"x"}],"obj":{"deep":"city"}})");
    const ResponseNode root = ResponseNode::root({field("missing", Kind::string)}, answer, false, {});
    // The default locale belongs to the whole process, so it is fixed before the queries that
    // compare letters regardless of case.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto matched = [&](const char* query, qsizetype limit) {
        QStringList made;
        for (const ResponseNode::Match& match : root.matches(QString::fromUtf8(query), limit))
            made.append(match.id() + "|" + match.trail);
        return made;
    };
    // The query is trimmed first, and one with nothing left matches nothing rather than
    // everything.
    EXPECT_EQ(matched("  \n", 10), QStringList{});
    // City matches by its key, as does cityName, while deep matches by its value. The trail names
    // the keys above a match and leaves out array steps, so list[0].cityName has the trail list.
    EXPECT_EQ(matched(" city ", 10), (QStringList{"City|", "list[0].cityName|list", "obj.deep|obj"}));
    EXPECT_EQ(matched("city", 1), QStringList{"City|"});
    EXPECT_EQ(matched("city", 0), QStringList{});
    EXPECT_EQ(matched("école", 10), QStringList{"list[0].name|list"});
    EXPECT_EQ(matched("ecole", 10), QStringList{});  // accents count
    EXPECT_EQ(matched("list", 10), QStringList{});    // containers never match
    // A declared field the answer lacks can still be found by its key.
    EXPECT_EQ(matched("MISS", 10), QStringList{"missing|"});
    QLocale::setDefault(QLocale::c());
}

TEST(ResponseTree, PathLabelsAndChoices) {
    // Labels count from 1, so index 2 reads item 3, but index 0 reads first.
    EXPECT_EQ(ResponseNode::pathLabel(path("items[0].name")), QStringLiteral("items \u203A first \u203A name"));
    EXPECT_EQ(ResponseNode::pathLabel(path("items[2]")), QStringLiteral("items \u203A item 3"));
    EXPECT_EQ(ResponseNode::pathLabel(path("a[*].b[+].c")), QStringLiteral("a \u203A every \u203A b \u203A all of it \u203A c"));
    // The label must add one to the largest index without overflowing, so the number shown is one
    // beyond the qint64 range.
    EXPECT_EQ(ResponseNode::pathLabel(ValuePath{{Component::index(std::numeric_limits<qint64>::max())}}),
              QStringLiteral("item 9223372036854775808"));

    // Keys are paths without their array steps, so a.b[*].c[0] yields one choice for a.b and one
    // for a.b.c. When two paths meet at the same array the later wins: list[4] followed by list[0]
    // leaves first. A [+] step counts as every.
    const QMap<QString, ArrayChoice> choices =
        ArrayChoice::choices({path("list[4].name"), path("a.b[*].c[0]"), path("x[+].y"), path("list[0]"), path("[3]")});
    const QMap<QString, ArrayChoice> expected{{"list", ArrayChoice::first()}, {"a.b", ArrayChoice::every()},
                                              {"a.b.c", ArrayChoice::first()}, {"x", ArrayChoice::every()},
                                              {"", ArrayChoice::item(4)}};
    EXPECT_EQ(choices, expected);
    EXPECT_EQ(ArrayChoice::choices({path("list[4].name")}).value("list"), ArrayChoice::item(5));
    const qint64 largest = std::numeric_limits<qint64>::max();
    // Index n normally becomes item n + 1; at the largest index there is no room to add one, so
    // the number stays at the limit.
    EXPECT_EQ(ArrayChoice::choices({ValuePath{{Component::index(largest)}}}).value(""), ArrayChoice::item(largest));

    EXPECT_EQ(ArrayChoice::item(3).title(), QStringLiteral("Item 3"));
    EXPECT_EQ(ArrayChoice::first().title(), QStringLiteral("First"));
    EXPECT_EQ(ArrayChoice::every().title(), QStringLiteral("Every"));
    // Item 0 is held at index 0 instead of turning into index -1.
    EXPECT_EQ(ArrayChoice::item(0).arrayStep(), Component::index(0));
    // Both stand for the first position, yet they are distinct choices; paths with [0] give first.
    EXPECT_NE(ArrayChoice::item(1), ArrayChoice::first());
    EXPECT_EQ(qHash(ArrayChoice::item(2)), qHash(ArrayChoice::item(2)));

    const QList<Component> steps = path("a[0].b[1].c").components;
    // The number says how many keys come before the array step: 2 picks [1] after a and b, 1 picks
    // [0] after a. With 0 only a leading array step qualifies, so these steps stay unchanged while
    // [2].a becomes [*].a.
    EXPECT_EQ(ValuePath::replacingArrayStep(steps, 2, Component::each()), path("a[0].b[*].c").components);
    EXPECT_EQ(ValuePath::replacingArrayStep(steps, 1, Component::index(5)), path("a[5].b[1].c").components);
    EXPECT_EQ(ValuePath::replacingArrayStep(steps, 0, Component::each()), steps);
    EXPECT_EQ(ValuePath::replacingArrayStep(path("[2].a").components, 0, Component::each()), path("[*].a").components);
}

TEST(ResponseTree, KindsAndSmallRecords) {
    const ResponseNode root = ResponseNode::root(
        {}, json(R"({"small":{"a":1,"b":"x"},"big":{"a":1,"b":2,"c":3,"d":4,"e":5,"f":6},"mixed":{"a":{}},"l":[]})"), false, {});
    // Two plain values make a small record; six fields, a nested object or a list do not.
    QMap<QString, bool> small;
    for (const ResponseNode& child : root.children) small.insert(child.key, child.isSmallRecord());
    EXPECT_EQ(small, (QMap<QString, bool>{{"small", true}, {"big", false}, {"mixed", false}, {"l", false}}));
    // Children are sorted by key, big, l, mixed, small, so position 1 is the list l.
    EXPECT_EQ(root.children.at(1).kind(), Kind::array);
    EXPECT_FALSE(root.isLeaf());
}

TEST(ResponseTree, HostileAnswersEnd) {
    QByteArray deep;
    // Each round opens an object and a list, so the innermost object lies 1000 levels down, and
    // building and searching the tree must cope with that depth.
    for (int n = 0; n < 500; ++n) deep += R"({"a":[)";
    deep += R"({"b":1})";
    for (int n = 0; n < 500; ++n) deep += "]}";
    const Result<JSONValue> answer = JSONValue::fromData(deep);
    ASSERT_TRUE(answer.has_value());
    const ResponseNode root = ResponseNode::root({}, *answer, false, {});
    EXPECT_EQ(root.children.size(), 1);
    ASSERT_EQ(root.matches("1", 5).size(), 1);
    // The 500 keys named a are joined by 499 separators; the list levels between them add nothing
    // to the trail.
    EXPECT_EQ(root.matches("1", 5).first().trail.count(QStringLiteral("\u203A")), 499);

    JSONValue::Object wide;
    for (int n = 0; n < 5000; ++n) wide.insert(QStringLiteral("k%1").arg(n), n);
    const ResponseNode flat = ResponseNode::root({}, JSONValue(wide), false, {});
    EXPECT_EQ(flat.children.size(), 5000);
    // Of the keys k0 to k4999, 1111 contain k4, so the limit of 3 is what ends this search.
    EXPECT_EQ(flat.matches("k4", 3).size(), 3);
}

}  // namespace

}  // namespace response_tree_test
