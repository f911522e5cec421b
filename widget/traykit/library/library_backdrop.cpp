/*
 * Paints the library's two backgrounds in layers, a flat colour first and then gradients that fade
 * out to transparent. Both widgets ask for the current colours inside paintEvent and keep none, so
 * a plain repaint is enough to follow an appearance change. The backdrop is a child of the screen
 * it watches: it filters the screen's events for resizes and sizes itself to match. The stage
 * instead holds its content in a padded layout and paints underneath it.
 */
#include "widget/traykit/library/library_backdrop.h"

#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shapes.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace traykit {

namespace {

QColor clearOf(QColor color) {
    color.setAlpha(0);
    return color;
}

// A radial gradient from `inner` at the start radius to `outer` at the end radius.
QRadialGradient radial(QPointF centre, double startRadius, double endRadius, const QColor& inner, const QColor& outer) {
    // The start radius becomes a fraction of the end radius, so the end must be above 0: the
    // vignette's 80 and 320 put the second stop at 0.25.
    QRadialGradient gradient(centre, endRadius);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(startRadius / endRadius, inner);
    gradient.setColorAt(1, outer);
    return gradient;
}

}  // namespace

LibraryBackdrop::LibraryBackdrop(QWidget* screen) : QWidget(screen) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibility(this, accessibilityHidden());
    setGeometry(screen->rect());
    // Sinks below the children the screen already has; those added later stack above it anyway.
    lower();
    screen->installEventFilter(this);
    repaintOnAppearanceChange(this);
}

bool LibraryBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LibraryBackdrop::paintEvent(QPaintEvent*) {
    const LibraryColors colors = currentLibraryColors();
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(bounds, colors.backdropBase);
    // The width is the gradients' end radius, and radial divides by it.
    if (bounds.width() <= 0) return;
    const double reach = bounds.width();
    painter.fillRect(bounds, radial(bounds.topRight(), 0, reach, colors.violetGlow, clearOf(colors.violetGlow)));
    painter.fillRect(bounds, radial(bounds.bottomLeft(), 0, reach, colors.pinkGlow, clearOf(colors.pinkGlow)));
}

LibraryPreviewStage::LibraryPreviewStage(double minHeight, QWidget* content, QWidget* parent)
    : QWidget(parent), minHeight_(minHeight), content_(content) {
    auto* layout = new QVBoxLayout(this);
    const int inset = int(padding);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(content, 0, Qt::AlignCenter);
    setMinimumHeight(int(std::ceil(minHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    repaintOnAppearanceChange(this);
}

void LibraryPreviewStage::paintEvent(QPaintEvent*) {
    const LibraryColors colors = currentLibraryColors();
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fills below are square, so the clip gives them the rounded corners.
    painter.setClipPath(roundedPath(bounds, cornerRadius));
    painter.fillRect(bounds, colors.stageBase);
    painter.fillPath(stageDotPath(bounds.size()), colors.stageDots);
    painter.fillRect(bounds, radial(bounds.center(), vignetteStart, vignetteEnd, clearOf(colors.vignetteOuter),
                                    colors.vignetteOuter));
    painter.setClipping(false);
    strokeInside(painter, bounds, cornerRadius, 0.5, colors.hairline);
}

}  // namespace traykit
