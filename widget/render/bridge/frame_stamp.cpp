#include "widget/render/bridge/frame_stamp.h"

#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>

namespace frame_stamp {

namespace {

constexpr std::uint32_t codeMask = (1u << codeBits) - 1;
// A channel reads as off up to this value and as on from 255 minus it; in between it is no cell.
constexpr int channelMargin = 80;

int cellBits(std::uint32_t code, int cell) { return int((code >> (3 * (cellCount - 1 - cell))) & 7u); }

QString cellColour(int bits) {
    const auto level = [](bool on) { return on ? QStringLiteral("ff") : QStringLiteral("00"); };
    return QLatin1Char('#') + level(bits & 4) + level(bits & 2) + level(bits & 1);
}

std::optional<int> channelBit(int value) {
    if (value <= channelMargin)
        return 0;
    if (value >= 255 - channelMargin)
        return 1;
    return std::nullopt;
}

}  // namespace

QRect Layout::area(QSize picture, Corner corner) const {
    const QSize size = strip();
    if (corner == Corner::topLeft)
        return QRect(QPoint(0, 0), size);
    return QRect(QPoint(picture.width() - size.width(), picture.height() - size.height()), size);
}

QRect Layout::patch(QSize picture, Corner corner) const {
    const QSize size = strip() + QSize(patchMargin, patchMargin);
    const QRect whole(QPoint(0, 0), picture);
    if (corner == Corner::topLeft)
        return QRect(QPoint(0, 0), size).intersected(whole);
    return QRect(QPoint(picture.width() - size.width(), picture.height() - size.height()), size).intersected(whole);
}

std::optional<Layout> layoutFor(QSize picture) {
    // A picture lower than a cell gets the cells in one row.
    const int columns = picture.height() < cellPixels
                            ? cellCount
                            : std::clamp((picture.width() - patchMargin) / cellPixels, 1, cellCount);
    const QSize cell(std::clamp(picture.width(), 1, cellPixels), std::clamp(picture.height(), 1, cellPixels));
    const Layout layout{columns, (cellCount + columns - 1) / columns, cell};
    const QSize patch = layout.strip() + QSize(patchMargin, patchMargin);
    const bool fits = picture.width() >= layout.strip().width() && picture.height() >= layout.strip().height();
    const bool apart = picture.width() >= 2 * patch.width() || picture.height() >= 2 * patch.height();
    if (!fits || !apart)
        return std::nullopt;
    return layout;
}

std::uint32_t nextCode(std::uint32_t code) {
    for (;;) {
        code = (code + 1) & codeMask;
        bool plain = true;
        for (int cell = 1; cell < cellCount; ++cell)
            plain = plain && cellBits(code, cell) == cellBits(code, 0);
        if (!plain)
            return code;
    }
}

std::optional<std::uint32_t> readCode(const QImage& grab, const Layout& layout, Corner corner) {
    const QRect area = layout.area(grab.size(), corner);
    if (!QRect(QPoint(0, 0), grab.size()).contains(area))
        return std::nullopt;
    std::uint32_t code = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        const int x = area.left() + (cell % layout.columns) * layout.cell.width() + layout.cell.width() / 2;
        const int y = area.top() + (cell / layout.columns) * layout.cell.height() + layout.cell.height() / 2;
        const QRgb pixel = grab.pixel(x, y);
        if (qAlpha(pixel) < 255 - channelMargin / 8)
            return std::nullopt;
        const auto red = channelBit(qRed(pixel));
        const auto green = channelBit(qGreen(pixel));
        const auto blue = channelBit(qBlue(pixel));
        if (!red || !green || !blue)
            return std::nullopt;
        code = (code << 3) | std::uint32_t(*red << 2 | *green << 1 | *blue);
    }
    return code;
}

QStringList placeNames() {
    return {QStringLiteral("stages"), QStringLiteral("cellWidth"), QStringLiteral("cellHeight"), QStringLiteral("columns")};
}

QJsonArray placeArguments(const Layout& layout, const QList<std::pair<Corner, std::uint32_t>>& stages, double scale) {
    QJsonArray placed;
    for (const auto& [corner, code] : stages) {
        QJsonArray colours;
        for (int cell = 0; cell < cellCount; ++cell)
            colours.append(cellColour(cellBits(code, cell)));
        placed.append(QJsonObject{
            {QStringLiteral("corner"), corner == Corner::topLeft ? QStringLiteral("topLeft") : QStringLiteral("bottomRight")},
            {QStringLiteral("colours"), colours}});
    }
    return QJsonArray{placed, layout.cell.width() / scale, layout.cell.height() / scale, layout.columns};
}

// The strip is an element of its own after the body, with its cells in a closed shadow root, so
// that the page's style sheets and scripts do not reach them; it is fixed to the view, so the
// page's layout and scrolling stay as they are. A newer placement cancels the stages an older
// one still has to go.
QString placeBody() {
    return QStringLiteral(R"JS(
let stamp = window.__veFrameStamp;
if (!stamp) {
  const host = document.createElement('ve-frame-stamp');
  stamp = window.__veFrameStamp = { host, root: host.attachShadow({ mode: 'closed' }), placing: 0 };
}
const placing = ++stamp.placing;
const important = (text) => text.replace(/;/g, ' !important;');
const show = ({ corner, colours }) => {
  const rows = Math.ceil(colours.length / columns);
  const place = corner === 'topLeft' ? 'left:0;top:0;' : 'right:0;bottom:0;';
  stamp.host.setAttribute('style', important('all:initial;display:block;position:fixed;z-index:2147483647;' +
    'pointer-events:none;overflow:hidden;opacity:1;' + place + 'width:' + columns * cellWidth + 'px;height:' +
    rows * cellHeight + 'px;'));
  stamp.root.replaceChildren(...colours.map((colour, index) => {
    const part = document.createElement('div');
    part.setAttribute('style', 'position:absolute;margin:0;left:' + (index % columns) * cellWidth + 'px;top:' +
      Math.floor(index / columns) * cellHeight + 'px;width:' + cellWidth + 'px;height:' + cellHeight +
      'px;background:' + colour + ';');
    return part;
  }));
  if (stamp.host.parentNode !== document.documentElement) document.documentElement.appendChild(stamp.host);
};
// Each stage stays two animation frames: the view may show only every other frame of the page.
const next = (index) => {
  if (placing !== stamp.placing || index >= stages.length) return;
  show(stages[index]);
  requestAnimationFrame(() => requestAnimationFrame(() => next(index + 1)));
};
next(0);
return true;
)JS");
}

// A wait ends after two animation frames, or when the strip is removed, whichever comes first.
QString frameBody() {
    return QStringLiteral(R"JS(
const waits = window.__veFrameWaits || (window.__veFrameWaits = new Set());
await new Promise((resolve) => {
  const done = () => { waits.delete(done); resolve(); };
  waits.add(done);
  requestAnimationFrame(() => requestAnimationFrame(done));
});
return true;
)JS");
}

// Ends the frame waits still running too, so that every script of the strip has answered once
// this one has.
QString removeBody() {
    return QStringLiteral(R"JS(
const stamp = window.__veFrameStamp;
if (stamp) { ++stamp.placing; stamp.host.remove(); }
for (const done of [...(window.__veFrameWaits || [])]) done();
return true;
)JS");
}

QImage composite(QImage picture, const QImage& patch, const Layout& layout, Corner corner) {
    const QPoint at = layout.patch(picture.size(), corner).topLeft();
    // Pixel coordinates: the painter would otherwise work in points of the picture's scale.
    const qreal ratio = picture.devicePixelRatio();
    picture.setDevicePixelRatio(1);
    QImage piece = patch;
    piece.setDevicePixelRatio(1);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at, piece);
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace frame_stamp
