/*
 * Sizes and paints a dock button in two layouts: a column with the title under the circle, and a
 * row with title and value beside it. The fields are fixed at construction, and both the size hint
 * and the painting derive from them through the same small functions, so the two agree. Painting
 * runs from back to front: the row's card, the circle, the symbol, the text, and last the bubble
 * over the circle's corner.
 */
#include "widget/traykit/chrome/dock_tool.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr double columnSpacing = 4;
// Room above the column form's icon for the bubble, which overhangs the circle by 3 points.
constexpr double bubbleOverhangTop = 3;
constexpr double bubbleShiftX = 4;
constexpr double bubbleShiftY = 3;
constexpr double rowMinimumHeight = 42;
constexpr double rowLeading = 5;
constexpr double rowTrailing = 8;
constexpr double rowSpacing = 10;
const QChar softHyphen(0x00AD);

QColor titleColor(EditorTheme theme) { return theme.ink(); }
QColor secondaryColor(EditorTheme theme) { return theme.secondaryInk(); }

QFont bubbleDigitsFont() { return withTabularDigits(systemFont(10, QFont::ExtraBold)); }

}  // namespace

DockTool::DockTool(Fields fields, EditorTheme theme, std::function<void()> action, QWidget* parent)
    : PressButton(theme, parent), fields_(std::move(fields)) {
    setObjectName(fields_.id);
    setAction(std::move(action));
    // `primary` is not announced as selected, although its circle is filled like that of `on`.
    const bool selected = fields_.style == Style::on || fields_.style == Style::lit;
    setAccessibility(this, accessible(fields_.title,
                                      selected ? AccessibilityTrait::button | AccessibilityTrait::selected
                                               : AccessibilityTraits(AccessibilityTrait::button),
                                      QString(), fields_.value.value_or(QString())));
    // A row keeps its hinted height, while a column takes its hint as a preference; both stretch
    // in width.
    setSizePolicy(QSizePolicy::Expanding, fields_.row ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

double DockTool::circleDiameter() const {
    if (fields_.row) return 34;
    return fields_.tight ? 38 : 44;
}

double DockTool::titlePoints() const {
    if (fields_.tight) return 9.5;
    if (fields_.compact) return 10;
    return textStylePoints(TextStyle::caption2);
}

int DockTool::titleLineLimit() const {
    // A space or soft hyphen is where the text can wrap. Without one a second line would stay
    // empty, so the title is shrunk on a single line instead.
    return fields_.title.contains(QLatin1Char(' ')) || fields_.title.contains(softHyphen) ? 2 : 1;
}

QRectF DockTool::iconRect() const {
    const double d = circleDiameter();
    // Centred in the height: in a row 42 high, the circle of 34 starts at y = 4.
    if (fields_.row) return QRectF(rowLeading, (height() - d) / 2, d, d);
    return QRectF((width() - d) / 2, bubbleOverhangTop, d, d);
}

QString DockTool::bubbleText() const { return fields_.badge ? QString::number(*fields_.badge) : QString(); }

QSizeF DockTool::bubbleSize() const {
    // A badge wins over a mark when both are set.
    if (fields_.badge) {
        const double text = QFontMetricsF(bubbleDigitsFont()).horizontalAdvance(bubbleText());
        // Never narrower than it is high, so a short number gets a circle. Text wider than 8
        // stretches it: 13 of text gives a width of 21.
        return QSizeF(std::max(16.0, text + 8), 16);
    }
    if (fields_.mark) return QSizeF(16, 16);
    return {};
}

QRectF DockTool::bubbleRect() const {
    const QSizeF size = bubbleSize();
    if (size.isEmpty()) return {};
    const QRectF icon = iconRect();
    // The right edge stays 4 beyond the circle, so a wider bubble grows to the left. In a column
    // 60 wide with a circle of 44, the icon spans x = 8 to 52, and a bubble 16 wide covers 40 to
    // 56 from y = 0.
    return QRectF(icon.right() + bubbleShiftX - size.width(), icon.top() - bubbleShiftY, size.width(), size.height());
}

QSize DockTool::sizeHint() const {
    if (fields_.row) {
        const QFontMetricsF title(textStyleFont(TextStyle::subheadline, QFont::DemiBold));
        const QFontMetricsF value(textStyleFont(TextStyle::caption2, QFont::Medium));
        const double text = std::max(title.horizontalAdvance(fields_.title),
                                     fields_.value ? value.horizontalAdvance(*fields_.value) : 0.0);
        // With 60 of text the width is 5 + 34 + 10 + 60 + 8 = 117.
        const double width = rowLeading + circleDiameter() + rowSpacing + text + rowTrailing;
        return QSize(int(std::ceil(width)), int(rowMinimumHeight));
    }
    const QFontMetricsF title(systemFont(titlePoints(), QFont::DemiBold));
    // A tight tool with a two-line title and a line height of 12 needs 3 + 38 + 4 + 24 = 69.
    const double height = bubbleOverhangTop + circleDiameter() + columnSpacing + title.height() * titleLineLimit();
    // The bubble's overhang is reserved on both sides, because the circle is centred. The title's
    // width is left out, so a long title wraps or shrinks rather than widening the tool.
    return QSize(int(std::ceil(circleDiameter() + 2 * bubbleShiftX)), int(std::ceil(height)));
}

void DockTool::paintFace(QPainter& painter) {
    const EditorTheme t = theme();
    const QRectF bounds(rect());
    const bool filled = fields_.style == Style::on || fields_.style == Style::primary;
    if (fields_.row) {
        const QPainterPath card = roundedPath(bounds, 22);
        if (fields_.style == Style::on) {
            painter.fillPath(card, EditorTheme::accentWash());
            const QColor border = EditorTheme::accentPinkAt(0.4);
            strokeInside(painter, bounds, 22, 1, border);
        } else {
            painter.fillPath(card, t.card());
            strokeInside(painter, bounds, 22, 0.5, t.hairline());
        }
    }
    // The icon: the style's circle and the symbol.
    const QRectF icon = iconRect();
    const QPainterPath circle = capsulePath(icon);
    if (filled) {
        const QColor glow = EditorTheme::accentPinkAt(0.6);
        // The glow is painted before the fill, so that the circle lies on top of it.
        paintShadow(painter, circle, glow, 7, QPointF(0, 3));
        painter.fillPath(circle, EditorTheme::accentGradient());
    } else if (fields_.style == Style::lit) {
        painter.fillPath(circle, t.dark ? QColor(255, 255, 255, 56) : QColor(Qt::white));
        const QColor border = EditorTheme::accentPinkAt(0.8);
        strokeInside(painter, icon, -1, 1.5, border);
    } else {
        painter.fillPath(circle, t.dark ? QColor(255, 255, 255, 23) : QColor(0, 0, 0, 13));
    }
    const double symbolPoints = fields_.row || fields_.tight ? 16 : 18;
    paintSymbol(painter, fields_.symbol, u"semibold", symbolPoints, icon.center(),
                filled ? QColor(Qt::white) : titleColor(t));

    if (fields_.row) {
        const double x = icon.right() + rowSpacing;
        // The width is held at zero when the tool is narrower than its icon and margins, so no
        // negative rectangle reaches the text drawing.
        const QRectF column(x, 0, std::max(0.0, bounds.width() - x - rowTrailing), bounds.height());
        const QFont titleFont = textStyleFont(TextStyle::subheadline, QFont::DemiBold);
        const QFont valueFont = textStyleFont(TextStyle::caption2, QFont::Medium);
        const double titleHeight = QFontMetricsF(titleFont).height();
        const double valueHeight = fields_.value ? QFontMetricsF(valueFont).height() : 0;
        // Title and value are centred as one block: heights of 16 and 12 in a row of 42 start at
        // 21 - 14 = 7. Without a value its height is 0, which centres the title alone.
        const double top = column.center().y() - (titleHeight + valueHeight) / 2;
        painter.setPen(titleColor(t));
        drawFittedLine(painter, QRectF(column.left(), top, column.width(), titleHeight), fields_.title, titleFont, 0.75,
                       Qt::AlignLeft | Qt::AlignVCenter);
        if (fields_.value) {
            painter.setPen(secondaryColor(t));
            drawFittedLine(painter, QRectF(column.left(), top + titleHeight, column.width(), valueHeight), *fields_.value,
                           valueFont, 0.75, Qt::AlignLeft | Qt::AlignVCenter);
        }
    } else {
        // The title under the icon: two lines where it can break, shrinking to 60 % to fit.
        const QFont font = systemFont(titlePoints(), QFont::DemiBold);
        painter.setPen(fields_.style == Style::on ? titleColor(t) : secondaryColor(t));
        const QRectF area(0, icon.bottom() + columnSpacing, bounds.width(), bounds.height() - icon.bottom() - columnSpacing);
        if (titleLineLimit() == 1) {
            drawFittedLine(painter, QRectF(area.left(), area.top(), area.width(), QFontMetricsF(font).height()),
                           fields_.title, font, 0.6, Qt::AlignHCenter | Qt::AlignTop);
        } else {
            QString text = fields_.title;
            painter.save();
            QFont fitted = font;
            const double lineHeight = QFontMetricsF(font).height();
            // Measured from the full-size font, so the box stays the same while the type shrinks
            // to fit it.
            const QRectF box(area.left(), area.top(), area.width(), lineHeight * 2);
            // Goes down in steps of 5 % and stops at the first size whose wrapped text fits. When
            // none fits, the smallest size tried stays in `fitted` and is drawn as it is.
            for (double scale = 1; scale >= 0.6; scale -= 0.05) {
                // Converts units of 1/96 inch to the font's points of 1/72 inch: a title size of
                // 10 at full scale gives 7.5.
                fitted.setPointSizeF(titlePoints() * scale * 72.0 / 96.0);
                const QRectF need = QFontMetricsF(fitted).boundingRect(box, Qt::AlignHCenter | Qt::TextWordWrap, text);
                // The width is tested too, because a word too long to wrap shows up as extra
                // width. The slack of 0.5 keeps small rounding differences from forcing a smaller
                // size.
                if (need.height() <= box.height() + 0.5 && need.width() <= box.width() + 0.5) break;
            }
            painter.setFont(fitted);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
            painter.restore();
        }
    }

    // The corner bubble.
    const QRectF bubble = bubbleRect();
    if (bubble.isEmpty()) return;
    const QPainterPath capsule = capsulePath(bubble);
    // The circle of `on` already carries the accent gradient, so its bubble is green instead of
    // the accent stripe.
    if (fields_.style == Style::on)
        painter.fillPath(capsule, QColor(0x30, 0xD1, 0x58));
    else
        painter.fillPath(capsule, EditorTheme::accentStripe());
    strokeInside(painter, bubble, -1, 1.5, t.dark ? QColor(0, 0, 0, 102) : QColor(Qt::white));
    if (fields_.badge) {
        painter.setPen(Qt::white);
        painter.setFont(bubbleDigitsFont());
        painter.drawText(bubble, Qt::AlignCenter | Qt::TextSingleLine, bubbleText());
    } else if (fields_.mark) {
        paintSymbol(painter, *fields_.mark, u"black", 8, bubble.center(), Qt::white);
    }
}

}  // namespace traykit
