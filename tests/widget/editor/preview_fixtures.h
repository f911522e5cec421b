// Previews stored into a headless editor for the hit-testing and readings tests: frames of
// layers, list rows and page elements as the page reports them, and masks from set cells.
#pragma once

#include "widget/render/bridge/draw_records.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace preview_fixtures {

using Renderer = HTMLWidgetRenderer;

// A preview of the canvas size with the frames and page elements given.
inline Renderer::Preview drawnAt(QSizeF points, QList<Renderer::LayerFrame> frames = {},
                                 QList<Renderer::EditableElement> elements = {}) {
    Renderer::Preview preview;
    preview.points = points;
    preview.layerFrames = std::move(frames);
    preview.elements = std::move(elements);
    return preview;
}

inline Renderer::LayerFrame layerFrame(const QString& id, double x, double y, double width, double height,
                                       std::optional<Renderer::LayerFrame::Mask> mask = std::nullopt) {
    Renderer::LayerFrame frame;
    frame.id = id;
    frame.x = x;
    frame.y = y;
    frame.width = width;
    frame.height = height;
    frame.mask = std::move(mask);
    return frame;
}

// A mask of columns × rows cells with only the given cells (row by row) set.
inline Renderer::LayerFrame::Mask maskWith(qint64 columns, qint64 rows, const QList<qint64>& set) {
    QByteArray bytes((columns * rows + 7) / 8, '\0');
    for (const qint64 cell : set)
        bytes[cell / 8] = char(quint8(bytes[cell / 8]) | (1 << (cell % 8)));
    return {columns, rows, QString::fromLatin1(bytes.toBase64())};
}

inline Renderer::ListFrame::Part listPart(const QString& id, qint64 row, double x, double y, double width,
                                          double height) {
    return {id, row, x, y, width, height};
}

// A list's frame with its drawn row boxes (all shown) and its parts.
inline Renderer::ListFrame listFrameOf(const QString& id, QList<Renderer::ListFrame::Box> rows,
                                       QList<Renderer::ListFrame::Part> parts = {}) {
    Renderer::ListFrame frame;
    frame.id = id;
    frame.shown = rows.size();
    frame.rows = std::move(rows);
    frame.parts = std::move(parts);
    return frame;
}

inline Renderer::EditableElement pageElement(const QString& selector, qint64 depth, double x, double y,
                                             double width, double height,
                                             std::optional<QString> parent = std::nullopt) {
    Renderer::EditableElement element;
    element.selector = selector;
    element.parentSelector = std::move(parent);
    element.depth = depth;
    element.x = x;
    element.y = y;
    element.width = width;
    element.height = height;
    return element;
}

}  // namespace preview_fixtures
