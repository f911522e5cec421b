/*
 * Fills a widget with a regular grid of small dots, as decoration that lets mouse events through
 * and is hidden from accessibility. The centres are worked out from the size at each paint, so a
 * resize leaves no stored grid to update.
 */
#include "widget/traykit/chrome/dot_pattern.h"

#include "widget/traykit/style/accessibility.h"

#include <QPainter>
#include <QPainterPath>

namespace traykit {

namespace {

constexpr double firstCentre = 7;
constexpr double step = 14;
constexpr double dotRadius = 1;

}  // namespace

DotPattern::DotPattern(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibility(this, accessibilityHidden());
}

QList<QPointF> DotPattern::dotCentres(QSizeF size) {
    QList<QPointF> centres;
    // A centre on the far edge is left out: a size of 35 × 20 gives x = 7 and 21 with y = 7, so
    // two dots.
    for (double y = firstCentre; y < size.height(); y += step)
        for (double x = firstCentre; x < size.width(); x += step) centres << QPointF(x, y);
    return centres;
}

void DotPattern::paint(QPainter& painter, QSizeF size, const QColor& color) {
    // Every dot in one path, filled once (non-zero winding).
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    for (const QPointF& centre : dotCentres(size)) dots.addEllipse(centre, dotRadius, dotRadius);
    // The painter comes from the caller, so its render hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dots, color);
    painter.restore();
}

void DotPattern::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), color_);
}

}  // namespace traykit
