/*
 * Draws two small capsule badges whose size comes from their text. In each, sizeHint adds paddings
 * to the font's measurements and paintEvent takes the same paddings off the widget's bounds, so
 * both must keep using the same constants and font. The status badge looks its colour up again at
 * every paint and is repainted when the appearance changes. The beta badge chooses between its two
 * looks by a flag set at construction.
 */
#include "widget/traykit/library/library_badges.h"

#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace traykit {

namespace {

constexpr double statusSide = 8;
constexpr double statusTopBottom = 5;
constexpr double statusDot = 5;
constexpr double statusGap = 5;
constexpr double betaSide = 7;
constexpr double betaTopBottom = 3;

QFont statusFont() { return textStyleFont(TextStyle::caption2, QFont::DemiBold); }
QFont betaFont() { return textStyleFont(TextStyle::caption2, QFont::Bold); }

QSize ceilSize(double width, double height) { return QSize(int(std::ceil(width)), int(std::ceil(height))); }

}  // namespace

LibraryStatusBadge::LibraryStatusBadge(const QString& text, bool warning, QWidget* parent)
    : QWidget(parent), text_(text), warning_(warning) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibility(this, accessible(text));
    repaintOnAppearanceChange(this);
}

QColor LibraryStatusBadge::statusColor(bool warning, bool dark) {
    const LibraryColors colors = LibraryColors::forScheme(dark);
    return warning ? colors.statusWarning : colors.statusGood;
}

// Text 40 wide and 13 high gives 16 + 5 + 5 + 40 = 66 by 10 + 13 = 23. Rounding up keeps
// fractional text from being cut.
QSize LibraryStatusBadge::sizeHint() const {
    const QFontMetricsF metrics(statusFont());
    return ceilSize(2 * statusSide + statusDot + statusGap + metrics.horizontalAdvance(text_),
                    2 * statusTopBottom + std::max(statusDot, metrics.height()));
}

void LibraryStatusBadge::paintEvent(QPaintEvent*) {
    const QColor color = statusColor(warning_, libraryDark());
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(bounds), withOpacityOf(color, 0.1));
    const QRectF inner = bounds.adjusted(statusSide, statusTopBottom, -statusSide, -statusTopBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Centres the dot on the height: in a badge 23 high the inner area runs from 5 to 18, its
    // centre is 11.5 and the dot starts at 9.
    painter.drawEllipse(QRectF(inner.left(), inner.center().y() - statusDot / 2, statusDot, statusDot));
    painter.setPen(color);
    painter.setFont(statusFont());
    const QRectF textArea = inner.adjusted(statusDot + statusGap, 0, 0, 0);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

BetaBadge::BetaBadge(bool onAccent, QWidget* parent) : QWidget(parent), onAccent_(onAccent) {
    // Measured once, here; the hint depends on the font and the shown text, not on the accent
    // flag.
    setFixedSize(sizeHint());
    setAccessibility(this, accessible(tr("Beta")));
}

QString BetaBadge::shownText() const { return tr("BETA"); }

QSize BetaBadge::sizeHint() const {
    const QFontMetricsF metrics(betaFont());
    // Text 24 wide and 13 high gives 14 + 24 = 38 by 6 + 13 = 19.
    return ceilSize(2 * betaSide + metrics.horizontalAdvance(shownText()), 2 * betaTopBottom + metrics.height());
}

void BetaBadge::paintEvent(QPaintEvent*) {
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& pink = EditorTheme::accentPink();
    painter.fillPath(capsulePath(bounds), onAccent_ ? withOpacityOf(Qt::white, 0.22) : withOpacityOf(pink, 0.14));
    painter.setPen(onAccent_ ? QColor(Qt::white) : pink);
    painter.setFont(betaFont());
    painter.drawText(bounds.adjusted(betaSide, betaTopBottom, -betaSide, -betaTopBottom),
                     Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

}  // namespace traykit
