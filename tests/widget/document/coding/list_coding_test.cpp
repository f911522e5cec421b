/*
 * Reads list settings from JSON and writes them back, checking defaults, clamping and the message
 * layer shown for an empty list. Bad members fall back one by one, and only an input that is not
 * an object is refused. The model keeps its empty-state layers in a list, but the JSON has room
 * for one, so writing takes the first or makes a new one. Since made layers get a new id each
 * time, the tests copy or compare ids with care.
 */
#include "widget/document/coding/list_coding.h"

#include "platform/foundation/uuid.h"
#include "widget/document/coding/layer_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace list_coding_test {

using namespace document;
using namespace coding_test;

namespace {

// A refusal is reported as a failure, and the default ListSpec handed back lets the remaining rows
// still run.
ListSpec read(const char* input) {
    const Result<ListSpec> list = decodeListSpec(json(input));
    EXPECT_TRUE(list.has_value()) << input;
    return list.value_or(ListSpec{});
}

}  // namespace

TEST(ListCoding, EmptyObjectIsTheDefaultWithAFreshMessage) {
    const ListSpec list = read("{}");
    ListSpec expected = ListSpec::makeDefault();
    ASSERT_EQ(list.emptyStorage.size(), 1);
    EXPECT_EQ(list.emptyStorage.first().text, QStringLiteral("Nothing to show"));
    // Taken from the result because its layer has a new id on every read; without this the
    // comparison below could not succeed.
    expected.emptyStorage = list.emptyStorage;
    EXPECT_EQ(list, expected);
    EXPECT_NE(read("{}").emptyStorage.first().id, list.emptyStorage.first().id);
}

TEST(ListCoding, CleansAndClampsOnReading) {
    struct Row {
        const char* input;
        std::function<bool(const ListSpec&)> holds;
    };
    // Whole numbers out of range are clamped, so a limit of 0 becomes 1 and 500 becomes 100, but
    // 2.5 is not a whole number and gives the default 5. A rowHeight of 0 means none. One bad
    // entry empties the whole list of calendars, while "lists" beside it is still read. An "empty"
    // that is an image or an array is not used, and a text layer stands in for it.
    const Row rows[] = {
        {R"({"limit":0})", [](auto& l) { return l.limit == 1; }},
        {R"({"limit":500})", [](auto& l) { return l.limit == 100; }},
        {R"({"limit":2.5})", [](auto& l) { return l.limit == 5; }},
        {R"({"spacing":-3,"columnSpacing":-1})",
         [](auto& l) { return l.spacing == 0 && l.columnSpacing == 0.0; }},
        {R"({"rowHeight":0})", [](auto& l) { return !l.rowHeight.has_value(); }},
        {R"({"source":"Events","layout":"tiles"})",
         [](auto& l) { return l.source == VisualListSource::events && l.layout == ListLayout::stacked; }},
        {R"({"calendars":["Work",3],"lists":["A","B"]})",
         [](auto& l) { return l.calendars.isEmpty() && l.lists == QStringList{"A", "B"}; }},
        {R"({"range":3,"metric":"","sort":4})",
         [](auto& l) { return l.range.isEmpty() && l.metric == QString() && !l.sort; }},
        {R"({"keepDone":"no","dividers":1})", [](auto& l) { return l.keepDone && !l.dividers; }},
        {R"({"web":{"sort":"x"},"place":{"latitude":1}})", [](auto& l) { return !l.web && !l.place; }},
        {R"({"empty":{"kind":"image","id":"I"}})",
         [](auto& l) { return l.emptyStorage.size() == 1 && l.emptyStorage[0].kind == LayerKind::text; }},
        {R"({"empty":[{"kind":"text","id":"E"}]})", [](auto& l) { return l.emptyStorage[0].id != u"E"; }},
        {R"({"empty":{"kind":"text","id":"E","text":"None yet"}})",
         [](auto& l) { return l.emptyStorage[0].id == u"E" && l.emptyStorage[0].text == u"None yet"; }},
    };
    for (const Row& row : rows) EXPECT_TRUE(row.holds(read(row.input))) << row.input;
    // The raw string holds a JSON text value, quotes included, so this is readable JSON that is
    // not an object.
    EXPECT_FALSE(decodeListSpec(json(R"("list")")).has_value());
}

TEST(ListCoding, WritesTheFirstEmptyStateOrAFreshOne) {
    ListSpec list = ListSpec::makeDefault();
    // With no stored layer the encoder makes one at each call, so encoding the same list twice
    // gives two different ids.
    list.emptyStorage.clear();
    const QJsonObject first = encodeListSpec(list);
    const QJsonObject second = encodeListSpec(list);
    const QString firstID = first.value("empty").toObject().value("id").toString();
    EXPECT_TRUE(isUUIDString(firstID));
    EXPECT_NE(firstID, second.value("empty").toObject().value("id").toString());
    EXPECT_FALSE(first.contains("previewEmpty"));
    EXPECT_FALSE(first.contains("calendars"));

    list = ListSpec::makeDefault();
    // This second layer has no place in the JSON, so the expected value below keeps only the
    // first.
    list.emptyStorage.append(makeLayer(LayerKind::text));
    list.previewEmpty = true;
    list.calendars = {QStringLiteral("Work")};
    list.web = WebList{QStringLiteral("w1"), std::nullopt, false, std::nullopt};
    list.place = Place{QStringLiteral("Oslo"), std::nullopt, 59.9, 10.7};
    list.goal = 0;
    list.dim = QStringLiteral("copies");
    const Result<ListSpec> read = decodeListSpec(encodeListSpec(list));
    ASSERT_TRUE(read.has_value());
    ListSpec expected = list;
    expected.emptyStorage = {list.emptyStorage.first()};
    EXPECT_EQ(*read, expected);
}

}  // namespace list_coding_test
