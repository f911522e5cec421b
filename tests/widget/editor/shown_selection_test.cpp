// The selection as shown: the layer under the tap look or the look being edited, its style, the
// selection's name, its frame in a draw and a data source's failure in the cached result.
#include "tests/widget/editor/tap_look_fixture.h"
#include "tests/widget/editor/transaction_fixtures.h"

using editor::EditingLook;
using editor::Selection;
using Element = HTMLWidgetRenderer::EditableElement;

namespace {

// Opens headless editor models on small documents and compares what their queries answer with
// hand-written expectations. Each test first puts state into the model (a look being edited, a
// recording, a list draft, a preview or a data cache) and then asks for the shown layer, style,
// name, frame or source status. In the layer test the stored colour is white, the look paints red
// and the tap look paints green, so the colour that comes back tells which of them was applied.
// State set in one step stays for the next, so the order of the steps inside a test matters.
const document::Paint shownWhite = document::Paint::solid(QStringLiteral("#FFFFFF"));
const document::Paint shownRed = document::Paint::solid(QStringLiteral("#FF0000"));

// The change sets a style with nothing but a colour in it. The id has to match the one the
// EditingLook values below name, or the model would have no look to open.
document::Look redLook() {
    document::Look look;
    look.id = QStringLiteral("look");
    document::Style style;
    style.color = shownRed;
    look.change.style = style;
    return look;
}

// The fixed frame is the source of QRectF(1, 2, 30, 40) in the frame test; the tests vary only
// selector, kind and label.
Element element(const QString& selector, Element::Kind kind, const QString& label) {
    Element made;
    made.selector = selector;
    made.kind = kind;
    made.label = label;
    made.x = 1;
    made.y = 2;
    made.width = 30;
    made.height = 40;
    return made;
}

// Only x varies, which is enough to tell two frames of the same layer apart. The y is left at its
// default, and the expected rectangles count on that being 0.
HTMLWidgetRenderer::LayerFrame shownLayerFrame(const QString& id, double x) {
    HTMLWidgetRenderer::LayerFrame frame;
    frame.id = id;
    frame.x = x;
    frame.width = 10;
    frame.height = 10;
    return frame;
}

// The values are positional: after the id and the row come x, y, width and height, so part("row",
// 0, 10) is expected back as QRectF(0, 10, 20, 5).
HTMLWidgetRenderer::ListFrame::Part part(const QString& id, qint64 row, double y) {
    return HTMLWidgetRenderer::ListFrame::Part{id, row, 0, y, 20, 5};
}

}  // namespace

// Adds nothing to the fixture but a suite name of its own.
class ShownSelection : public EditingModel {};

TEST_F(ShownSelection, TheLayerUnderTheLookOrTheRecordedTapLook) {
    // Installs itself as the tap look editor until the end of the test. It is declared before the
    // model, so it is also destroyed after it.
    MarkingTapLooks tapLooks;
    document::Layer layer = layerOf(document::LayerKind::text, "A");
    layer.style.color = shownWhite;
    layer.looks = {redLook()};
    const QSharedPointer<VisualEditorModel> model = opened({layer});

    // With neither a look nor a recording the answer equals the stored layer in full, its list of
    // looks included.
    EXPECT_EQ(model->shownLayer("A"), layer);
    EXPECT_FALSE(model->shownLayer("missing"));
    model->setEditingLook(EditingLook{Selection::layer("A"), QStringLiteral("look")});
    EXPECT_EQ(model->shownLayer("A")->style.color, shownRed);
    EXPECT_EQ(model->shownStyle(Selection::layer("A")).color, shownRed);
    // The look is applied to the answer only; the document keeps white.
    EXPECT_EQ(model->document().layers[0].style.color, shownWhite);

    // The editing look from above is still set, so green here means that the recorded tap look
    // wins over it.
    model->setRecording(editor::Recording{document::TapTrigger::tapped("A"), std::nullopt, std::nullopt});
    EXPECT_EQ(model->shownLayer("A")->style.color, document::Paint::solid(MarkingTapLooks::shownColor));
    // The open draft's layer is never shown under a tap look, but still under the look.
    model->setListDraft(VisualEditorModel::ListDraft{QStringLiteral("A"), model->document()});
    // Recording and look are both still in place; the draft on A takes away only the tap look, and
    // the colour goes from green back to red.
    EXPECT_EQ(model->shownLayer("A")->style.color, shownRed);
}

TEST_F(ShownSelection, StylesOfTheBackgroundAMissingLayerAndAnElement) {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    // A background is really present, so the empty style expected for it does not come from a
    // missing one.
    document.background = document::PageBackground{};
    document::ElementEdit edit;
    edit.style.color = shownWhite;
    edit.looks = {redLook()};
    document.overrides.insert("#e", edit);
    const QSharedPointer<VisualEditorModel> model = opened(document);

    // A selection without a style of its own answers a default Style rather than failing: the
    // background, an unknown layer and an element without an override.
    EXPECT_EQ(model->shownStyle(Selection::background()), document::Style{});
    EXPECT_EQ(model->shownStyle(Selection::layer("missing")), document::Style{});
    EXPECT_EQ(model->shownStyle(Selection::element("#none")), document::Style{});
    EXPECT_EQ(model->shownStyle(Selection::element("#e")).color, shownWhite);
    model->setEditingLook(EditingLook{Selection::element("#e"), QStringLiteral("look")});
    EXPECT_EQ(model->shownStyle(Selection::element("#e")).color, shownRed);
}

TEST_F(ShownSelection, SelectionNames) {
    document::Layer named = layerOf(document::LayerKind::shape, "named");
    named.name = QStringLiteral("Badge");
    VisualWidgetDocument document = documentWith({named, layerOf(document::LayerKind::gauge, "gauge")});
    document::ElementEdit renamed;
    renamed.name = QStringLiteral("Header");
    document.overrides.insert("#renamed", renamed);
    const QSharedPointer<VisualEditorModel> model = opened(document);
    VisualEditorModel::Preview preview;
    // Only the text element is named by its label. The others carry the label "x" and are expected
    // under the word for their kind, and "drawn" must lose to the override's name "Header".
    preview.elements = {element("#renamed", Element::Kind::text, "drawn"), element("#t", Element::Kind::text, "Hello"),
                        element("#i", Element::Kind::image, "x"), element("#s", Element::Kind::shape, "x"),
                        element("#g", Element::Kind::group, "x"), element("#c", Element::Kind::icon, "x")};
    model->setPreview(preview);

    // A given name comes first, then the label or kind. A missing layer and an element that was
    // not drawn both end at "Layer".
    const std::pair<Selection, const char*> cases[] = {
        {Selection::background(), "Widget background"},
        {Selection::layer("named"), "Badge"},
        {Selection::layer("gauge"), "Gauge"},
        {Selection::layer("missing"), "Layer"},
        {Selection::element("#renamed"), "Header"},
        {Selection::element("#t"), "Hello"},
        {Selection::element("#i"), "Image"},
        {Selection::element("#s"), "Shape"},
        {Selection::element("#g"), "Group"},
        {Selection::element("#c"), "Icon"},
        {Selection::element("#undrawn"), "Layer"},
    };
    for (const auto& [selection, name] : cases)
        EXPECT_EQ(model->selectionName(selection), QString::fromUtf8(name)) << editor::selectionText(selection).toStdString();
}

TEST_F(ShownSelection, FramesFromTheDraw) {
    const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
    // Before a preview is set there is no draw to take a frame from.
    EXPECT_FALSE(model->previewFrame(Selection::layer("A")));

    VisualEditorModel::Preview last;
    // Two frames share the id A, and the first one, at x 5, is the answer.
    last.layerFrames = {shownLayerFrame("A", 5), shownLayerFrame("A", 50)};
    HTMLWidgetRenderer::ListFrame list;
    list.id = QStringLiteral("list");
    // Row 1 stands before row 0 on purpose: the expected y of 10 belongs to row 0, so the row
    // number decides and not the position in the list. The part named A at y 99 must lose to A's
    // layer frame.
    list.parts = {part("row", 1, 30), part("row", 0, 10), part("A", 0, 99)};
    list.empty = part("empty", 0, 70);
    last.listFrames = {list};
    last.elements = {element("#e", Element::Kind::text, "x")};
    model->setPreview(last);

    struct Case {
        Selection selection;
        std::optional<QRectF> frame;
    };
    const Case cases[] = {
        {Selection::layer("A"), QRectF(5, 0, 10, 10)},
        {Selection::layer("row"), QRectF(0, 10, 20, 5)},
        {Selection::layer("empty"), QRectF(0, 70, 20, 5)},
        {Selection::layer("missing"), std::nullopt},
        {Selection::element("#e"), QRectF(1, 2, 30, 40)},
        {Selection::element("#missing"), std::nullopt},
        {Selection::background(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->previewFrame(c.selection), c.frame) << editor::selectionText(c.selection).toStdString();

    // A given draw frames layers; elements still come from the last one.
    VisualEditorModel::Preview given;
    // This draw has no list, so "row" has no frame in it although the last preview still holds
    // one: layers do not fall back to the last draw.
    given.layerFrames = {shownLayerFrame("A", 70)};
    EXPECT_EQ(model->previewFrame(Selection::layer("A"), given), QRectF(70, 0, 10, 10));
    EXPECT_FALSE(model->previewFrame(Selection::layer("row"), given));
    EXPECT_EQ(model->previewFrame(Selection::element("#e"), given), QRectF(1, 2, 30, 40));
}

TEST_F(ShownSelection, TheStatusOfADataSourceInTheCachedLiveResult) {
    using Status = VisualEditorModel::SourceStatus;
    // An empty expected value means that no failure is reported, whether the source is fine or the
    // cache cannot be used.
    struct Case {
        const char* name;
        bool sampleData;
        std::optional<VisualEditorModel::DataCache> cache;
        std::optional<Status> expected;
    };
    const auto cache = [](const char* key, const char* json) {
        return VisualEditorModel::DataCache{QString::fromUtf8(key), QString::fromUtf8(json)};
    };
    const char* failed = R"({"weather":{"status":"failed","error":"No network"}})";
    // The key's ending tells sample results from live ones: the same failed JSON is reported under
    // "k|false" and ignored under "k|true", and also while sample data is on. An error that is not
    // text is dropped but its status is kept, whereas a status that is not text drops the whole
    // answer.
    const Case cases[] = {
        {"failed", false, cache("k|false", failed), Status{"failed", QStringLiteral("No network")}},
        {"an error that is not text", false, cache("k|false", R"({"weather":{"status":"denied","error":3}})"),
         Status{"denied", std::nullopt}},
        {"ok", false, cache("k|false", R"({"weather":{"status":"ok"}})"), std::nullopt},
        {"sample data on", true, cache("k|false", failed), std::nullopt},
        {"a sample result", false, cache("k|true", failed), std::nullopt},
        {"no cache", false, std::nullopt, std::nullopt},
        {"not JSON", false, cache("k|false", "{weather"), std::nullopt},
        {"not an object", false, cache("k|false", "[1]"), std::nullopt},
        {"a member that is not an object", false, cache("k|false", R"({"weather":"failed"})"), std::nullopt},
        {"a status that is not text", false, cache("k|false", R"({"weather":{"status":1}})"), std::nullopt},
        {"no member", false, cache("k|false", R"({"health":{"status":"failed"}})"), std::nullopt},
    };
    // A new model for each case keeps the switch and the cache of one row out of the next.
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
        model->setSampleData(c.sampleData);
        model->setDataCache(c.cache);
        EXPECT_EQ(model->cachedDataJSON(QStringLiteral("weather")), c.expected) << c.name;
    }
}
