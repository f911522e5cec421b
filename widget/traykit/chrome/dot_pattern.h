// The dotted backdrop of the canvas and the library: dots 2 points across on a 14-point grid
// starting at (7, 7), drawn in one pass. Decorative.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace traykit {

class DotPattern final : public QWidget {
    Q_OBJECT
public:
    explicit DotPattern(const QColor& color, QWidget* parent = nullptr);

    // Centres of the dots in a space: x and y = 7, 21, 35, … strictly inside.
    static QList<QPointF> dotCentres(QSizeF size);
    static void paint(QPainter& painter, QSizeF size, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

}  // namespace traykit
