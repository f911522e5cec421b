// The records an editor or preview draw hands over: their strict decoding (the lenient
// reading), equality, and the hit test over a layer's mask.
#include "widget/render/bridge/draw_records.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace draw_records_test {

using Renderer = HTMLWidgetRenderer;

// The array around the text lets a bare string or number be parsed as well as an object. Text that
// does not parse leaves an empty array, whose first value is undefined, so a typing mistake in a
// case reads as a missing value.
QJsonValue parsed(const char* json) {
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// The Base64 bits of a columns × rows mask with the given cells set.
QString maskBits(qint64 columns, qint64 rows, std::initializer_list<qint64> cells) {
    // One bit per cell, row by row, lowest bit first, with the byte count rounded up. For 5 × 2
    // cells that is (10 + 7) / 8 = 2 bytes, and cell 9, column 4 of row 1, is bit 1 of byte 1.
    QByteArray bytes((columns * rows + 7) / 8, '\0');
    for (const qint64 cell : cells)
        bytes[cell / 8] = char(quint8(bytes[cell / 8]) | (1 << (cell % 8)));
    return QString::fromLatin1(bytes.toBase64());
}

// Decoding a reading cannot fail, and one bad field does not touch the others: with "none" given
// as the string "no", the number 2 and the text "two" stay. Only a real false clears none, so
// anything doubtful counts as having no value.
TEST(LookReading, EachBadFieldTakesItsDefault) {
    struct Case {
        const char* json;
        std::optional<double> number;
        QString text;
        bool none;
    };
    const Case cases[] = {
        {R"({"text": 5})", std::nullopt, "", true},
        {R"({"number": 3.5, "text": "3.5 km", "none": false})", 3.5, "3.5 km", false},
        {R"({"number": 2, "text": "two", "none": "no"})", 2.0, "two", true},
        {R"({"number": null, "text": null, "none": null})", std::nullopt, "", true},
        {R"("not an object")", std::nullopt, "", true},
        {R"([1, 2])", std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        const Renderer::LookReading reading = Renderer::LookReading::decode(parsed(c.json));
        EXPECT_EQ(reading.number, c.number) << c.json;
        EXPECT_EQ(reading.text, c.text) << c.json;
        EXPECT_EQ(reading.none, c.none) << c.json;
    }
}

constexpr char kElement[] =
    R"({"selector": "#a", "depth": 0, "kind": "group", "label": "Group", "isContainer": true,
        "arrangement": "sideBySide", "action": null, "hidden": false, "x": 1, "y": 2, "width": 3, "height": 4})";

TEST(EditableElement, DecodesStrictly) {
    const Result<Renderer::EditableElement> element = Renderer::EditableElement::decode(parsed(kElement));
    ASSERT_TRUE(element) << element.error().message.toStdString();
    EXPECT_EQ(element->kind, Renderer::EditableElement::Kind::group);
    // The enum values are matched by their names in the JSON.
    EXPECT_EQ(element->arrangement, Renderer::EditableElement::Layout::sideBySide);
    // An absent parentSelector and a null action both read as no value, so the page may send
    // either form for an optional field.
    EXPECT_FALSE(element->parentSelector);
    EXPECT_FALSE(element->action);
    EXPECT_EQ(element->height, 4);

    const char* nullArrangement =
        R"({"selector": "p", "parentSelector": "#a", "depth": 1, "kind": "text", "label": "Hi",
            "isContainer": false, "arrangement": null, "hidden": true, "x": 0, "y": 0, "width": 1, "height": 1})";
    const Result<Renderer::EditableElement> text = Renderer::EditableElement::decode(parsed(nullArrangement));
    ASSERT_TRUE(text);
    // Null is a valid arrangement here, while an unknown name such as "row" fails below.
    EXPECT_FALSE(text->arrangement);
    EXPECT_EQ(text->parentSelector, QStringLiteral("#a"));

    // Each of these fails the element.
    const char* bad[] = {
        R"({"selector": "p", "depth": 0, "kind": "button", "label": "", "isContainer": false, "hidden": false, "x": 0, "y": 0, "width": 1, "height": 1})",
        R"({"selector": "p", "depth": 0, "kind": "text", "arrangement": "row", "label": "", "isContainer": false, "hidden": false, "x": 0, "y": 0, "width": 1, "height": 1})",
        R"({"selector": "p", "depth": 0.5, "kind": "text", "label": "", "isContainer": false, "hidden": false, "x": 0, "y": 0, "width": 1, "height": 1})",
        R"({"selector": "p", "depth": 0, "kind": "text", "label": "", "isContainer": false, "hidden": false, "x": 0, "y": 0, "width": 1})",
        R"({"selector": "p", "depth": 0, "kind": "text", "label": "", "isContainer": false, "hidden": "no", "x": 0, "y": 0, "width": 1, "height": 1})",
        R"({"selector": "p", "depth": 0, "kind": "text", "label": "", "isContainer": false, "hidden": false, "action": 4, "x": 0, "y": 0, "width": 1, "height": 1})",
    };
    // In order: an unknown kind, an unknown arrangement, a depth that is not whole, a missing
    // height, a string for a boolean, and a number for the action. An optional field may be left
    // out, but a wrong type in it still fails.
    for (const char* json : bad)
        EXPECT_FALSE(Renderer::EditableElement::decode(parsed(json))) << json;
}

// Unlike a reading, an element is all or nothing, and its failure carries up to the answer that
// holds it.
TEST(Found, OneBadElementFailsTheWholeAnswer) {
    const QByteArray good = QByteArray(R"({"elements": [)") + kElement + R"(], "layers": []})";
    const Result<Renderer::Found> found = Renderer::Found::decode(good);
    ASSERT_TRUE(found) << found.error().message.toStdString();
    EXPECT_EQ(found->elements.size(), 1);
    // Lists and readings may be missing, and that is kept apart from being empty. Elements and
    // layers are required, which is why "{}" fails below.
    EXPECT_FALSE(found->lists);
    EXPECT_FALSE(found->readings);

    // The first element is the good one from above, so decoding must fail as a whole and not
    // return what it had read before the bad one.
    const QByteArray oneBad = QByteArray(R"({"elements": [)") + kElement +
                              R"(, {"selector": "x", "kind": "blob"}], "layers": []})";
    EXPECT_FALSE(Renderer::Found::decode(oneBad));
    EXPECT_FALSE(Renderer::Found::decode("{}"));
    EXPECT_FALSE(Renderer::Found::decode("not json"));

    const QByteArray full = R"({"elements": [], "layers": [{"id": "L", "x": 0, "y": 0, "width": 10, "height": 3,
        "content": {"x": 1, "y": 1, "width": 2, "height": 2}, "font": 17, "mask": {"columns": 5, "rows": 2, "bits": "AAA="}}],
        "lists": [{"id": "list", "count": 3, "wanted": 3, "shown": 2, "rows": [{"x": 0, "y": 0, "width": 10, "height": 5}],
                   "parts": [{"id": "title", "row": 0, "x": 0, "y": 0, "width": 5, "height": 5}], "empty": null,
                   "natural": 24.5, "scale": null}],
        "readings": {"": {"battery.level": {"number": 80, "text": "80%", "none": false}, "bad": 7}}})";
    const Result<Renderer::Found> all = Renderer::Found::decode(full);
    ASSERT_TRUE(all) << all.error().message.toStdString();
    // Each size or presence check that guards an index or a dereference below is an ASSERT.
    ASSERT_EQ(all->layers.size(), 1);
    EXPECT_EQ(all->layers[0].font, 17);
    ASSERT_TRUE(all->layers[0].mask);
    EXPECT_EQ(all->layers[0].mask->columns, 5);
    ASSERT_TRUE(all->lists);
    EXPECT_EQ(all->lists->at(0).parts.at(0).id, "title");
    EXPECT_EQ(all->lists->at(0).natural, 24.5);
    // A null scale means no scale, while natural beside it keeps its number.
    EXPECT_FALSE(all->lists->at(0).scale);
    ASSERT_TRUE(all->readings);
    EXPECT_EQ(all->readings->value("").value("battery.level").number, 80);
    // A reading never fails its answer.
    EXPECT_TRUE(all->readings->value("").value("bad").none);

    // The part's id is a number where the list above has a string. The strictness reaches into
    // nested records: a part that does not decode takes its list and the whole answer with it.
    const QByteArray badPart = R"({"elements": [], "layers": [], "lists": [{"id": "list", "count": 0, "wanted": 0,
        "shown": 0, "rows": [], "parts": [{"id": 3, "row": 0, "x": 0, "y": 0, "width": 5, "height": 5}]}]})";
    EXPECT_FALSE(Renderer::Found::decode(badPart));
}

TEST(DrawRecords, EqualityOverAllFieldsNaNNeverEqual) {
    Renderer::LayerFrame a;
    a.id = "L";
    a.width = 10;
    Renderer::LayerFrame b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The font is optional, so a font of 0 is not the same as no font, and both equality and hash
    // must show it.
    b.font = 0.0;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    b = a;
    // Fields are compared as plain doubles, and NaN equals nothing, so a frame with a NaN is not
    // even equal to itself. Such a frame cannot be found again by equality, for instance as a key
    // in a hash.
    a.x = std::numeric_limits<double>::quiet_NaN();
    b.x = a.x;
    EXPECT_NE(a, b);
    EXPECT_FALSE(a == a);
}

// A cell covers 2 points each way. The counts are half the size rounded up and at least 1: 41
// points give 21 cells, 3 give 2, and a height of 0 still gives one row.
TEST(LayerFrame, MaskCells) {
    struct Case {
        double width, height;
        qint64 columns, rows;
    };
    for (const Case c : {Case{10, 3, 5, 2}, Case{3, 3, 2, 2}, Case{41, 20, 21, 10}, Case{0.5, 0, 1, 1}}) {
        EXPECT_EQ(layerMaskCells(c.width, c.height), std::make_pair(c.columns, c.rows)) << c.width << "x" << c.height;
    }
    // 10 cells in 2 bytes.
    EXPECT_EQ(maskBits(5, 2, {}).size(), 4);
}

// The box runs from x 10 to 20 and y 20 to 24, with its left and top edges inside and its right
// and bottom edges outside. The tolerance grows it on all sides, and with a mask a set cell must
// also lie within reach.
TEST(LayerFrame, HitTest) {
    Renderer::LayerFrame plain;
    plain.x = 10;
    plain.y = 20;
    plain.width = 10;
    plain.height = 4;

    // 5 × 2 cells of 2 × 2 points; only the right-most cell of the bottom row is set.
    Renderer::LayerFrame masked = plain;
    // Cell 9 is column 4 of row 1, which covers x 18 to 20 and y 22 to 24.
    masked.mask = Renderer::LayerFrame::Mask{5, 2, maskBits(5, 2, {9})};

    struct Case {
        const Renderer::LayerFrame* frame;
        QPointF point;
        double tolerance;
        bool hits;
    };
    // Traced for the mask: (19, 23) is 9 and 3 points into the box, so column 4, row 1, the set
    // cell. (15, 21) falls on column 2, row 0, which is clear, but with tolerance 4 it reaches x
    // 11 to 19 and y 17 to 25 and so touches the set cell. For the plain box, tolerance 4 moves
    // the right edge to 24, which is itself outside.
    const Case cases[] = {
        {&plain, {10, 20}, 0, true},        // left and top edges inside
        {&plain, {20, 22}, 0, false},       // right edge outside
        {&plain, {15, 24}, 0, false},       // bottom edge outside
        {&plain, {23, 22}, 4, true},        // 3 points outside, grown by 4
        {&plain, {24, 22}, 4, false},
        {&masked, {11, 21}, 0, false},      // inside the box, over clear cells only
        {&masked, {19, 23}, 0, true},       // the set cell
        {&masked, {22, 23}, 4, true},       // outside the box, the edge cell within reach
        {&masked, {15, 21}, 0, false},
        {&masked, {15, 21}, 4, true},       // the range reaches the set cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frame->contains(c.point, c.tolerance), c.hits) << c.point.x() << "," << c.point.y() << " t" << c.tolerance;

    // Masks that cannot be used count as none: every point in the box hits.
    const Renderer::LayerFrame::Mask unusable[] = {
        {5, 2, QString::fromLatin1(QByteArray(1, '\0').toBase64())},  // fewer bits than cells
        {5, 2, QStringLiteral("not base64!")},
        {0, 2, maskBits(5, 2, {})},
        {5, -1, maskBits(5, 2, {})},
        {qint64(1) << 32, qint64(1) << 32, maskBits(5, 2, {})},  // the cell count overflows to 0
        {qint64(1) << 62, 4, maskBits(5, 2, {})},
    };
    // The last mask overflows too: 2^62 × 4 is 2^64, which is 0 in 64 bits. A length check on the
    // product alone would accept it, so the counts need their own limit before they are
    // multiplied.
    for (const Renderer::LayerFrame::Mask& mask : unusable) {
        Renderer::LayerFrame frame = plain;
        frame.mask = mask;
        // The same point misses with the usable mask above, so a hit here shows that the mask was
        // set aside.
        EXPECT_TRUE(frame.contains({11, 21}, 0)) << mask.bits.toStdString();
    }
    // With no height the box is empty at tolerance 0, since its bottom edge is outside. Tolerance
    // 1 opens it to y 19 to 21 and the point hits, although its reach of x 10 to 12 is far from
    // the set cell's column, so the mask does not decide for a flat box.
    Renderer::LayerFrame flat = masked;
    flat.height = 0;
    EXPECT_FALSE(flat.contains({11, 20}, 0));
    EXPECT_TRUE(flat.contains({11, 20}, 1));
}

}  // namespace draw_records_test
