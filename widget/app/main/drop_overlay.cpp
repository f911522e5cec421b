/*
 * Draws the drop hint at an opacity driven by a single animation. setShown starts a fade, each
 * animation step stores the opacity and asks for a repaint, and the end of a fade-out hides the
 * widget. Painting goes from back to front: wash, dashed border, capsule, symbol and text.
 */
#include "widget/app/main/drop_overlay.h"

#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace mainview {

namespace {

constexpr double labelPaddingX = 22;
constexpr double labelPaddingY = 12;
constexpr double labelSpacing = 6;

}  // namespace

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent), fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hidden explicitly, so that showing the parent does not bring the overlay up with it.
    hide();
    fade_->setDuration(fadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        // A fade-in ends here too, with opacity 1, and must leave the widget visible.
        if (opacity_ <= 0) hide();
    });
}

// Each fade starts from the current opacity, so a reversal does not jump: leaving at 0.4 fades
// from 0.4 to 0, over the full duration. Showing happens before the fade, hiding only after it.
void DropOverlay::setShown(bool shown) {
    fade_->stop();
    if (shown) {
        raise();
        show();
    }
    fade_->setStartValue(opacity_);
    fade_->setEndValue(shown ? 1.0 : 0.0);
    fade_->start();
}

void DropOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QPainterPath shape = traykit::roundedPath(area, cornerRadius);
    painter.fillPath(shape, traykit::EditorTheme::accentPinkAt(washOpacity));

    // The border inside the shape: a stroke twice as wide, clipped to it; dashes in pen widths.
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    // Only the color stops are borrowed; the direction runs from this area's top left to its
    // bottom right.
    gradient.setStops(traykit::EditorTheme::accentGradient().stops());
    QPen pen(QBrush(gradient), borderWidth * 2);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dividing by the pen's width of 6 keeps the lengths in points: 10 / 6 is about 1.67 pen
    // widths, drawn as 10.
    pen.setDashPattern({dashOn / (borderWidth * 2), dashOff / (borderWidth * 2)});
    pen.setDashOffset(0);
    painter.save();
    painter.setClipPath(shape);
    painter.strokePath(shape, pen);
    painter.restore();

    const traykit::EditorTheme theme{traykit::libraryDark()};
    const QFont font = traykit::textStyleFont(traykit::TextStyle::title3, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double symbolPoints = traykit::textStylePoints(traykit::TextStyle::title3);
    const QString text = QString::fromLatin1(label);
    const double textWidth = metrics.horizontalAdvance(text);
    const QSizeF size(labelPaddingX * 2 + symbolPoints + labelSpacing + textWidth,
                      labelPaddingY * 2 + std::max(metrics.height(), symbolPoints));
    // Centered in the inset area. For a 20-point symbol its center lies 32 from the capsule's left
    // edge and the text starts at 48.
    const QRectF capsule(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    traykit::paintTrayGlass(painter, traykit::capsulePath(capsule), theme.dark, false);
    traykit::paintSymbol(painter, QString::fromLatin1(labelSymbol), u"semibold", symbolPoints,
                         {capsule.left() + labelPaddingX + symbolPoints / 2, capsule.center().y()}, theme.ink());
    painter.setFont(font);
    painter.setPen(theme.ink());
    // One unit wider than measured, as drawText clips to its rectangle.
    painter.drawText(QRectF(capsule.left() + labelPaddingX + symbolPoints + labelSpacing, capsule.top(), textWidth + 1,
                            capsule.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace mainview
