/*
 * Paints a short text in capitals on a glowing accent capsule sized to fit it. The width is
 * measured once, at construction, with the same font that paintEvent draws with, so the two must
 * stay in step.
 */
#include "widget/traykit/controls/new_badge.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QGradient>
#include <QPainter>

#include <cmath>

namespace traykit {

namespace {

QFont badgeFont() {
    QFont font = systemFont(10, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

}  // namespace

NewBadge::NewBadge(const QString& text, QWidget* parent) : QWidget(parent), shown_(text.toUpper()) {
    // Relies on shown_ being set in the initialiser list, since the hint measures that text.
    setFixedSize(sizeHint());
    setAccessibility(this, accessible(QStringLiteral("New")));
}

QSize NewBadge::sizeHint() const {
    // The 14 points are the 7-point insets that paintEvent leaves on either side. A text 24.3 wide
    // gives 38.3, rounded up to 39.
    return QSize(int(std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(shown_) + 14)), 18);
}

void NewBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = capsulePath(QRectF(rect()));
    const QColor glow = EditorTheme::accentPinkAt(0.6);
    paintShadow(painter, capsule, glow, 4, QPointF(0, 2));
    painter.fillPath(capsule, EditorTheme::accentStripe());
    painter.setPen(Qt::white);
    painter.setFont(badgeFont());
    painter.drawText(QRectF(rect()).adjusted(7, 0, -7, 0), Qt::AlignCenter | Qt::TextSingleLine, shown_);
}

}  // namespace traykit
