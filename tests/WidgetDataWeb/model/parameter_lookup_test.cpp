/*
 * Checks how a ParameterLookup turns a JSON answer into LookupItem rows, and how it is narrowed,
 * written and read back. The tests start from one small lookup and change single members, so a
 * difference in the result comes from that member. JSON text goes through items(), which finds the
 * rows, filters them and fills in the parts of each item. The later tests cover item hashing,
 * plural nouns, restricted() and the JSON form.
 */
#include "WidgetDataWeb/model/parameter_lookup.h"

#include "widget/document/model/json_value.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace parameter_lookup_test {

namespace {

using namespace web;

// The result is dereferenced unchecked, so text has to be valid JSON.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// Members not set here keep their defaults, and the JSON test below relies on that when it lists
// the keys written.
ParameterLookup lookup() {
    ParameterLookup lookup;
    lookup.endpointID = QStringLiteral("list");
    lookup.value = QStringLiteral("code");
    lookup.title = {QStringLiteral("name"), QStringLiteral("code")};
    lookup.noun = QStringLiteral("currency");
    return lookup;
}

// Reduces items to their values, in order and with duplicates, so that the table can state
// expected rows briefly.
QStringList values(const QList<LookupItem>& items) {
    QStringList texts;
    for (const LookupItem& item : items) texts.append(item.value);
    return texts;
}

TEST(ParameterLookup, ItemsKeepAndSkip) {
    // Takes a fresh lookup for each case, so no change leaks into the next one.
    const auto with = [](auto change) {
        ParameterLookup changed = lookup();
        change(changed);
        return changed;
    };
    // Text and numbers become values, 3 as "3" and 3.5 as "3.5". An object, null, a missing member
    // and empty text drop the row, while the repeated EUR stays.
    const char* rows = R"([{"code": "EUR", "kind": "a"}, {"code": 3, "kind": "b"}, {"code": 3.5},
                           {"code": {}}, {"code": null}, {}, {"code": ""}, {"code": "EUR", "kind": "a"}])";
    // An itemsPath that finds nothing gives no rows, but "[x" falls back to the whole answer. An
    // empty list in only or onlyWhere lets nothing through, unlike an unset one. With several
    // onlyWhere entries a row must match them all, so the "[" entry empties the result even for
    // rows of kind a.
    const struct {
        ParameterLookup lookup;
        const char* answer;
        QStringList values;
    } cases[] = {
        {lookup(), rows, {"EUR", "3", "3.5", "EUR"}},
        {with([](auto& l) { l.itemsPath = QStringLiteral("data"); }), R"({"data": [{"code": "A"}]})", {"A"}},
        {with([](auto& l) { l.itemsPath = QStringLiteral("missing"); }), R"({"data": [{"code": "A"}]})", {}},
        {with([](auto& l) { l.itemsPath = QStringLiteral("[x"); }), R"([{"code": "A"}])", {"A"}},
        {lookup(), R"({"code": "A"})", {}},
        {with([](auto& l) { l.only = QStringList(); }), rows, {}},
        {with([](auto& l) { l.only = QStringList{"3", "USD"}; }), rows, {"3"}},
        {with([](auto& l) { l.onlyWhere = QMap<QString, QStringList>{{"kind", {"a", "b"}}}; }), rows,
         {"EUR", "3", "EUR"}},
        {with([](auto& l) { l.onlyWhere = QMap<QString, QStringList>{{"kind", {}}}; }), rows, {}},
        {with([](auto& l) { l.onlyWhere = QMap<QString, QStringList>{{"kind", {"a"}}, {"[", {"a"}}}; }), rows, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(values(c.lookup.items(json(c.answer))), c.values) << c.answer;
}

TEST(ParameterLookup, ItemParts) {
    ParameterLookup full = lookup();
    full.subtitle = {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("[")};
    full.mark = QStringLiteral("sign");
    full.flagFrom = QStringLiteral("flag");
    full.picture = QStringLiteral("logo");
    full.color = QStringLiteral("tint");
    int asked = 0;
    // Counts its calls, so the test can tell when a flag comes from the row and when the function
    // is asked.
    const FlagFunction flag = [&](const QString& value) -> std::optional<QString> {
        ++asked;
        return value == QStringLiteral("EUR") ? std::optional<QString>(QStringLiteral("eu")) : std::nullopt;
    };
    const auto items = full.items(json(R"([
        {"code": "EUR", "name": "", "flag": "", "sign": "", "logo": "", "tint": "#112233"},
        {"code": "USD", "name": "Dollar", "flag": "x", "sign": "$", "logo": "https://l"},
        {"code": "GBP", "name": "Pound"}])"),
                                  flag);
    ASSERT_EQ(items.size(), 3);
    // The empty name is passed over, so the title falls to the code and the subtitle has no
    // separator. The empty flag leads to the function, which answers "eu", and the empty logo
    // becomes no picture.
    EXPECT_EQ(items[0], (LookupItem{"EUR", "EUR", "EUR", "", QStringLiteral("eu"), std::nullopt, QStringLiteral("#112233")}));
    EXPECT_EQ(items[1], (LookupItem{"USD", "Dollar", "Dollar \u00b7 USD", "$", QStringLiteral("x"), QStringLiteral("https://l"),
                                    std::nullopt}));
    EXPECT_EQ(items[2], (LookupItem{"GBP", "Pound", "Pound \u00b7 GBP", "", std::nullopt, std::nullopt, std::nullopt}));
    // USD brings its own flag "x", so only EUR and GBP reach the function.
    EXPECT_EQ(asked, 2);
    ParameterLookup bare = lookup();
    // With no title paths the value itself is the title, even though the row has a name.
    bare.title.clear();
    EXPECT_EQ(bare.items(json(R"([{"code": "A", "name": "Alpha"}])")).at(0).title, QStringLiteral("A"));
    EXPECT_FALSE(bare.items(json(R"([{"code": "A"}])")).at(0).flag);
}

// The same text sits in picture in one item and in color in the other. Equality and hash must tell
// the two places apart, or a QSet would treat different items as likely duplicates.
TEST(ParameterLookup, ItemHashAndEquality) {
    const LookupItem item{"v", "t", "", "", std::nullopt, QStringLiteral("p"), std::nullopt};
    LookupItem moved = item;
    moved.picture.reset();
    moved.color = QStringLiteral("p");
    EXPECT_NE(item, moved);
    EXPECT_NE(qHash(item), qHash(moved));
    EXPECT_EQ(qHash(item), qHash(LookupItem(item)));
    EXPECT_EQ(QSet<LookupItem>({item, item, moved}).size(), 2);
}

TEST(ParameterLookup, PluralRestrictedAndCoding) {
    ParameterLookup currencies = lookup();
    currencies.many = QStringLiteral("currencies");
    EXPECT_EQ(currencies.pluralNoun(), QStringLiteral("currencies"));
    ParameterLookup drivers = lookup();
    drivers.noun = QStringLiteral("driver");
    // Without a word in many, the plural is the noun with an s added.
    EXPECT_EQ(drivers.pluralNoun(), QStringLiteral("drivers"));

    ParameterLookup languages = lookup();
    languages.suggested = {"de", "fr", "en"};
    // suggested keeps its own order and loses fr, giving de, en. only takes the order of the
    // argument, giving en, de.
    const ParameterLookup narrowed = languages.restricted({"en", "de"});
    EXPECT_EQ(narrowed.suggested, (QStringList{"de", "en"}));
    EXPECT_EQ(narrowed.only, (QStringList{"en", "de"}));
    ParameterLookup expected = languages;
    expected.suggested = {"de", "en"};
    expected.only = QStringList{"en", "de"};
    EXPECT_EQ(narrowed, expected);

    const QJsonObject written = lookup().toJson();
    // QJsonObject sorts its keys. Unset optional members are left out, while false flags and empty
    // lists are still written.
    EXPECT_EQ(written.keys(), (QStringList{"endpointID", "live", "noun", "ordered", "subtitle", "suggested", "title",
                                           "value"}));
    EXPECT_EQ(ParameterLookup::fromJson(written), lookup());
    QJsonObject nulls = written;
    // A null for an optional member reads the same as a missing one.
    nulls.insert(QStringLiteral("only"), QJsonValue::Null);
    nulls.insert(QStringLiteral("onlyWhere"), QJsonValue::Null);
    EXPECT_EQ(ParameterLookup::fromJson(nulls), lookup());
    nulls.insert(QStringLiteral("onlyWhere"), QJsonObject{{"kind", QJsonArray{"a", 1}}});
    // The path goes through the map key to the index of the bad element, here the number 1 at
    // index 1.
    EXPECT_EQ(ParameterLookup::fromJson(nulls).error().keyPath, QStringLiteral("onlyWhere.kind.1"));
    // onlyWhere is still wrong here, yet the missing noun is reported, so noun is decoded first
    // and the first failure ends the reading.
    nulls.remove(QStringLiteral("noun"));
    EXPECT_EQ(ParameterLookup::fromJson(nulls).error().keyPath, QStringLiteral("noun"));
}

}  // namespace

}  // namespace parameter_lookup_test
