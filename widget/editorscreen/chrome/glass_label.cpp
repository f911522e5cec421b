/*
 * Sizes and draws a small label on a glass shape. sizeHint adds up the padding, the optional
 * spinner, the optional symbol and the text, and paintEvent lays the same pieces from left to
 * right with a running x, so a change to a side or gap has to reach both. The setters store a
 * value and ask for a repaint, and for a new layout where the size depends on it.
 */
#include "widget/editorscreen/chrome/glass_label.h"

#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/tray_glass.h"

#include <QFontMetricsF>
#include <QPainter>

namespace editorscreen {

namespace {

constexpr double kSymbolGap = 6;
constexpr double kSpinnerSide = 16;
constexpr double kSpinnerGap = 8;

}  // namespace

GlassLabel::GlassLabel(const QString& id, QString symbol, QString text, Look look, bool dark, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), text_(std::move(text)), look_(std::move(look)), dark_(dark) {
    setObjectName(id);
    setAccessibleName(text_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void GlassLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    // The hint follows the text, so the layout must ask again; setDark changes colours alone and
    // needs no more than the repaint.
    updateGeometry();
    update();
}

void GlassLabel::setDark(bool dark) {
    dark_ = dark;
    update();
}

QSize GlassLabel::sizeHint() const {
    const QFontMetricsF metrics(look_.font);
    // This is the width of the unwrapped text, even when the look allows several lines.
    double width = 2 * look_.padX + metrics.horizontalAdvance(text_);
    if (!symbol_.isEmpty())
        width += metrics.height() + kSymbolGap;
    if (look_.spinner)
        width += kSpinnerSide + kSpinnerGap;
    const double height = std::max(look_.minHeight, 2 * look_.padY + metrics.height() * look_.lines);
    // Rounded up so the text never loses a fraction of a pixel: 80.2 becomes 81.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void GlassLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape =
        look_.radius < 0 ? traykit::capsulePath(bounds) : traykit::roundedPath(bounds, look_.radius);
    traykit::paintTrayGlass(painter, shape, dark_, look_.shadow);
    const traykit::EditorTheme theme{dark_};
    const QFontMetricsF metrics(look_.font);
    double x = look_.padX;
    const double centreY = bounds.center().y();
    if (look_.spinner) {
        painter.setPen(QPen(theme.secondaryInk(), 2, Qt::SolidLine, Qt::RoundCap));
        // Angles count in sixteenths of a degree: from twelve o'clock, three quarters of a turn
        // clockwise, leaving the upper left open.
        painter.drawArc(QRectF(x, centreY - kSpinnerSide / 2, kSpinnerSide, kSpinnerSide), 90 * 16, -270 * 16);
        x += kSpinnerSide + kSpinnerGap;
    }
    if (!symbol_.isEmpty()) {
        const double side = metrics.height();
        traykit::paintSymbol(painter, symbol_, u"medium", side * 0.8, {x + side / 2, centreY}, theme.ink());
        x += side + kSymbolGap;
    }
    painter.setPen(theme.ink());
    const QRectF textRect(x, look_.padY, bounds.width() - x - look_.padX, bounds.height() - 2 * look_.padY);
    if (look_.lines > 1) {
        painter.setFont(look_.font);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text_);
        return;
    }
    // Shrinking comes first; the ellipsis is then measured in the fitted font.
    const QFont font = traykit::fittedFont(look_.font, text_, textRect.width(), look_.minimumScale);
    painter.setFont(font);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(text_, Qt::ElideRight, textRect.width()));
}

}  // namespace editorscreen
