/*
 * Checks how a set of drawn rectangles is read back as an arrangement: a row, a column or an
 * overlap, with spacing, line-up and order. Each case lists plain rectangles; named gives them the
 * ids a, b, c by position, so the expected order shows both sorting and dropped entries. The
 * arrangement is compared as a whole, the ids separately.
 */
#include "widget/document/tree/arrangement_inference.h"

#include <gtest/gtest.h>

#include <limits>

namespace arrangement_inference_test {

using document::Arrange;
using document::Arrangement;
using document::Fill;
using document::inferArrangement;
using document::LineUp;

namespace {

struct Case {
    const char* name;
    QList<QRectF> rects;
    Arrange arrange;
    double spacing;
    LineUp lineUp;
    QStringList order;
};

// Ids are single letters counted up from a, so index 2 becomes c.
QList<std::pair<QString, QRectF>> named(const QList<QRectF>& rects) {
    QList<std::pair<QString, QRectF>> entries;
    for (qsizetype index = 0; index < rects.size(); ++index)
        entries.append({QString(QChar(char16_t(u'a' + index))), rects[index]});
    return entries;
}

}  // namespace

TEST(ArrangementInference, ReadsTheDrawing) {
    // Spacing is the mean gap, rounded: 10, 11 and 13 give 11.33, so 11, and it is held between 0
    // and 40. An overlap of 1.5 still passes as a row, 3 does not. With nothing to measure it is
    // 8.
    const Case cases[] = {
        {"a row, mean gap 11.33",
         {QRectF(0, 0, 20, 20), QRectF(30, 0, 20, 20), QRectF(61, 0, 20, 20), QRectF(94, 0, 20, 20)},
         Arrange::sideBySide, 11, LineUp::center, {"a", "b", "c", "d"}},
        {"gaps of 50 give 40", {QRectF(0, 0, 10, 10), QRectF(60, 0, 10, 10)}, Arrange::sideBySide, 40,
         LineUp::center, {"a", "b"}},
        {"order follows the drawing", {QRectF(60, 0, 10, 10), QRectF(0, 0, 10, 10)}, Arrange::sideBySide, 40,
         LineUp::center, {"b", "a"}},
        {"overlapping by 3 is no row", {QRectF(0, 0, 20, 20), QRectF(17, 0, 20, 20)}, Arrange::overlap, 0,
         LineUp::start, {"a", "b"}},
        {"overlapping by 1.5 is a row, spacing at least 0", {QRectF(0, 0, 20, 20), QRectF(18.5, 0, 20, 20)},
         Arrange::sideBySide, 0, LineUp::center, {"a", "b"}},
        {"one rectangle", {QRectF(0, 0, 20, 20)}, Arrange::sideBySide, 8, LineUp::center, {"a"}},
        {"all of zero size keep the given order", {QRectF(50, 0, 0, 0), QRectF(0, 0, 0, 0)}, Arrange::sideBySide, 8,
         LineUp::center, {"a", "b"}},
        {"diagonal, as far across as down", {QRectF(0, 0, 10, 10), QRectF(20, 20, 10, 10)}, Arrange::sideBySide, 10,
         LineUp::center, {"a", "b"}},
        {"diagonal, further down", {QRectF(15, 30, 10, 10), QRectF(0, 0, 10, 10)}, Arrange::stacked, 20,
         LineUp::center, {"b", "a"}},
        {"tops within 0.5, middles exact", {QRectF(0, 0, 10, 10), QRectF(20, 0.4, 10, 9.2)}, Arrange::sideBySide, 10,
         LineUp::center, {"a", "b"}},
        {"tops exact, bottoms spread 10", {QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 20)}, Arrange::sideBySide, 10,
         LineUp::start, {"a", "b"}},
        {"bottoms exact", {QRectF(0, 0, 10, 20), QRectF(20, 10, 10, 10)}, Arrange::sideBySide, 10, LineUp::end,
         {"a", "b"}},
        {"a column lines up across x", {QRectF(0, 0, 10, 10), QRectF(5, 14, 5, 10)}, Arrange::stacked, 4,
         LineUp::end, {"a", "b"}},
        {"crossing both ways keeps every id", {QRectF(0, 0, 20, 20), QRectF(10, 10, 20, 20), QRectF(5, 5, 0, 0)},
         Arrange::overlap, 0, LineUp::start, {"a", "b", "c"}},
        {"a zero-size entry leaves the order", {QRectF(0, 0, 10, 10), QRectF(5, 5, 0, 0), QRectF(20, 0, 10, 10)},
         Arrange::sideBySide, 10, LineUp::center, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inferred = inferArrangement(named(c.rects));
        // Filling from the start and an empty last field are expected in every case, whatever the
        // direction.
        EXPECT_EQ(inferred.arrangement, (Arrangement{c.arrange, c.spacing, Fill::start, c.lineUp, std::nullopt}));
        EXPECT_EQ(inferred.order, c.order);
    }
}

TEST(ArrangementInference, RectanglesThatAreNotNumbersCountAsNotDrawn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // b has a NaN left edge and drops out, so the gap is measured from a to c: 20 - 10 = 10.
    const auto inferred = inferArrangement(named({QRectF(0, 0, 10, 10), QRectF(nan, 0, 10, 10), QRectF(20, 0, 10, 10)}));
    EXPECT_EQ(inferred.arrangement, (Arrangement{Arrange::sideBySide, 10, Fill::start, LineUp::center, std::nullopt}));
    EXPECT_EQ(inferred.order, (QStringList{"a", "c"}));
}

}  // namespace arrangement_inference_test
