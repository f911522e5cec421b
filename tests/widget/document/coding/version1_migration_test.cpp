/*
 * Decodes version 1 elements and overrides from JSON and checks the layers and edits they are
 * migrated to. Two helpers join the steps: reading, which refuses wrong types, and migration,
 * which fills defaults, renames values and may yield no layer. The tests cover an empty element,
 * single fields, unreadable input and then overrides, which set just what their keys ask for.
 */
#include "widget/document/coding/version1_migration.h"

#include "platform/foundation/uuid.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace version1_migration_test {

using namespace document;
using namespace coding_test;

namespace {

// An empty result has two causes, told apart by the expectation: a failed read is recorded as a
// test failure, while an element that reads well but has no counterpart gives nullopt quietly. The
// image check depends on that second case.
std::optional<Layer> migrated(const char* element) {
    const Result<V1Element> read = decodeV1Element(json(element));
    EXPECT_TRUE(read.has_value()) << element;
    return read ? migrateV1Element(*read) : std::nullopt;
}

ElementEdit migratedOverride(const char* override_) {
    const Result<V1Override> read = decodeV1Override(json(override_));
    EXPECT_TRUE(read.has_value()) << override_;
    // A failed read has already been recorded, so an empty override stands in and the caller still
    // gets an edit to compare.
    return migrateV1Override(read.value_or(V1Override{}));
}

}  // namespace

// An element without an id gets a fresh UUID, so the test checks its form and not its value. White
// text also receives the dark light-mode colour #171A24. The default height is 20 here, unlike the
// 18 used for entries in the placements map.
TEST(Version1Migration, AnEmptyElementIsAWhiteTextLayer) {
    const std::optional<Layer> layer = migrated("{}");
    ASSERT_TRUE(layer.has_value());
    EXPECT_TRUE(isUUIDString(layer->id));
    EXPECT_EQ(layer->kind, LayerKind::text);
    EXPECT_FALSE(layer->name.has_value());
    EXPECT_EQ(layer->text, QStringLiteral("Text"));
    EXPECT_EQ(layer->style.color, Paint::solid(QStringLiteral("#FFFFFF")));
    EXPECT_EQ(layer->style.lightColor, Paint::solid(QStringLiteral("#171A24")));
    EXPECT_EQ(layer->style.size, 24);
    EXPECT_EQ(layer->value, 72);
    EXPECT_EQ(layer->placement, (Placement{8, 8, 84, 20}));
    EXPECT_FALSE(layer->hidden);
    EXPECT_FALSE(layer->binding.has_value());
}

// White is recognised by exact text: "#ffffff" gets no light colour, although the default
// "#FFFFFF" does. A shape ignores its font size and has a corner radius of 18 unless "rounded"
// says otherwise. An unknown alignment such as "justify", or a binding with the wrong case, is
// dropped without losing the layer.
TEST(Version1Migration, Elements) {
    struct Row {
        const char* input;
        // The predicates name just the fields a row is about, so a row stays valid when unrelated
        // defaults differ between kinds.
        std::function<bool(const Layer&)> holds;
    };
    const Row rows[] = {
        {R"({"kind":"divider"})", [](auto& l) { return l.kind == LayerKind::line && l.thickness == 1.0; }},
        {R"({"kind":"shape","fontSize":40})",
         [](auto& l) { return l.style.cornerRadius == 18.0 && !l.style.size && l.style.color->color == u"#FFFFFF"; }},
        {R"({"kind":"shape","rounded":4})", [](auto& l) { return l.style.cornerRadius == 4.0; }},
        {R"({"kind":"ring","color":"#30D158","progress":40})",
         [](auto& l) { return l.value == 40 && !l.style.lightColor && l.style.color->color == u"#30D158"; }},
        {R"({"color":"#ffffff"})", [](auto& l) { return !l.style.lightColor; }},
        {R"({"x":50})", [](auto& l) { return l.placement == Placement{50, 8, 84, 20}; }},
        {R"({"visible":true})", [](auto& l) { return !l.hidden; }},
        {R"({"visible":false,"alignment":"right","id":"E1","name":"Clock"})",
         [](auto& l) {
             return l.hidden && l.style.alignment == TextAlignment::trailing && l.id == u"E1" && l.name == u"Clock";
         }},
        {R"({"alignment":"justify"})", [](auto& l) { return !l.style.alignment; }},
        {R"({"binding":"steps"})",
         [](auto& l) {
             return l.binding && l.binding->field == u"health.stepCount" && l.binding->range == DataRange::today &&
                    l.binding->showUnit && l.binding->showTime;
         }},
        {R"({"binding":"nextEvent","showUnit":false,"showMeasurementTime":false})",
         [](auto& l) {
             return l.binding->field == u"calendar.nextTitle" && !l.binding->showUnit && !l.binding->showTime;
         }},
        {R"({"binding":"Steps"})", [](auto& l) { return !l.binding; }},
        {R"({"placements":{"small":{"x":1}}})",
         [](auto& l) { return l.placements.value("small") == Placement{1, 8, 84, 18}; }},
    };
    for (const Row& row : rows) {
        // Asserted before the predicate runs, because the predicate needs a real layer to look at.
        const std::optional<Layer> layer = migrated(row.input);
        ASSERT_TRUE(layer.has_value()) << row.input;
        EXPECT_TRUE(row.holds(*layer)) << row.input;
    }
    // An image element is readable but has no layer to become, so migration returns nothing.
    EXPECT_FALSE(migrated(R"({"kind":"image"})").has_value());
    // Wrong JSON types refuse the element already at reading, unlike unknown words, which
    // migration drops. A single bad entry inside placements is enough.
    for (const char* unreadable : {R"({"fontSize":"12"})", R"({"visible":"no"})", R"({"placements":{"small":1}})",
                                   R"({"placements":[]})", R"({"id":7})"})
        EXPECT_FALSE(decodeV1Element(json(unreadable)).has_value()) << unreadable;
    // Null counts as a missing key, so it does not fall under the wrong types above.
    EXPECT_TRUE(decodeV1Element(json(R"({"fontSize":null})")).has_value());
}

TEST(Version1Migration, Overrides) {
    // "fixed" means no data binding. Without a text of its own the override sets an empty one, and
    // an unset optional would not compare equal to QString().
    const ElementEdit fixedWithoutText = migratedOverride(R"({"binding":"fixed"})");
    EXPECT_EQ(fixedWithoutText.text, QString());
    EXPECT_FALSE(fixedWithoutText.binding.has_value());

    // With a data binding the override's text is discarded, so the edit carries a field name and
    // no text.
    const ElementEdit weather = migratedOverride(R"({"binding":"weather","text":"ignored"})");
    EXPECT_FALSE(weather.text.has_value());
    EXPECT_EQ(weather.binding->field, QStringLiteral("weather.temperature"));

    // The expected edit is built by hand and compared whole, which proves that a background colour
    // sets nothing besides the fill.
    ElementEdit background;
    Background fill;
    fill.fill = Paint::solid(QStringLiteral("#123456"));
    background.style.background = fill;
    EXPECT_EQ(migratedOverride(R"({"background":"#123456"})"), background);

    // Old names change on the way: "left" becomes leading, and the font size 18 becomes the
    // style's size.
    const ElementEdit styled =
        migratedOverride(R"({"color":"#ABCDEF","fontSize":18,"alignment":"left","padding":4})");
    EXPECT_EQ(styled.style.color, Paint::solid(QStringLiteral("#ABCDEF")));
    EXPECT_EQ(styled.style.size, 18);
    EXPECT_EQ(styled.style.alignment, TextAlignment::leading);
    EXPECT_EQ(styled.style.padding, 4);
    EXPECT_FALSE(styled.hidden);
    EXPECT_FALSE(decodeV1Override(json(R"({"padding":"4"})")).has_value());
}

}  // namespace version1_migration_test
