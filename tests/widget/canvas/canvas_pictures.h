// Where the canvas tests put their pictures, and the canvas painted with its child widgets.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace canvas_pictures {

// <build>/test-pictures/canvas, made when missing.
inline QString picturesDir() {
    const QString dir = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/canvas");
    QDir().mkpath(dir);
    return dir;
}

// The canvas with its child widgets at 2 pixels a point, over the editor's backdrop.
inline QImage paintedCanvas(QWidget& view) {
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x10, 0x10, 0x14));
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

}  // namespace canvas_pictures
