/*
 * Works out which positions a widget of a given size can take on a Home Screen page and the pixel
 * rectangle of each. `spots` is the base: `nearestSpot` picks from its list, `slotFrame` snaps to
 * that pick before measuring, and `spotTitle` and `slotText` describe its entries. Each of these
 * takes a phone path with fixed positions or, when `pad` is set, a path computed from the pad's
 * cell counts and steps. They only read the grid's fields, so a grid has to be filled first, as
 * `current` does for a phone.
 */
#include "widget/renderstore/home_screen_grid.h"

#include "platform/foundation/numbers.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/display_size.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

double rounded(double value) { return roundHalfAway(value); }

// The cells a widget covers on a pad, plus the distance between neighbouring starting columns,
// which can be smaller than the width covered.
struct Span {
    int rows;
    int columnStep;
    int columns;
};

std::optional<Span> padSpan(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small:
        return Span{1, 1, 1};
    case HTMLWidgetSize::medium:
        return Span{1, 2, 2};
    case HTMLWidgetSize::large:
        return Span{2, 2, 2};
    case HTMLWidgetSize::extraLarge:
        return Span{2, 2, 4};
    case HTMLWidgetSize::extraLargePortrait:
        return std::nullopt;
    }
    // Reached only for a value outside the enumerators, since the switch returns for each named
    // size.
    return std::nullopt;
}

// The word for a value among the sorted distinct values of the spots.
QString placeWord(const QList<int>& values, int asked, const char* const (&twoWords)[2],
                  const char* const (&threeWords)[3], const char* fallback) {
    // A value that is not in the list gives -1, so it skips the word tables and ends at the
    // numbered fallback. With columns 0 and 1, asking for 1 gives "right" and asking for 5 gives
    // "column 6".
    const qsizetype index = values.indexOf(asked);
    // With a single possible value the word would tell nothing, so it is left empty and
    // `spotTitle` drops that axis.
    if (values.size() == 1 && index == 0) return {};
    if (values.size() == 2 && index >= 0) return QString::fromLatin1(twoWords[index]);
    if (values.size() == 3 && index >= 0) return QString::fromLatin1(threeWords[index]);
    return QString::fromLatin1(fallback) + QLatin1Char(' ') + QString::number(asked + 1);
}

// Cuts the fraction off toward zero, so 12.9 gives "12" and -3.7 gives "-3"; a number the
// conversion refuses is written as "0".
QString wholeText(double value) {
    const auto whole = int64FromDouble(std::trunc(value));
    return QString::number(whole.value_or(0));
}

}  // namespace

// The two numbers are joined without a separator, so the text reads back through `parse` only
// while both are from 0 to 9.
QString HomeScreenSpot::id() const { return QString::number(row) + QString::number(column); }

std::optional<HomeScreenSpot> HomeScreenSpot::parse(const QString& text) {
    if (text.size() != 2) return std::nullopt;
    const QChar first = text[0];
    const QChar second = text[1];
    // Comparing with the plain digits keeps out other Unicode digits, so the subtraction below
    // stays within 0 to 9. Whether the spot exists on a grid is not checked here.
    if (first < u'0' || first > u'9' || second < u'0' || second > u'9') return std::nullopt;
    return HomeScreenSpot{first.unicode() - u'0', second.unicode() - u'0'};
}

size_t qHash(const HomeScreenSpot& spot, size_t seed) { return qHashMulti(seed, spot.row, spot.column); }

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid until the program ends.
const std::map<QString, std::pair<double, double>>& HomeScreenGrid::knownScreens() {
    static const std::map<QString, std::pair<double, double>> screens{
        {QStringLiteral("1320x2868"), {440, 282}}, {QStringLiteral("1290x2796"), {430, 252}},
        {QStringLiteral("1284x2778"), {428, 216}}, {QStringLiteral("1260x2736"), {420, 288}},
        {QStringLiteral("1242x2688"), {414, 198}}, {QStringLiteral("1206x2622"), {402, 270}},
        {QStringLiteral("1179x2556"), {393, 240}}, {QStringLiteral("1170x2532"), {390, 201}},
        {QStringLiteral("1125x2436"), {375, 183}}, {QStringLiteral("1080x2340"), {375, 194}},
        {QStringLiteral("828x1792"), {414, 140}},  {QStringLiteral("750x1334"), {375, 60}}};
    return screens;
}

HomeScreenGrid HomeScreenGrid::current() {
    const DeviceMetrics metrics = DeviceMetrics::current();
    HomeScreenGrid grid;
    grid.screen = metrics.pixels;
    // The widths alone decide the scale: 1206 pixels over 402 points gives 3.
    grid.scale = metrics.pixels.width() / metrics.size.width();
    // Only sizes a phone grid has spots for are filled in; `slotFrame` reads a missing size as 0 ×
    // 0.
    for (const HTMLWidgetSize size : {HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
                                      HTMLWidgetSize::extraLargePortrait})
        grid.sizes[size] = displaySize(size);
    // Pixel sizes come from point size × scale; rounding to whole pixels keeps float noise out of the key.
    const QString key = QStringLiteral("%1x%2")
                            .arg(int64FromDouble(rounded(metrics.pixels.width())).value_or(0))
                            .arg(int64FromDouble(rounded(metrics.pixels.height())).value_or(0));
    // A table entry counts only if the point width matches too, because the same pixels can be
    // shown at another scale. Otherwise the top grows with the screen height in the proportion of
    // the 1206x2622 entry: a height of 2400 gives 2400 × 270 ÷ 2622, rounded to 247.
    const auto known = knownScreens().find(key);
    if (known != knownScreens().end() && known->second.first == metrics.size.width())
        grid.top = known->second.second;
    else
        grid.top = rounded(metrics.pixels.height() * 270.0 / 2622.0);
    return grid;
}

// The last entry is the largest size that `spots` can place on this kind of grid; the size left
// out has no spots there.
QList<HTMLWidgetSize> HomeScreenGrid::offeredSizes() const {
    return {HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
            pad ? HTMLWidgetSize::extraLarge : HTMLWidgetSize::extraLargePortrait};
}

QList<HomeScreenSpot> HomeScreenGrid::spots(HTMLWidgetSize size) const {
    // A phone page is three rows of two small widgets. A large one covers two rows and may start
    // at row 0 or 1, so its two spots overlap.
    if (!pad) {
        switch (size) {
        case HTMLWidgetSize::small:
            return {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
        case HTMLWidgetSize::medium:
            return {{0, 0}, {1, 0}, {2, 0}};
        case HTMLWidgetSize::large:
            return {{0, 0}, {1, 0}};
        case HTMLWidgetSize::extraLarge:
            return {};
        case HTMLWidgetSize::extraLargePortrait:
            return {{0, 0}};
        }
        return {};
    }
    const auto span = padSpan(size);
    if (!span) return {};
    QList<HomeScreenSpot> found;
    // The upper bounds keep the whole widget on the page, and a pad too small for the span yields
    // an empty list. On 5 rows and 4 columns a large widget starts at rows 0 and 2 and columns 0
    // and 2, four spots in all. An extra large one moves by 2 columns while covering 4, so with 6
    // columns it starts at 0 or 2.
    for (int row = 0; row <= pad->rows - span->rows; row += span->rows) {
        for (int column = 0; column <= pad->columns - span->columns; column += span->columnStep)
            found.append({row, column});
    }
    return found;
}

HomeScreenSpot HomeScreenGrid::nearestSpot(int row, int column, HTMLWidgetSize size) const {
    const QList<HomeScreenSpot> candidates = spots(size);
    // Without candidates the asked position comes back unchanged, so callers can't take the result
    // as proof that the spot exists.
    if (candidates.isEmpty()) return {row, column};
    // Rows and columns apart are added up, in 64 bits so that extreme `int` arguments don't
    // overflow.
    const auto distance = [&](const HomeScreenSpot& spot) {
        return std::abs(qint64(spot.row) - row) + std::abs(qint64(spot.column) - column);
    };
    HomeScreenSpot best = candidates.first();
    for (const HomeScreenSpot& spot : candidates) {
        // The strict comparison keeps the earlier spot on a tie: between rows 0 and 2, asking for
        // row 1 gives row 0.
        if (distance(spot) < distance(best)) best = spot;
    }
    return best;
}

QRectF HomeScreenGrid::slotFrame(HTMLWidgetSize size, int row, int column) const {
    const HomeScreenSpot spot = nearestSpot(row, column, size);
    if (!pad) {
        const auto points = [&](HTMLWidgetSize which) {
            const auto found = sizes.find(which);
            return found == sizes.end() ? QSizeF(0, 0) : found->second;
        };
        const QSizeF own = points(size);
        const QSizeF small = points(HTMLWidgetSize::small);
        const QSizeF medium = points(HTMLWidgetSize::medium);
        const QSizeF large = points(HTMLWidgetSize::large);
        // Each length is rounded on its own before positions are added up, so widgets of different
        // sizes share the same whole-pixel edges.
        const double width = rounded(own.width() * scale);
        const double height = rounded(own.height() * scale);
        // Centres a medium widget on the screen; its left edge is the left edge of the other sizes
        // as well. For 402 points across, a medium width of 338 and scale 3, this is 32 points or
        // 96 pixels.
        const double left = rounded(scale * ((screen.width() / scale - medium.width()) * 0.5));
        // The right column lines up with the right edge of a medium widget. With left 96, medium
        // 1014 and small 474 pixels, x is 636, and both end at 1110.
        const double x =
            spot.column == 0 ? left : left + rounded(medium.width() * scale) - rounded(small.width() * scale);
        // A large widget is two small ones plus the gap between them, so large minus small is the
        // distance from one row to the next: 1062 - 474 = 588.
        const double y = top + spot.row * (rounded(large.height() * scale) - rounded(small.height() * scale));
        return {x, y, width, height};
    }
    double height = pad->small;
    double width = pad->small;
    int rowSpan = 1;
    int columnSpan = 1;
    switch (size) {
    case HTMLWidgetSize::small:
        break;
    case HTMLWidgetSize::medium:
        width = pad->wide;
        columnSpan = 2;
        break;
    case HTMLWidgetSize::large:
        height = width = pad->wide;
        rowSpan = columnSpan = 2;
        break;
    // The portrait size has no spots on a pad, so here its position is the asked one, not snapped.
    case HTMLWidgetSize::extraLarge:
    case HTMLWidgetSize::extraLargePortrait:
        height = pad->wide;
        width = pad->widest;
        rowSpan = 2;
        columnSpan = 4;
        break;
    }
    const int lastColumn = spot.column + columnSpan - 1;
    const int lastRow = spot.row + rowSpan - 1;
    const double x0 = rounded(pad->left + pad->columnStep * spot.column);
    // The box runs from the left edge of the first covered cell to the right edge of the last, and
    // the widget is centred in it. With left 100, step 200 and small 150, a medium widget at
    // column 0 has a box of 300 + 150 - 100 = 350; a `wide` of 340 then puts x at 105.
    const double boxWidth = rounded(pad->left + pad->columnStep * lastColumn) + pad->small - x0;
    const double y0 = rounded(pad->top + pad->rowStep * spot.row);
    const double boxHeight = rounded(pad->top + pad->rowStep * lastRow) + pad->small - y0;
    return {rounded(x0 + (boxWidth - width) * 0.5), rounded(y0 + (boxHeight - height) * 0.5), width, height};
}

QString HomeScreenGrid::spotTitle(int row, int column, HTMLWidgetSize size) const {
    QList<int> rows;
    QList<int> columns;
    for (const HomeScreenSpot& spot : spots(size)) {
        if (!rows.contains(spot.row)) rows.append(spot.row);
        if (!columns.contains(spot.column)) columns.append(spot.column);
    }
    // `placeWord` uses the index in the list to pick a word, so the values must be ascending.
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
    static const char* const rowTwo[2] = {"Top", "Bottom"};
    static const char* const rowThree[3] = {"Top", "Middle", "Bottom"};
    static const char* const columnTwo[2] = {"left", "right"};
    static const char* const columnThree[3] = {"left", "middle", "right"};
    const QString rowWord = placeWord(rows, row, rowTwo, rowThree, "row");
    const QString columnWord = placeWord(columns, column, columnTwo, columnThree, "column");
    if (!rowWord.isEmpty() && !columnWord.isEmpty()) {
        // Numbered words need a comma to stay readable: "Top left", but "row 4, left".
        const bool numbered = rowWord.startsWith(QLatin1String("row")) || columnWord.startsWith(QLatin1String("column"));
        return rowWord + (numbered ? QStringLiteral(", ") : QStringLiteral(" ")) + columnWord;
    }
    if (!rowWord.isEmpty()) return rowWord;
    // Column words are lower case because they normally follow a row word; standing alone, "left"
    // becomes "Left".
    if (!columnWord.isEmpty()) return columnWord.left(1).toUpper() + columnWord.mid(1);
    return QStringLiteral("Whole page");
}

QString HomeScreenGrid::slotText(HTMLWidgetSize size) const {
    QStringList parts;
    for (const HomeScreenSpot& spot : spots(size)) {
        // The spot comes from the list itself, so `slotFrame` snaps it to itself and the id
        // matches the frame.
        const QRectF frame = slotFrame(size, spot.row, spot.column);
        parts << spot.id() + QLatin1Char(':') + wholeText(frame.x()) + QLatin1Char(',') + wholeText(frame.y()) +
                     QLatin1Char(',') + wholeText(frame.width()) + QLatin1Char(',') + wholeText(frame.height());
    }
    return parts.join(QLatin1Char(';'));
}

size_t qHash(const HomeScreenGrid::Pad& pad, size_t seed) {
    return qHashMulti(seed, pad.columns, pad.rows, pad.small, pad.left, pad.top, pad.columnStep, pad.rowStep,
                      pad.wide, pad.widest);
}

// Covers the same fields as the defaulted equality, so equal grids hash alike; a new field belongs
// in both hashes where it applies.
size_t qHash(const HomeScreenGrid& grid, size_t seed) {
    seed = qHashMulti(seed, grid.screen.width(), grid.screen.height(), grid.scale, grid.top, grid.drawn,
                      grid.pad.has_value());
    // The map iterates in key order, so the chained seed doesn't depend on the order of insertion.
    for (const auto& [size, points] : grid.sizes) seed = qHashMulti(seed, rawValue(size), points.width(), points.height());
    if (grid.pad) seed = qHash(*grid.pad, seed);
    return seed;
}
