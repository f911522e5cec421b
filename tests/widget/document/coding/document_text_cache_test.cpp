/*
 * Checks that a text cache which has already encoded one document still gives the same object,
 * text and error message as the plain writer once that document has changed. Edits come from a
 * table, and one helper sends the edited document down both paths and compares the results. Each
 * edit gets its own cache, which encodes the starting document, the edited one and the starting
 * one again; that order leaves old layers behind for the next call to reuse or reject. A second
 * test covers the layer comparison by itself.
 */
#include "widget/document/coding/document_text_cache.h"

#include "widget/document/coding/document_writer.h"
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace document_text_cache_test {

using namespace document;

namespace {

Layer placed(LayerKind kind, const QString& id, double x) {
    Layer layer = makeLayer(kind);
    layer.id = id;
    layer.placement = Placement{x, 10, 20, 18};
    return layer;
}

// The order matters to the table below, which reaches layers by index: 0 is the text, 1 the icon
// and 2 the list with its one row.
VisualWidgetDocument threeLayers() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    Layer text = placed(LayerKind::text, QStringLiteral("t"), 0);
    text.text = QStringLiteral("Caf\u00e9");
    Layer list = placed(LayerKind::list, QStringLiteral("l"), 30);
    list.rows = {placed(LayerKind::text, QStringLiteral("row"), 0)};
    document.layers = {text, placed(LayerKind::icon, QStringLiteral("i"), 10), list};
    return document;
}

// The reference points into the document's own list, so a change edits the layer in place.
Layer& layerAt(VisualWidgetDocument& document, qsizetype index) { return document.layers[index]; }

struct Case {
    const char* name;
    std::function<void(VisualWidgetDocument&)> change;
};

// Each change follows an encoding of the document before it, whose layers the cache keeps.
const Case cases[] = {
    {"nothing", [](VisualWidgetDocument&) {}},
    {"one layer's colour",
     [](VisualWidgetDocument& d) { layerAt(d, 0).style.color = Paint::solid(QStringLiteral("#FF3B30")); }},
    // Equal as values, written differently: the decomposed "é".
    {"a text to its canonical equivalent", [](VisualWidgetDocument& d) { layerAt(d, 0).text = QStringLiteral("Cafe\u0301"); }},
    {"a place to minus zero", [](VisualWidgetDocument& d) { layerAt(d, 1).placement.x = -0.0; }},
    {"a list row's text", [](VisualWidgetDocument& d) { layerAt(d, 2).rows[0].text = QStringLiteral("Row"); }},
    {"a layer removed", [](VisualWidgetDocument& d) { d.layers.removeAt(1); }},
    {"a layer added", [](VisualWidgetDocument& d) { d.layers.append(placed(LayerKind::ring, QStringLiteral("r"), 50)); }},
    {"two layers swapped", [](VisualWidgetDocument& d) { d.layers.swapItemsAt(0, 2); }},
    {"a layer replaced under its id",
     [](VisualWidgetDocument& d) { layerAt(d, 1) = placed(LayerKind::shape, QStringLiteral("i"), 10); }},
    {"two layers with one id", [](VisualWidgetDocument& d) { layerAt(d, 1).id = QStringLiteral("t"); }},
    {"no layers", [](VisualWidgetDocument& d) { d.layers.clear(); }},
    {"members around the layers",
     [](VisualWidgetDocument& d) {
         // The layers stay untouched here, so a cached layer must not bring back old values of the
         // members around it.
         d.background = PageBackground{};
         d.mainSize = QStringLiteral("large");
         d.calendars = {QStringLiteral("Work")};
     }},
    {"a number JSON cannot hold",
     [](VisualWidgetDocument& d) { layerAt(d, 0).placement.y = std::numeric_limits<double>::quiet_NaN(); }},
};

void expectFreshEncoding(DocumentTextCache& cache, const VisualWidgetDocument& document) {
    const EncodedDocument encoded = cache.encode(document);
    EXPECT_EQ(encoded.object, encodeDocument(document));
    const Result<QByteArray> fresh = documentJSONText(document);
    // Both sides must agree on success before either is read, since the branch below looks only at
    // the fresh one. A failed ASSERT_EQ leaves this helper, not the test that called it.
    ASSERT_EQ(encoded.text.has_value(), fresh.has_value());
    if (fresh)
        EXPECT_EQ(*encoded.text, *fresh);
    else
        EXPECT_EQ(encoded.text.error().message, fresh.error().message);
}

TEST(DocumentTextCache, EncodesAsTheWriterAfterEachChange) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each case keeps layers of an earlier case from influencing this one.
        DocumentTextCache cache;
        VisualWidgetDocument document = threeLayers();
        expectFreshEncoding(cache, document);
        c.change(document);
        expectFreshEncoding(cache, document);
        // And back again, from what the change left.
        expectFreshEncoding(cache, threeLayers());
    }
}

// Plain number comparison is wrong in both directions for a cache: 0.0 == -0.0 holds though the
// sign differs, and a NaN is unequal even to itself. So identicalLayers must say false for the
// first and true for the second. The two spellings of the text differ too, with 4 UTF-16 units
// against 5.
TEST(DocumentTextCache, IdenticalLayersTellApartWhatEqualityJoins) {
    const Layer text = placed(LayerKind::text, QStringLiteral("t"), 0);
    Layer decomposed = text;
    decomposed.text = QStringLiteral("Cafe\u0301");
    Layer composed = text;
    composed.text = QStringLiteral("Caf\u00e9");
    Layer minusZero = text;
    minusZero.placement.x = -0.0;
    Layer nan = text;
    nan.placement.x = std::numeric_limits<double>::quiet_NaN();

    struct Pair {
        const char* name;
        Layer a;
        Layer b;
        bool identical;
    };
    const Pair pairs[] = {
        {"a copy", text, text, true},
        {"canonical equivalents", composed, decomposed, false},
        {"zero and minus zero", text, minusZero, false},
        {"the same NaN", nan, nan, true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(identicalLayers(p.a, p.b), p.identical);
    }
}

}  // namespace

}  // namespace document_text_cache_test
