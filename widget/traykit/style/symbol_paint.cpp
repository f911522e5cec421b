/*
 * Draws symbol pictures centred on a point, rendered at the painter's pixel ratio so that they
 * stay sharp on dense screens. An empty picture draws nothing. The one-colour version leaves
 * colouring to the renderer; the brush version colours the picture itself.
 */
#include "widget/traykit/style/symbol_paint.h"

#include "platform/symbols/symbol_pictures.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace traykit {

namespace {

double ratioOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QRectF squareAt(QPointF centre, double points) {
    return QRectF(centre.x() - points / 2, centre.y() - points / 2, points, points);
}

}  // namespace

void paintSymbol(QPainter& painter, QStringView name, QStringView weight, double points, QPointF centre,
                 const QColor& color) {
    const QImage picture = symbols::render(name, weight, 0, points, ratioOf(painter), color);
    if (picture.isNull()) return;
    painter.drawImage(squareAt(centre, points), picture);
}

void paintSymbolFilled(QPainter& painter, QStringView name, QStringView weight, double points, QPointF centre,
                       const QBrush& brush) {
    const double ratio = ratioOf(painter);
    // Black is only a placeholder: the step below replaces the colour and keeps the alpha.
    QImage picture = symbols::render(name, weight, 0, points, ratio, Qt::black);
    if (picture.isNull()) return;
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // Keep the brush where the symbol is.
        QPainter mask(&picture);
        // SourceIn multiplies the brush by the picture's alpha, so soft edges stay soft. This
        // painter ends with its block, before the picture is drawn.
        mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mask.fillRect(QRectF(QPointF(0, 0), QSizeF(points, points)), brush);
    }
    painter.drawImage(squareAt(centre, points), picture);
}

}  // namespace traykit
