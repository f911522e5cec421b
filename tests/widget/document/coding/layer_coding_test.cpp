/*
 * Reads layers from JSON, writes them back and checks the rules on the way. Only an unusable kind
 * or an input that is not an object is expected to fail; other bad keys fall back to a default or
 * are dropped, one at a time. Further tests follow which kinds may sit inside which others, down
 * through nested groups, and which members appear in the written object. The last one sends a
 * richly filled layer through both directions and compares the two layers.
 */
#include "widget/document/coding/layer_coding.h"

#include "platform/foundation/uuid.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace layer_coding_test {

using namespace document;
using namespace coding_test;

namespace {

// A refused input is recorded as a failure but still yields a default Layer, because a function
// that returns a value cannot use ASSERT. The caller's later checks then run on that default.
Layer read(const char* input) {
    const Result<Layer> layer = decodeLayer(json(input));
    EXPECT_TRUE(layer.has_value()) << input;
    return layer.value_or(Layer{});
}

// Looks at one level only and keeps the order, so nested children need a call of their own.
QList<LayerKind> kinds(const QList<Layer>& layers) {
    QList<LayerKind> result;
    for (const Layer& layer : layers) result.append(layer.kind);
    return result;
}

}  // namespace

TEST(LayerCoding, ReadsOverANewLayerOfItsKind) {
    const Layer icon = read(R"({"kind":"icon"})");
    Layer expected = makeLayer(LayerKind::icon);
    // The id is made anew on each read when the input has none, so it is copied over before
    // comparing. All other members must match makeLayer.
    expected.id = icon.id;
    EXPECT_EQ(icon, expected);
    EXPECT_TRUE(isUUIDString(icon.id));
    EXPECT_NE(read(R"({"kind":"icon"})").id, icon.id);
    EXPECT_EQ(icon.symbol, (Symbol{QStringLiteral("star.fill"), FontWeight::regular}));
    // Even an icon carries the default text, because the defaults are not limited to the members
    // its kind would show.
    EXPECT_EQ(icon.text, QStringLiteral("Text"));

    // Wrong case, a number, null and a missing key all end in the same refusal. There is no
    // default kind to fall back to, since the kind decides the other defaults.
    for (const char* bad : {R"({"kind":"Icon"})", R"({"kind":3})", R"({"kind":null})", R"({"id":"x"})"}) {
        SCOPED_TRACE(bad);
        expectRefusal(decodeLayer(json(bad)), "kind", "Unknown layer kind");
    }
    EXPECT_FALSE(decodeLayer(json("[]")).has_value());
}

// A missing key and an empty object are different inputs. Without "placement" a shape keeps the
// placement of makeLayer, while {} gives a plain Placement{}; "style" works the same way, and a
// style of the wrong type counts as missing.
TEST(LayerCoding, KeysFallBackOneByOne) {
    struct Row {
        const char* input;
        std::function<bool(const Layer&)> holds;
    };
    // Each row puts one rule to the test. In the placements row, "small" gives only x, so the
    // result is 1, 8, 84, 18, and "medium" is dropped because it is a number. An empty id is kept,
    // but an id that is a number is replaced by a new UUID. Thickness -4 and zoom 1000 come
    // through unchanged, so reading does not clamp them.
    const Row rows[] = {
        {R"({"kind":"ring","value":"x","hidden":1,"shape":"star"})",
         [](auto& l) { return l.value == 60 && !l.hidden && l.shape == ShapeKind::rectangle; }},
        {R"({"kind":"shape"})", [](auto& l) { return l.placement == makeLayer(LayerKind::shape).placement; }},
        {R"({"kind":"shape","placement":{}})", [](auto& l) { return l.placement == Placement{}; }},
        {R"({"kind":"shape","style":{}})", [](auto& l) { return l.style == Style{}; }},
        {R"({"kind":"shape","style":"red"})", [](auto& l) { return l.style == makeLayer(LayerKind::shape).style; }},
        {R"({"kind":"icon","symbol":{}})", [](auto& l) { return l.symbol->name == u"questionmark"; }},
        {R"({"kind":"text","symbol":"x"})", [](auto& l) { return !l.symbol; }},
        {R"({"kind":"text","id":""})", [](auto& l) { return l.id.isEmpty(); }},
        {R"({"kind":"text","id":5})", [](auto& l) { return isUUIDString(l.id); }},
        {R"({"kind":"text","list":{},"children":[{"kind":"text"}],"calendar":{},"start":"P","whole":true,
            "chart":{},"drawingScene":{"width":1,"height":1,"prompts":[]}})",
         [](auto& l) {
             // These members belong to other kinds, so a text layer must ignore them even where
             // the input is well formed.
             return !l.list && l.children.isEmpty() && !l.calendar && !l.start && !l.whole && !l.chart &&
                    !l.drawingScene;
         }},
        {R"({"kind":"icon","drawingObject":true})", [](auto& l) { return !l.drawingObject; }},
        {R"({"kind":"image","drawingObject":true})", [](auto& l) { return l.drawingObject; }},
        {R"({"kind":"list"})", [](auto& l) { return l.list && l.list->emptyStorage.size() == 1; }},
        {R"({"kind":"calendar","calendar":"x"})", [](auto& l) { return l.calendar == CalendarSpec{}; }},
        {R"({"kind":"chart","chart":7})", [](auto& l) { return l.chart == ChartSpec{}; }},
        {R"({"kind":"group"})", [](auto& l) { return l.arrangement == makeLayer(LayerKind::group).arrangement; }},
        {R"({"kind":"text","placements":{"small":{"x":1},"medium":5}})",
         [](auto& l) { return l.placements.size() == 1 && l.placements.value("small") == Placement{1, 8, 84, 18}; }},
        {R"({"kind":"image","photoFit":"crop"})", [](auto& l) { return l.photoFit == PhotoFit::fill; }},
        {R"({"kind":"text","tap":{"kind":"flip"},"tapLooks":[{"by":"A"},{"page":"P"}]})",
         [](auto& l) { return !l.tap && l.tapLooks.size() == 1; }},
        {R"({"kind":"text","thickness":-4,"zoom":1000})", [](auto& l) { return l.thickness == -4 && l.zoom == 1000; }},
    };
    // The input is printed on failure because the rows have no names.
    for (const Row& row : rows) EXPECT_TRUE(row.holds(read(row.input))) << row.input;
}

TEST(LayerCoding, HoldingRulesAtEveryDepth) {
    // The outer list keeps its text and group but loses the chart and the bare "x". Inside the
    // group the calendar goes, and inside the inner group the list goes, so what a list row may
    // not hold is refused at each level below it too.
    const Layer list = read(R"({"kind":"list","rows":[{"kind":"text"},{"kind":"chart"},
        {"kind":"group","children":[{"kind":"calendar"},{"kind":"icon"},
            {"kind":"group","children":[{"kind":"list"},{"kind":"shape"}]}]}, "x"]})");
    // ASSERT rather than EXPECT, because the next lines index into these lists and would run past
    // the end if a layer were missing.
    ASSERT_EQ(kinds(list.rows), (QList<LayerKind>{LayerKind::text, LayerKind::group}));
    ASSERT_EQ(kinds(list.rows[1].children), (QList<LayerKind>{LayerKind::icon, LayerKind::group}));
    EXPECT_EQ(kinds(list.rows[1].children[1].children), QList<LayerKind>{LayerKind::shape});

    // A container's direct children must be pages. With none in the input, or no children at all,
    // it still ends up with one page, which in the first case is named "Page 1" and covers 0, 0,
    // 100, 100.
    const Layer container = read(R"({"kind":"container","children":[{"kind":"text"},{"kind":"group"}]})");
    ASSERT_EQ(kinds(container.children), QList<LayerKind>{LayerKind::page});
    EXPECT_EQ(container.children[0].name, QStringLiteral("Page 1"));
    EXPECT_EQ(container.children[0].placement, (Placement{0, 0, 100, 100}));
    EXPECT_EQ(kinds(read(R"({"kind":"container"})").children), QList<LayerKind>{LayerKind::page});
    // Once there are pages, the stray text is dropped and no extra page is made for it, so the
    // count stays at 2.
    EXPECT_EQ(read(R"({"kind":"container","children":[{"kind":"page","id":"a"},{"kind":"page","id":"b"},
                       {"kind":"text"}]})").children.size(), 2);

    // A group takes neither pages nor containers, and losing them leaves its other children in
    // place. A page may hold a container but not another page.
    EXPECT_TRUE(read(R"({"kind":"group","children":[{"kind":"page"},{"kind":"container"}]})").children.isEmpty());
    EXPECT_EQ(kinds(read(R"({"kind":"group","children":[{"kind":"text"},{"kind":"page"}]})").children),
              QList<LayerKind>{LayerKind::text});
    EXPECT_EQ(kinds(read(R"({"kind":"page","children":[{"kind":"container"},{"kind":"page"},{"kind":"text"}]})")
                        .children),
              (QList<LayerKind>{LayerKind::container, LayerKind::text}));
}

TEST(LayerCoding, WritesWhatTheTableSays) {
    Layer text = makeLayer(LayerKind::text);
    text.id = QStringLiteral("T");
    // The local variable named text hides the helper function, so the calls need the coding_test
    // prefix. The expected JSON shows what is written even at its default, such as "hidden":false
    // and an empty "placements", while unset members such as the name are left out.
    EXPECT_EQ(coding_test::text(encodeLayer(text)),
              coding_test::text(json(R"({"id":"T","kind":"text","text":"Text","value":60,"shape":"rectangle",
                  "style":{"size":24,"effects":{}},"placement":{"x":8,"y":8,"width":84,"height":18},
                  "placements":{},"hidden":false})")));

    Layer image = makeLayer(LayerKind::image);
    image.photoFit = PhotoFit::whole;
    image.mono = true;
    image.whole = true;  // written whatever the kind
    const QJsonObject written = encodeLayer(image);
    EXPECT_EQ(written.value("photoFit").toString(), QStringLiteral("whole"));
    EXPECT_TRUE(written.value("whole").toBool());
    EXPECT_TRUE(written.value("mono").toBool());
    // Empty looks and an unset fillWidth leave no key behind, unlike the members set above.
    EXPECT_FALSE(written.contains("looks"));
    EXPECT_FALSE(written.contains("fillWidth"));
}

TEST(LayerCoding, EveryFieldRoundTrips) {
    // A group is used because it can hold both an arrangement and children. The photo keys sit on
    // its image child, so they are checked through the nested layer.
    const char* input = R"({"id":"G","kind":"group","name":"Card","text":"t","value":12,
        "binding":{"field":"battery.level","range":"today","showUnit":false,"showTime":true,"decimals":1,"goal":2},
        "symbol":{"name":"bolt","weight":"black"},"shape":"circle","style":{"opacity":0.4,"effects":{"glow":{}}},
        "track":{"color":"#111111","angle":0},"thickness":3,"placement":{"x":1,"y":2,"width":3,"height":4},
        "placements":{"small":{"x":5,"y":6,"width":7,"height":8}},"hidden":true,
        "looks":[{"id":"L","name":"Low","when":[{"binding":{"field":"device.battery"},"test":"below","number":20}],
                  "change":{"hidden":false}}],
        "sizeLooks":[{"id":"S","sizes":["small"],"change":{"width":20}}],
        "slot":"detail","offset":{"x":1,"y":1},"width":30,"height":40,"colorFrom":"event.color",
        "symbolFrom":"event.symbol","colorWeb":{"request":"w1","field":"hex"},
        "children":[{"id":"C1","kind":"image","photo":"abc","photoLink":"https://x/y.png","photoFit":"whole",
                     "focusX":10,"focusY":20,"zoom":150,"darken":5,"blur":2,"mono":true,"drawingObject":true}],
        "arrangement":{"arrange":"overlap","dots":true},"fillWidth":true,"fillHeight":true,"fitWidth":true,
        "fitHeight":true,"drawingObject":true,
        "drawingScene":{"width":100,"height":50,"prompts":["a cat"],"fitted":true,"boundsVersion":2},
        "tap":{"kind":"change"},"tapLooks":[{"by":"G","change":{"text":"on"},"placement":{"x":0,"y":0,"width":1,
        "height":1}}]})";
    const Layer layer = read(input);
    // Layers are compared with each other, not with the input, so a key ignored by the first read
    // would be missing on both sides and go unnoticed. The checks below therefore confirm that the
    // nested values were read at all.
    const Result<Layer> again = decodeLayer(encodeLayer(layer));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, layer);
    EXPECT_EQ(layer.children.size(), 1);
    EXPECT_EQ(layer.looks.size(), 1);
    EXPECT_TRUE(layer.drawingScene.has_value());
    EXPECT_EQ(layer.tapLooks.size(), 1);
}

}  // namespace layer_coding_test
