/*
 * Checks the default colour given to uncoloured text and icons, and the geometry that decides
 * whether a layer lies over a large picture. Small documents come from the fixture's builders,
 * stripped of colour where that matters. The colouring functions edit the layers passed in and
 * report what they changed, so the tests look at the edited layers; the picture queries answer
 * true or false for a document at a named size.
 */
#include "../tree/walk_orders_fixture.h"

#include "widget/document/tree/layer_flattening.h"
#include "widget/document/queries/picture_colors.h"

#include <gtest/gtest.h>

namespace picture_colors_test {

namespace {

using namespace fixture;

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

// A text layer with no colour anywhere.
Doc::Layer bare(Kind kind, const char* id) {
    Doc::Layer made = layer(kind, id);
    made.style.color.reset();
    made.style.lightColor.reset();
    made.style.background.reset();
    // An existing shadow is kept by applyDefaultColor, so one left over from the fixture would
    // hide whether the soft shadow was added.
    made.style.effects = Doc::Effects{};
    return made;
}

// applyDefaultColor edits the layer and returns whether it did. A light colour alone, a colour
// taken from the item or a background fill each count as coloured and make it refuse.
TEST(PictureColors, DefaultColourOnlyForUncolouredTextAndIcons) {
    struct Case {
        const char* name;
        Doc::Layer layer;
        bool changed;
    };
    Doc::Layer lightOnly = bare(Kind::text, "t");
    lightOnly.style.lightColor = solid("#000000");
    Doc::Layer fromItem = bare(Kind::icon, "i");
    fromItem.colorFrom = QStringLiteral("event.color");
    Doc::Layer filled = bare(Kind::text, "t");
    filled.style.background = Doc::Background{solid("#222222"), std::nullopt, false};
    Doc::Layer unfilled = bare(Kind::text, "t");
    // The paint sits in the second field and the first, the fill, is empty, so this background
    // does not stop the default colour.
    unfilled.style.background = Doc::Background{std::nullopt, solid("#222222"), true};
    const Case cases[] = {
        {"text", bare(Kind::text, "t"), true},
        {"icon", bare(Kind::icon, "i"), true},
        {"shape", bare(Kind::shape, "s"), false},
        {"light colour only", lightOnly, false},
        {"colour from item", fromItem, false},
        {"background fill", filled, false},
        {"background without fill", unfilled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc::Layer changed = c.layer;
        EXPECT_EQ(document::applyDefaultColor(changed), c.changed);
        if (!c.changed) {
            EXPECT_EQ(changed, c.layer);
            continue;
        }
        EXPECT_EQ(changed.style.color, (Doc::Paint{QStringLiteral("#FFFFFF"), std::nullopt, 180}));
        EXPECT_EQ(changed.style.effects.shadow, (Doc::Shadow{Doc::ShadowPreset::soft, {}, {}, {}, {}}));
    }
    Doc::Layer shadowed = bare(Kind::text, "t");
    // With a shadow already set the layer still gets the colour, but the strong preset must
    // survive.
    shadowed.style.effects.shadow = Doc::Shadow{Doc::ShadowPreset::strong, 3, {}, {}, {}};
    ASSERT_TRUE(document::applyDefaultColor(shadowed));
    EXPECT_EQ(shadowed.style.effects.shadow->preset, Doc::ShadowPreset::strong);
}

// Colouring descends into a group without a fill, while rows of a list, pages of a container and
// children of a filled group stay uncoloured. Being hidden does not exempt a layer.
TEST(PictureColors, DefaultColoursEnterOnlyGroupsWithoutAFill) {
    Doc::Layer filledGroup = withChildren(bare(Kind::group, "fg"), {bare(Kind::icon, "in filled")});
    filledGroup.style.background = Doc::Background{solid("#111111"), std::nullopt, false};
    QList<Doc::Layer> layers{
        bare(Kind::text, "top"),
        withChildren(bare(Kind::group, "g"), {bare(Kind::icon, "in group")}),
        filledGroup,
        withRows(bare(Kind::list, "l"), {bare(Kind::text, "in row")}),
        withChildren(bare(Kind::container, "c"), {withChildren(bare(Kind::page, "p"), {bare(Kind::text, "on page")})}),
    };
    layers[0].hidden = true;
    // Collects the kinds that were coloured: text from the top layer, icon from the one inside the
    // plain group.
    QSet<Kind> kinds;
    document::applyDefaultColors(layers, kinds);
    EXPECT_EQ(kinds, (QSet<Kind>{Kind::text, Kind::icon}));
    EXPECT_TRUE(layers[0].style.color.has_value());
    EXPECT_TRUE(layers[1].children[0].style.color.has_value());
    EXPECT_FALSE(layers[2].children[0].style.color.has_value());
    EXPECT_FALSE(layers[3].rows[0].style.color.has_value());
    EXPECT_FALSE(layers[4].children[0].children[0].style.color.has_value());

    const QList<Doc::Layer> once = layers;
    // A second run finds the colours of the first and must change nothing, so its set of kinds
    // stays empty.
    QSet<Kind> again;
    document::applyDefaultColors(layers, again);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(layers, once);
}

TEST(PictureColors, BigPictures) {
    Doc doc = Doc::makeEmpty();
    Doc::Layer small = layer(Kind::image, "small");
    // Both pictures span the full width; a height of 59 is not big, 60 is, which pins the limit
    // from both sides.
    small.placement = Doc::Placement{0, 0, 100, 59};
    Doc::Layer big = layer(Kind::image, "big");
    big.placement = Doc::Placement{0, 40, 100, 60};
    // An entry for a size replaces the main placement at that size: at large the picture is 50 by
    // 50 and no longer counts as big.
    big.placements.insert(QStringLiteral("large"), Doc::Placement{0, 0, 50, 50});
    doc.layers = {small, big};
    struct Case {
        const char* size;
        double x, y, w, h;
        bool overlaps;
    };
    // Edges that merely touch are no overlap. The big picture starts at y 40, so a box from 30 to
    // 40 misses it, while one from 39.5 to 49.5 reaches in.
    const Case cases[] = {
        {"medium", 10, 50, 10, 10, true},
        {"medium", 10, 10, 10, 10, false},   // only over the small picture
        {"medium", 10, 30, 10, 10, false},   // bottom edge touches the big picture's top
        {"medium", 100, 50, 10, 10, false},  // left edge on the right edge
        {"medium", 10, 39.5, 10, 10, true},
        {"large", 10, 50, 10, 10, false},    // the large frame is too small
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.y));
        EXPECT_EQ(document::overlapsBigPicture(doc, QString::fromLatin1(c.size), c.x, c.y, c.w, c.h), c.overlaps);
    }
    doc.layers[1].hidden = true;
    EXPECT_FALSE(document::overlapsBigPicture(doc, QStringLiteral("medium"), 10, 50, 10, 10));
}

TEST(PictureColors, SitsOnPicture) {
    Doc doc = Doc::makeEmpty();
    Doc::Layer picture = layer(Kind::image, "picture");
    picture.placement = Doc::Placement{0, 0, 100, 100};
    Doc::Layer text = layer(Kind::text, "text");
    text.placement = Doc::Placement{10, 10, 20, 10};
    Doc::Layer row = layer(Kind::text, "row");
    // Same place as the text layer, which does sit on the picture, so the false answer for the row
    // comes from its being in a list.
    row.placement = text.placement;
    Doc::Layer filled = withChildren(layer(Kind::group, "filled"), {layer(Kind::text, "in filled")});
    filled.style.background = Doc::Background{solid("#111111"), std::nullopt, false};
    Doc::Layer list = withEmpty(withRows(layer(Kind::list, "list"), {row}), {layer(Kind::text, "empty state")});
    doc.layers = {picture, text, list, filled, withChildren(layer(Kind::group, "plain"), {layer(Kind::text, "in plain")})};
    struct Case {
        const char* id;
        bool sits;
    };
    const Case cases[] = {
        {"text", true}, {"in plain", true}, {"row", false}, {"empty state", false}, {"in filled", false},
        {"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(document::sitsOnPicture(doc, QString::fromLatin1(c.id), QStringLiteral("medium")), c.sits);
    }
}

}  // namespace

}  // namespace picture_colors_test
