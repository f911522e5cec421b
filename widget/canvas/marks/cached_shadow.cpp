/*
 * Renders a shape's shadow into an image once, then draws that image wherever the shape stands. A
 * miss on the key builds the picture, hands it to the one cache shared by all callers and draws it
 * in the same call. Position and offset stay out of the key because they only matter at the final
 * draw.
 */
#include "widget/canvas/marks/cached_shadow.h"

#include "widget/traykit/style/shadows.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace canvas {

namespace {

struct ShadowPicture {
    QImage image;
    // Where the picture's corner lies from the shape's bounds' corner.
    QPointF corner;
};

QCache<QString, ShadowPicture>& cache() {
    static QCache<QString, ShadowPicture> pictures(32 * 1024 * 1024);
    return pictures;
}

}  // namespace

void paintCachedShadow(QPainter& painter, const QString& form, const QPainterPath& shape, const QColor& color,
                       double radius, QPointF offset) {
    if (color.alpha() == 0 || shape.isEmpty()) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = shape.boundingRect();
    // Besides the size, only `form` stands for the outline, so different outlines of equal size
    // need different forms or they would share a picture.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5|%6")
                            .arg(form)
                            .arg(bounds.width(), 0, 'f', 2)
                            .arg(bounds.height(), 0, 'f', 2)
                            .arg(radius)
                            .arg(color.rgba())
                            .arg(ratio);
    ShadowPicture* picture = cache().object(key);
    if (!picture) {
        // Room for the blur on each side: radius 3 gives 7, so a 9-point dot gets a 23-point
        // picture, 46 pixels at ratio 2.
        const double margin = std::ceil(radius * 2 + 1);
        auto made = std::make_unique<ShadowPicture>();
        const QSizeF size(bounds.width() + 2 * margin, bounds.height() + 2 * margin);
        made->image = QImage(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                             QImage::Format_ARGB32_Premultiplied);
        if (made->image.isNull()) return;
        made->image.setDevicePixelRatio(ratio);
        made->image.fill(Qt::transparent);
        made->corner = QPointF(-margin, -margin);
        {
            QPainter p(&made->image);
            p.translate(margin, margin);
            traykit::paintShadow(p, shape.translated(-bounds.topLeft()), color, radius);
        }
        picture = made.get();
        const qsizetype cost = made->image.sizeInBytes();
        // The cache owns the picture from here. One that costs more than the whole limit is
        // deleted by insert(), which returns false, so `picture` must not be drawn then.
        if (!cache().insert(key, made.release(), cost)) return;
    }
    painter.drawImage(bounds.topLeft() + picture->corner + offset, picture->image);
}

}  // namespace canvas
