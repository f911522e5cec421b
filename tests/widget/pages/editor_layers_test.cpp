// The editor runtime's layer tree in compiled pages drawn in the web engine: placements, the
// sizes of layers in groups, text fitting, rings and gauges, nesting depth, the editor's marks
// and a page with every layer kind.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace editor_layers_test {

using namespace editor_page_probes;

// Loads compiled fixture pages into the web engine, draws them for a 360 by 240 medium widget and
// checks what the editor runtime put into the DOM. A test first loads a fixture, in some cases
// replaces or edits the layer data, and then sends a script that draws and returns JSON. That JSON
// is compared in C++ with frames, styles or attributes worked out by hand. A probe leaves its
// drawing in the page, so a picture or a later probe without a new draw sees the state left by the
// one before.
TEST_F(WebPageTest, PageWithEveryLayerKindDrawsWithoutAScriptError) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("every-kind.json"))));
    const Result<QJsonValue> drawn = page.probe(afterDraw(
        QStringLiteral("{family: 'medium', width: 360, height: 240, appearance: 'dark', data: {items: {list: "
                       "[{title: 'One'}, {title: 'Two'}]}}}"),
        QStringLiteral("return Array.from(document.querySelectorAll('#ve-layers > .ve-layer'))"
                       "  .map(e => e.getAttribute('data-ve-layer'));")));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    EXPECT_EQ(*drawn, QJsonValue(QJsonArray{"text", "icon", "shape", "line", "ring", "bar", "gauge", "list", "group",
                                            "image", "calendar", "chart", "container"}));
    EXPECT_TRUE(page.unexpectedConsoleErrors().isEmpty()) << page.unexpectedConsoleErrors().join('\n').toStdString();
    ASSERT_TRUE(picture(page, QStringLiteral("editor-layers-every-kind")));
}

struct FrameCase {
    const char* name;
    // A complete CSS selector in the placement test, but a bare layer id in the group test, where
    // it is the key into the map of frames. Moving a case from one table to the other means
    // rewriting this field.
    const char* selector;
    QJsonArray frame;
};

// Frames are [left, top, width, height] in points relative to the widget.
TEST_F(WebPageTest, LayersArePlacedByThePlacementOfTheWidgetsSize) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("placements.json"))));
    // The first case's percentages are taken of the 360 by 240 widget: 36 is 10 % of the width, 48
    // is 20 % of the height, 180 is half the width and 60 a quarter of the height.
    const FrameCase cases[] = {
        {"placement in percent", "[data-ve-layer=placed]", {36, 48, 180, 60}},
        {"the size's own placement", "[data-ve-layer=per-size]", {0, 120, 90, 24}},
        {"a size of its own, at least 1 point", "[data-ve-layer=own-size]", {180, 120, 40, 1}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws the page again and measures one element. The selector goes into the
        // script through arg(), so the script text may hold no other % followed by a digit.
        const Result<QJsonValue> frame =
            page.probe(afterDraw(mediumDark(), QStringLiteral("return frame(document.querySelector('%1'));")
                                                .arg(QLatin1String(c.selector))));
        // A failed ASSERT returns from the whole test, not only from this case, so the result is
        // not dereferenced below when the probe failed and the remaining cases do not run.
        ASSERT_TRUE(frame) << frame.error().message.toStdString();
        expectNear(*frame, c.frame);
    }
    // Without a placement, and with one that lacks a width.
    const Result<QJsonValue> defaults = page.probe(
        QStringLiteral("window.__veUpdate(btoa(JSON.stringify({layers: [{id: 'bare', kind: 'shape'},"
                       " {id: 'narrow', kind: 'shape', placement: {x: 50, y: 50, height: 10}}]})), '{}'), ") +
        afterDraw(mediumDark(), QStringLiteral("return [frame(document.querySelector('[data-ve-layer=bare]')),"
                                            " frame(document.querySelector('[data-ve-layer=narrow]'))];")));
    ASSERT_TRUE(defaults) << defaults.error().message.toStdString();
    // The layer without a placement gets 8 % of each side as its origin, 84 % of the width and 18
    // % of the height: 0.84 × 360 = 302.4 and 0.18 × 240 = 43.2. The one that lacks only its width
    // does not take that 84 %; it gets 20 %, which is 72, and keeps its own x, y and height.
    expectNear(*defaults, QJsonArray{QJsonArray{28.8, 19.2, 302.4, 43.2}, QJsonArray{180, 120, 72, 24}});
}

TEST_F(WebPageTest, LayersInGroupsTakeTheirKindsSizes) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("group-kinds.json"))));
    // The first nine stand in one row with a gap of 4, so each left edge is the previous left edge
    // plus the previous width plus 4: 0 + 20 + 4 = 24, then 24 + 40 + 4 = 68. Changing one width
    // moves all that follow it in the row. The chart starts a column at 120 with a gap of 2, so
    // the growing layer begins at 120 + 90 + 2 = 212.
    const FrameCase cases[] = {
        {"icon", "icon", {0, 0, 20, 20}},
        {"capsule", "capsule", {24, 0, 40, 16}},
        {"rectangle", "rectangle", {68, 0, 30, 22}},
        {"circle", "circle", {102, 0, 26, 26}},
        {"line takes its thickness", "line", {132, 0, 26, 3}},
        {"ring as tall as its own width", "ring", {162, 0, 40, 40}},
        {"gauge", "gauge", {206, 0, 32, 32}},
        {"progress bar takes its default thickness", "bar", {242, 0, 44, 6}},
        {"image", "image", {290, 0, 60, 60}},
        {"chart", "chart", {0, 120, 160, 90}},
        {"filling both ways takes the rest", "grow", {0, 212, 360, 14.5}},
    };
    // One draw serves all the cases: the script collects the frame of every child layer under its
    // id, and the loop below looks them up. The frames are relative to the widget, not to the
    // group that holds the layer.
    const Result<QJsonValue> frames = page.probe(afterDraw(
        mediumDark(), QStringLiteral("const out = {}; for (const e of document.querySelectorAll('.ve-child'))"
                                     " out[e.getAttribute('data-ve-layer')] = frame(e); return out;")));
    ASSERT_TRUE(frames) << frames.error().message.toStdString();
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An id that was not drawn gives an undefined value here instead of an array of four
        // numbers.
        expectNear(frames->toObject().value(QLatin1String(c.selector)), c.frame);
    }
    const Result<QJsonValue> text = page.probe(afterDraw(
        mediumDark(), QStringLiteral("const e = document.querySelector('[data-ve-layer=text]');"
                                     " return [getComputedStyle(e).transform, getComputedStyle(e).fontSize,"
                                     " getComputedStyle(e).fontVariantNumeric];")));
    ASSERT_TRUE(text);
    // The last two numbers of the matrix are the translation: 5 to the right and 2 up. The first
    // four are the identity, so the layer is neither scaled nor rotated. A transform shifts the
    // drawing without changing the space the layer takes in its group.
    expectNear(*text, QJsonArray{"matrix(1, 0, 0, 1, 5, -2)", "10px", "normal"});
    ASSERT_TRUE(picture(page, QStringLiteral("editor-layers-group-stack")));
}

TEST_F(WebPageTest, RingsAndGaugesAreDashedToTheirPercent) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("arcs.json"))));
    // A dash array is read as the pair of drawn length and full circumference, so the first number
    // divided by the second is the share of the circle that is painted. A missing value arc or
    // knob comes back as null, which keeps "not drawn" apart from a length of zero.
    const Result<QJsonValue> arcs = page.probe(afterDraw(
        mediumDark(),
        QStringLiteral("const out = {}; for (const id of ['ring-small', 'ring-big', 'gauge-empty', 'gauge-full']) {"
                       " const svg = document.querySelector('[data-ve-layer=\"' + id + '\"] svg');"
                       " const dash = c => c ? c.getAttribute('stroke-dasharray').split(' ').map(Number) : null;"
                       " const knob = svg.querySelector('.ve-knob');"
                       " out[id] = {width: Number(svg.querySelector('.ve-track').getAttribute('stroke-width')),"
                       "  track: dash(svg.querySelector('.ve-track')), value: dash(svg.querySelector('.ve-value')),"
                       "  trackStroke: svg.querySelector('.ve-track').getAttribute('stroke'),"
                       "  trackOpacity: svg.querySelector('.ve-track').getAttribute('opacity'),"
                       "  knob: knob ? [Number(knob.getAttribute('cx')), Number(knob.getAttribute('cy')),"
                       "               Number(knob.getAttribute('r'))] : null}; } return out;")));
    ASSERT_TRUE(arcs) << arcs.error().message.toStdString();
    const double pi = 3.14159265358979;
    // Ring 12 across: thickness max(3, 1.44) = 3, radius 4.5.
    const double smallC = 2 * pi * 4.5;
    // Ring 100 across: thickness 12, radius 44; gauges 100 across: 12 (radius 44) and 10 (radius 45).
    const double bigC = 2 * pi * 44, fullC = 2 * pi * 45;
    // The radius is what remains after half the stroke on each side: (12 - 3) / 2 = 4.5. The
    // circumference is then about 28.27, and the value arc paints half of it, about 14.14. The
    // track is a full circle, and a ring has no knob.
    expectNear(arcs->toObject().value("ring-small"),
               QJsonObject{{"width", 3}, {"track", QJsonArray{smallC, smallC}}, {"value", QJsonArray{smallC / 2, smallC}},
                           {"trackStroke", "#30D158"}, {"trackOpacity", "0.22"}, {"knob", QJsonValue::Null}});
    // The thickness is 12 % of the size, above the minimum of 3, and the value arc is a quarter of
    // the circumference. This track has a colour at full opacity, where the other three are drawn
    // at 0.22.
    expectNear(arcs->toObject().value("ring-big"),
               QJsonObject{{"width", 12}, {"track", QJsonArray{bigC, bigC}}, {"value", QJsonArray{bigC / 4, bigC}},
                           {"trackStroke", "#333333"}, {"trackOpacity", "1"}, {"knob", QJsonValue::Null}});
    // A gauge at 0 % has only its track and the knob at 135°; at 100 % the knob is at 405°.
    const double r45 = 44 * 0.7071067811865476;
    // A gauge sweeps from 135° to 405°, which is 270° or 0.75 of a circle. SVG's y axis points
    // down, so 135° lies at the lower left: 44 × 0.7071 is about 31.11, which puts the knob at
    // about (18.89, 81.11). Its radius is 0.65 of the thickness, here 7.8.
    expectNear(arcs->toObject().value("gauge-empty"),
               QJsonObject{{"width", 12}, {"track", QJsonArray{bigC * 0.75, bigC}}, {"value", QJsonValue::Null},
                           {"trackStroke", "#30D158"}, {"trackOpacity", "0.22"},
                           {"knob", QJsonArray{50 - r45, 50 + r45, 6 + 1.8}}});
    const double r45b = 45 * 0.7071067811865476;
    // At 100 % the value arc has the same dash as the track. 405° is the same direction as 45°,
    // the lower right, so both knob coordinates are 50 + 31.82. The knob's radius follows the
    // thinner stroke: 0.65 × 10 = 6.5.
    expectNear(arcs->toObject().value("gauge-full"),
               QJsonObject{{"width", 10}, {"track", QJsonArray{fullC * 0.75, fullC}},
                           {"value", QJsonArray{fullC * 0.75, fullC}}, {"trackStroke", "#FF9F0A"},
                           {"trackOpacity", "0.22"}, {"knob", QJsonArray{50 + r45b, 50 + r45b, 5 + 1.5}}});
    // There is no draw in this script: it reads the rings as the probe above left them. The
    // gradient's element id is built from the layer's id, and the value arc's stroke must refer to
    // that same id or it would not be painted with these stops.
    const Result<QJsonValue> gradient = page.probe(QStringLiteral(
        "(() => { const g = document.querySelector('#ve-g-ring-big');"
        " return [document.querySelector('[data-ve-layer=ring-big] .ve-value').getAttribute('stroke'),"
        " Array.from(g.querySelectorAll('stop')).map(s => s.getAttribute('stop-color'))]; })()"));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(*gradient, QJsonValue(QJsonArray{"url(#ve-g-ring-big)", QJsonArray{"#30D158", "#0A84FF"}}));
    ASSERT_TRUE(picture(page, QStringLiteral("editor-layers-ring-and-gauge")));
}

// Probes a drawn text layer: its size, whether it is kept on one line, its line clamp, whether
// it fits its box and whether one pixel more would overflow it.
const char* const textProbe =
    "const out = {}; for (const id of ['bound-short', 'unbound-short', 'long', 'tiny', 'roomy']) {"
    " const el = document.querySelector('[data-ve-layer=\"' + id + '\"]'), span = el.querySelector('.ve-text');"
    " const size = parseFloat(getComputedStyle(span).fontSize), w = el.clientWidth, h = el.clientHeight;"
    " const fits = () => span.offsetWidth <= w + 1 && span.offsetHeight <= h + 1;"
    " const fitted = fits(); span.style.setProperty('font-size', (size + 1) + 'px', 'important');"
    " const roomFor = fits(); span.style.setProperty('font-size', size + 'px', 'important');"
    " out[id] = {size, nowrap: getComputedStyle(span).whiteSpace === 'nowrap', fitted, roomForMore: roomFor,"
    "   clamp: span.style.getPropertyValue('-webkit-line-clamp') || null,"
    "   justify: getComputedStyle(el).justifyContent, align: getComputedStyle(el).alignItems}; } return out;";

TEST_F(WebPageTest, TextsShrinkToFitTheirBoxes) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("text-fit.json"))));
    // The probe raises each text's font size by one pixel to see whether it would still fit, then
    // puts the measured size back. Without that last step the picture taken at the end would show
    // texts one pixel too large.
    const Result<QJsonValue> texts = page.probe(afterDraw(mediumDark(), QString::fromLatin1(textProbe)));
    ASSERT_TRUE(texts) << texts.error().message.toStdString();
    const QJsonObject t = texts->toObject();
    // A short bound value stays on one line, shrinking no further than half its size.
    const QJsonObject bound = t.value("bound-short").toObject();
    EXPECT_TRUE(bound.value("nowrap").toBool());
    EXPECT_TRUE(bound.value("fitted").toBool());
    // Together with the check above this pins the size from both sides: the text fits now, and one
    // pixel more would overflow, so it was shrunk no further than needed.
    EXPECT_FALSE(bound.value("roomForMore").toBool());
    // The layer's full size is 40, so 20 is the lowest it may reach, and anything below 40 shows
    // that it was shrunk at all.
    EXPECT_GE(bound.value("size").toDouble(), 20);
    EXPECT_LT(bound.value("size").toDouble(), 40);
    // The same words unbound may wrap.
    const QJsonObject unbound = t.value("unbound-short").toObject();
    EXPECT_FALSE(unbound.value("nowrap").toBool());
    EXPECT_TRUE(unbound.value("fitted").toBool());
    // Wrapping does not replace shrinking: the text may take several lines, and is still set at
    // the largest size that fits the box.
    EXPECT_FALSE(unbound.value("roomForMore").toBool());
    // A long text stops at three quarters of its size and is cut to the lines that fit, at the top.
    expectNear(t.value("long"), QJsonObject{{"size", 15}, {"nowrap", false}, {"fitted", true}, {"roomForMore", true},
                                            {"clamp", "1"}, {"justify", "flex-start"}, {"align", "flex-start"}});
    // A short text goes down to 6 px; one that fits keeps its size and its alignment.
    EXPECT_EQ(t.value("tiny").toObject().value("size").toDouble(), 6);
    // With no shrinking needed there is no line clamp, and the layer's own alignment stays. The
    // long text above loses its alignment to flex-start on both axes because it was cut.
    expectNear(t.value("roomy"), QJsonObject{{"size", 30}, {"nowrap", false}, {"fitted", true}, {"roomForMore", true},
                                             {"clamp", QJsonValue::Null}, {"justify", "flex-end"},
                                             {"align", "center"}});
    ASSERT_TRUE(picture(page, QStringLiteral("editor-layers-text-fit")));
}

TEST_F(WebPageTest, GroupsSizedByTheirContentStayOnTheWidget) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("keep-inside.json"))));
    const Result<QJsonValue> frames = page.probe(afterDraw(
        mediumDark(), QStringLiteral("return [frame(document.querySelector('[data-ve-layer=past-right]')),"
                                     " frame(document.querySelector('[data-ve-layer=too-wide]'))];")));
    ASSERT_TRUE(frames) << frames.error().message.toStdString();
    // The first group ends exactly at the right edge: 178 + 182 = 360, so it was moved left and
    // not narrowed to fit. The second is held to the widget's full width, starting at 0. The
    // vertical positions are left as they were.
    expectNear(*frames, QJsonArray{QJsonArray{178, 0, 182, 48}, QJsonArray{0, 120, 360, 48}});
}

// Groups nest up to the depth limit: the group below the 34th level is not drawn.
TEST_F(WebPageTest, NestingStopsAtTheDepthLimit) {
    // The fixture only supplies a page with the runtime in it; its layers are replaced before the
    // draw.
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("placements.json"))));
    // The tree is built from the inside out, from k = 36 down to 1, so G1 ends up outermost and
    // group Gk sits at level k with the text Lk as its first child. The closing comma makes the
    // update run first and leaves the draw as the value of the whole expression.
    const Result<QJsonValue> levels = page.probe(
        QStringLiteral("(() => { let inner = null; for (let k = 36; k >= 1; k--) {"
                       " const children = [{id: 'L' + k, kind: 'text', text: 'L' + k}];"
                       " if (inner) children.push(inner);"
                       " inner = {id: 'G' + k, kind: 'group', arrangement: {arrange: 'stacked'}, children}; }"
                       " window.__veUpdate(btoa(JSON.stringify({layers: [inner]})), '{}'); return 1; })(), ") +
        afterDraw(mediumDark(), QStringLiteral("return ['L1', 'L33', 'L34', 'L35', 'G34', 'G35'].map(id =>"
                                               " !!document.querySelector('[data-ve-layer=\"' + id + '\"]'));")));
    ASSERT_TRUE(levels) << levels.error().message.toStdString();
    // G34 is the last group drawn, together with its text. G35 is left out whole, so its text L35
    // is missing too, and the tree above it is unaffected.
    EXPECT_EQ(*levels, QJsonValue(QJsonArray{true, true, true, false, true, false}));
}

// Ghosts, dimming and placeholders appear only while the editor previews the widget.
TEST_F(WebPageTest, EditorMarksShowOnlyInThePreview) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("marks.json"))));
    // Returns null for a layer that is not in the page. The inner field names the placeholder
    // elements found inside the layer; if there are none, it falls back to the layer's own classes
    // that start with ve-empty.
    const QString probe = QStringLiteral(
        "const el = id => document.querySelector('[data-ve-layer=\"' + id + '\"]');"
        " const marks = id => { const e = el(id); if (!e) return null; return {cls: Array.from(e.classList)"
        "   .filter(c => ['ve-ghost', 've-dim'].includes(c)), opacity: getComputedStyle(e).opacity,"
        "   text: e.textContent, inner: Array.from(e.querySelectorAll('.ve-empty-group, .ve-photo-empty,"
        "   .ve-photo-quiet, .ve-photo')).map(x => x.className).join(' ') || Array.from(e.classList)"
        "   .filter(c => c.startsWith('ve-empty')).join(' ')}; };"
        " return {group: marks('empty-group'), look: marks('hidden-look'), photo: marks('photo'),"
        "   bound: marks('bound-photo')};");
    // The focus list names only the hidden look, so that layer is drawn as a ghost while the other
    // three are dimmed. Both marks give an opacity of 0.3, so only the class tells them apart.
    const Result<QJsonValue> preview = page.probe(
        updated(QStringLiteral("data.editorTap = {pages: {}, on: [], live: true, focus: ['hidden-look']};")) +
        afterDraw(mediumDark(), probe));
    ASSERT_TRUE(preview) << preview.error().message.toStdString();
    expectNear(*preview,
               QJsonObject{
                   {"group", QJsonObject{{"cls", QJsonArray{"ve-dim"}}, {"opacity", "0.3"}, {"text", "+Add to your group"},
                                         {"inner", "ve-empty-group"}}},
                   {"look", QJsonObject{{"cls", QJsonArray{"ve-ghost"}}, {"opacity", "0.3"}, {"text", "Sometimes"},
                                        {"inner", ""}}},
                   {"photo", QJsonObject{{"cls", QJsonArray{"ve-dim"}}, {"opacity", "0.3"}, {"text", ""},
                                         {"inner", "ve-photo ve-photo-empty"}}},
                   {"bound", QJsonObject{{"cls", QJsonArray{"ve-dim"}}, {"opacity", "0.3"}, {"text", ""},
                                         {"inner", "ve-photo ve-photo-empty"}}},
               });
    // Has to come before the next probe, which draws the page again without the marks.
    ASSERT_TRUE(picture(page, QStringLiteral("editor-layers-marks")));
    // Keeps the same tap state and focus as the preview run and turns off only editorPreview, so
    // the lost marks are due to that flag and not to a missing focus.
    const Result<QJsonValue> live = page.probe(
        updated(QStringLiteral("data.editorPreview = false; data.editorTap = {pages: {}, on: [], live: true,"
                               " focus: ['hidden-look']};")) +
        afterDraw(mediumDark(), probe));
    ASSERT_TRUE(live) << live.error().message.toStdString();
    // The hidden look is not drawn at all, while the empty group and the photo stay in the page
    // with nothing inside. The bound photo still has its placeholder, now with the extra
    // ve-photo-quiet class.
    expectNear(*live, QJsonObject{
                          {"group", QJsonObject{{"cls", QJsonArray{}}, {"opacity", "1"}, {"text", ""}, {"inner", ""}}},
                          {"look", QJsonValue::Null},
                          {"photo", QJsonObject{{"cls", QJsonArray{}}, {"opacity", "1"}, {"text", ""}, {"inner", ""}}},
                          {"bound", QJsonObject{{"cls", QJsonArray{}}, {"opacity", "1"}, {"text", ""},
                                                {"inner", "ve-photo ve-photo-empty ve-photo-quiet"}}},
                      });
}

// Library photos: the thumbnail up to 120 points, the full picture above; the document's own
// photo framed with its focus, zoom and filters; an address of another kind is no picture.
TEST_F(WebPageTest, PhotosPickTheirPictureAndFraming) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("photos.json"))));
    // The two addresses only have to differ: the src of the drawn image then tells whether the
    // thumbnail or the full picture was chosen.
    const QString red = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    const QString blue = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC");
    // The two-argument arg() fills both places in one pass and repeats each value wherever its
    // number occurs, so both photos of the first list get the same pair.
    const QString data = QStringLiteral(
        "{photos: {status: 'ok', lists: {vetripsn: {photos: [{id: 'a', thumbnail: '%1', url: '%2'},"
        " {id: 'b', thumbnail: '%1', url: '%2'}]}, vetripsr: {photos: [{id: 'c', thumbnail: 'javascript:alert(1)',"
        " url: 'http://example.invalid/c.jpg'}]}}}}").arg(red, blue);
    const Result<QJsonValue> photos = page.probe(afterDraw(
        mediumDark(data),
        QStringLiteral("const img = id => document.querySelector('[data-ve-layer=\"' + id + '\"] img');"
                       " const f = img('framed'), cs = getComputedStyle(f), frameBox = f.parentElement;"
                       " return {small: img('small').getAttribute('src') === '%1', large: img('large').getAttribute('src') === '%2',"
                       "  framed: [cs.objectFit, cs.objectPosition, cs.transform, cs.filter, cs.width, cs.marginLeft,"
                       "           getComputedStyle(frameBox).borderRadius, frameBox.getBoundingClientRect().width],"
                       "  unsafe: [!!img('unsafe'), document.querySelector('[data-ve-layer=unsafe] .ve-photo').className]};")
            .arg(red, blue)));
    ASSERT_TRUE(photos) << photos.error().message.toStdString();
    // The framed picture is 8 px wider than its 96 px frame on each side, twice the 4 px blur: 96
    // + 2 × 8 = 112, with a margin of -8. The computed width is the size before the transform, so
    // the zoom of 1.5 shows only in the matrix. In the last case neither address leads to an img
    // element, and the quiet placeholder is drawn.
    expectNear(*photos, QJsonObject{
                            {"small", true},
                            {"large", true},
                            {"framed", QJsonArray{"cover", "20% 50%", "matrix(1.5, 0, 0, 1.5, 0, 0)",
                                                  "blur(4px) grayscale(1) brightness(0.6)", "112px", "-8px", "50%", 96}},
                            {"unsafe", QJsonArray{false, "ve-photo ve-photo-empty ve-photo-quiet"}},
                        });
}

// A row part's item action: an action, or a link only to https or the application.
TEST_F(WebPageTest, ItemActionsFollowOnlySafeLinks) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("lists.json"))));
    // Binds the list's first row part to item.link, so that each item brings its own address. The
    // query also finds rows that are cut for lack of room, which is why all four items can be
    // checked.
    const Result<QJsonValue> actions = page.probe(
        updated(QStringLiteral("data.layers.find(x => x.id === 'fit').rows[0].binding.field = 'item.link';")) +
        afterDraw(mediumDark(QStringLiteral(
                      "{items: {fit: [{title: 'a', link: 'https://example.org/x'}, {title: 'b', link: 'javascript:alert(1)'},"
                      " {title: 'c', action: 'reminders.toggle:1'}, {title: 'd', link: 'widgetzindle://open'}]}}")),
                  QStringLiteral("return Array.from(document.querySelectorAll('[data-ve-list=fit] [data-ve-part]')).map(p =>"
                                 " [p.getAttribute('data-action'), p.getAttribute('data-href')]);")));
    ASSERT_TRUE(actions) << actions.error().message.toStdString();
    // Each pair is the action and the link, with null for an attribute that is absent. The second
    // item's part is still drawn, but carries neither.
    EXPECT_EQ(*actions, QJsonValue(QJsonArray{QJsonArray{QJsonValue::Null, "https://example.org/x"},
                                              QJsonArray{QJsonValue::Null, QJsonValue::Null},
                                              QJsonArray{"reminders.toggle:1", QJsonValue::Null},
                                              QJsonArray{QJsonValue::Null, "widgetzindle://open"}}));
}

// The widget's own pages: while the whole-widget container shows a page other than its first,
// it covers the widget and everything else is left out; on its first page it is not drawn.
TEST_F(WebPageTest, WholeWidgetContainerReplacesTheWidgetOnItsLaterPages) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("whole.json"))));
    // The drawn list takes in layers at every depth, so it shows both what the container holds and
    // whether anything outside it was drawn. The frame is null when the container is not in the
    // page.
    const QString probe = QStringLiteral(
        "return {whole: document.documentElement.classList.contains('ve-whole'),"
        " drawn: Array.from(document.querySelectorAll('#ve-layers [data-ve-layer]')).map(e => e.getAttribute('data-ve-layer')),"
        " frame: frame(document.querySelector('[data-ve-container=pages]'))};");
    const Result<QJsonValue> second = page.probe(afterDraw(mediumDark(), probe));
    ASSERT_TRUE(second) << second.error().message.toStdString();
    // No action was sent, and the page opens on the second page already. The container's frame is
    // the full 360 by 240, and the layer named other is absent.
    expectNear(*second, QJsonObject{{"whole", true},
                                    {"drawn", QJsonArray{"pages", "second", "on-second"}},
                                    {"frame", QJsonArray{0, 0, 360, 240}}});
    // The action names the container and then the page to show, pages and first. It travels with
    // the draw's own parameters, so the switch and the new drawing happen in one step.
    const Result<QJsonValue> first = page.probe(
        afterDraw(QStringLiteral("{family: 'medium', width: 360, height: 240, appearance: 'dark', action: 've-page:pages:first'}"),
                  probe));
    ASSERT_TRUE(first) << first.error().message.toStdString();
    // The reverse of the state above: the class is gone from the root element, the container is
    // not in the page, and only the ordinary layer is drawn.
    expectNear(*first, QJsonObject{{"whole", false}, {"drawn", QJsonArray{"other"}}, {"frame", QJsonValue::Null}});
}

}  // namespace editor_layers_test
