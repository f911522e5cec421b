// The frame stamp that proves a grabbed picture shows the page as it is now: the page paints a
// small opaque strip of coloured cells holding a counter in one corner of the view, the host
// reads the counter back from the grabbed pixels. The strip lies inside the picture, over the
// page, without touching the page's layout; the snapshot takes two grabs with the strip in
// opposite corners and puts each corner back from the grab that has it clean.
#pragma once

#include <QJsonArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

class QImage;

namespace frame_stamp {

enum class Corner { topLeft, bottomRight };

// Six cells of three bits (one per colour channel): an 18-bit code.
constexpr int cellCount = 6;
constexpr int codeBits = 3 * cellCount;
// Cells are squares of whole device pixels, wide enough that their middles are clear of any
// rounding at their edges.
constexpr int cellPixels = 5;
// What the host puts back around a strip, so that pixels it may have touched go too.
constexpr int patchMargin = 2;

struct Layout {
    int columns = 0;
    int rows = 0;
    // A cell's device pixels: cellPixels, or the whole side of a thinner picture (the strip then
    // spans it, so the cell's edges there are the picture's).
    QSize cell{cellPixels, cellPixels};

    QSize strip() const { return {columns * cell.width(), rows * cell.height()}; }
    // Where the strip lies in a picture of that size.
    QRect area(QSize picture, Corner corner) const;
    // The strip with the margin on its inner sides, inside the picture.
    QRect patch(QSize picture, Corner corner) const;
};

// The cells in as many rows as a picture of that many device pixels needs; none when the two
// corners' patches would overlap (a picture under 5 pixels both wide and high).
std::optional<Layout> layoutFor(QSize picture);

// The code after `code`, wrapping; never one whose cells all have one colour, which a plain
// area of the page could show.
std::uint32_t nextCode(std::uint32_t code);

// The code the strip in that corner of the grab (or of its patch there) shows; none when the
// pixels there are not a strip (any cell middle not opaque or a channel between the two levels).
std::optional<std::uint32_t> readCode(const QImage& grab, const Layout& layout, Corner corner);

// The body of the isolated-world script that puts the strip in the first stage's corner with its
// code and each further stage's two animation frames after the one before: its names and its
// arguments at the scale (device pixels per CSS pixel).
QStringList placeNames();
QJsonArray placeArguments(const Layout& layout, const QList<std::pair<Corner, std::uint32_t>>& stages, double scale);
QString placeBody();
// Waits two animation frames: by then the frame drawn after the first one has been handed on.
QString frameBody();
// Takes the strip out of the page and ends the frame waits still running.
QString removeBody();

// The picture with its strip's patch in that corner replaced by `patch`, the same pixels of a
// picture that has them clean.
QImage composite(QImage picture, const QImage& patch, const Layout& layout, Corner corner);

}  // namespace frame_stamp
