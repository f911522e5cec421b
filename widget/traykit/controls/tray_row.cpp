/*
 * Measures and paints the rows of a tray. One geometry function turns the content, a width and the
 * size of the trailing accessory into rectangles and a height; the height queries, the paint
 * events and the placing of a child accessory call it afresh, so measuring and drawing follow the
 * same rules and no geometry is cached. A shared paint function then draws the card, symbol, title
 * and subtitle from those rectangles. The switch row and the button row paint their accessory
 * themselves in the space kept for it, while the plain row puts a child widget there.
 */
#include "widget/traykit/controls/tray_row.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/system_colors.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr double leftSpace = 12;
constexpr double rightSpace = 8;
constexpr double verticalSpace = 8;
constexpr double itemSpacing = 10;
constexpr double symbolFrame = 24;
// Content up to 32 high leaves a row at this height, since 32 + 2 * 8 = 48; taller content makes
// the row grow.
constexpr double minimumHeight = 48;
constexpr double lineGap = 1;
constexpr int subtitleLines = 2;

QFont titleFont() { return textStyleFont(TextStyle::subheadline, QFont::DemiBold); }
QFont subtitleFont() { return textStyleFont(TextStyle::caption); }

// At most two lines of the subtitle at a width; the second ends in an ellipsis when cut.
QStringList subtitleLinesAt(const QString& text, double width) {
    QStringList lines;
    // With no width the row is measured as if it had no subtitle, so neither the lines nor the gap
    // above them add height.
    if (width <= 0) return lines;
    const QFontMetricsF metrics(subtitleFont());
    QTextLayout layout(text, subtitleFont());
    QTextOption option;
    // A word wider than the whole line is broken inside, so that it cannot run past the column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < subtitleLines; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so a short subtitle gives one line and not
        // two.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        // The last allowed line is cut again from its start to the end of the whole text, not just
        // its own part, so that the ellipsis shows when more follows. If line two covers
        // characters 25 to 49 of 60, then 50 < 60 and everything from 25 on is elided to the
        // width.
        if (i == subtitleLines - 1 && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        // A line broken at a space can carry that space at its end, which trimming removes.
        lines << part.trimmed();
    }
    layout.endLayout();
    return lines;
}

struct RowGeometry {
    QRectF symbol;
    QRectF column;
    QRectF accessory;
    QStringList subtitle;
    double height = minimumHeight;
};

// Works from both edges inwards and gives the text what is left. At width 280 with a symbol and a
// 38 by 22 accessory, the column starts at 12 + 24 + 10 = 46 and ends at 280 - 8 - 38 - 10 = 224,
// so it is 178 wide. The rectangles are relative to a row whose top left is 0, 0.
RowGeometry rowGeometry(const RowContent& content, double width, QSizeF accessory) {
    RowGeometry g;
    double x = leftSpace;
    if (content.symbol) x += symbolFrame + itemSpacing;
    double right = width - rightSpace;
    // A default QSizeF is -1 by -1 and counts as empty, which is how callers say there is no
    // accessory. Its negative height also does no harm in the maximum below.
    if (!accessory.isEmpty()) right -= accessory.width() + itemSpacing;
    // In a row too narrow for its symbol and accessory the column shrinks to nothing instead of
    // getting a negative width.
    const double columnWidth = std::max(0.0, right - x);
    if (content.subtitle) g.subtitle = subtitleLinesAt(*content.subtitle, columnWidth);
    const double titleHeight = QFontMetricsF(titleFont()).height();
    const double subtitleHeight = QFontMetricsF(subtitleFont()).height() * double(g.subtitle.size());
    const double columnHeight = titleHeight + (g.subtitle.isEmpty() ? 0 : lineGap + subtitleHeight);
    const double inner = std::max({columnHeight, accessory.height(), QFontMetricsF(textStyleFont(TextStyle::body)).height()});
    // Rounded up to a whole number, so the int conversions in the heightForWidth methods cut
    // nothing off.
    g.height = std::max(minimumHeight, std::ceil(inner + 2 * verticalSpace));
    const double middle = g.height / 2;
    g.column = QRectF(x, middle - columnHeight / 2, columnWidth, columnHeight);
    if (content.symbol) g.symbol = QRectF(leftSpace, middle - symbolFrame / 2, symbolFrame, symbolFrame);
    if (!accessory.isEmpty())
        g.accessory = QRectF(width - rightSpace - accessory.width(), middle - accessory.height() / 2, accessory.width(),
                             accessory.height());
    return g;
}

// `live` changes only the card's fill and border, `destructive` only the colour of the symbol and
// title, so the two can be combined. The geometry must come from the same content and width,
// because the subtitle is drawn from the lines already broken there.
void paintRow(QPainter& painter, const QRectF& bounds, const RowContent& content, bool live, bool destructive,
              EditorTheme theme, const RowGeometry& g) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = roundedPath(bounds, 18);
    if (live) {
        painter.fillPath(card, EditorTheme::accentWash());
        const QColor border = EditorTheme::accentPinkAt(0.35);
        strokeInside(painter, bounds, 18, 1, border);
    } else {
        painter.fillPath(card, theme.card());
        strokeInside(painter, bounds, 18, 0.5, theme.hairline());
    }
    const QColor red = SystemColors::color(SystemColor::red, theme.dark);
    if (content.symbol) {
        // Red for a destructive row wins over the content's own tint; the secondary ink is used
        // only when neither applies.
        const QColor tint = destructive ? red : content.symbolTint.value_or(theme.secondaryInk());
        paintSymbol(painter, *content.symbol, u"semibold", textStylePoints(TextStyle::body),
                    g.symbol.translated(bounds.topLeft()).center(), tint);
    }
    const QRectF column = g.column.translated(bounds.topLeft());
    const double titleHeight = QFontMetricsF(titleFont()).height();
    painter.setPen(destructive ? red : theme.ink());
    drawFittedLine(painter, QRectF(column.left(), column.top(), column.width(), titleHeight), content.title,
                   titleFont(), 1, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(theme.secondaryInk());
    painter.setFont(subtitleFont());
    const double lineHeight = QFontMetricsF(subtitleFont()).height();
    // The title takes one line from the top of the column and the subtitle lines follow after the
    // gap, the same sum that gave the column its height.
    double y = column.top() + titleHeight + lineGap;
    for (const QString& line : g.subtitle) {
        painter.drawText(QRectF(column.left(), y, column.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// The knob keeps 2 units from the track on the top, the bottom and the side it rests on. In a 38
// by 22 track it is 18 across and starts at 2 when off and at 38 - 2 - 18 = 18 when on.
void paintSwitch(QPainter& painter, const QRectF& rect, bool on, EditorTheme theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(rect), on ? EditorTheme::accentPink() : (theme.dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 28)));
    const double knob = rect.height() - 4;
    const QRectF knobRect(on ? rect.right() - 2 - knob : rect.left() + 2, rect.top() + 2, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    painter.restore();
}

constexpr double chevronSpace = 4;

// The width holds the glyph plus 4 units, which paintFace leaves free on the right of the chevron.
QSizeF chevronSize() {
    const double points = textStylePoints(TextStyle::footnote);
    return QSizeF(points + chevronSpace, points);
}

}  // namespace

QSizeF traySwitchSize() { return QSizeF(38, 22); }

TrayRow::TrayRow(RowContent content, bool live, bool destructive, QWidget* accessory, EditorTheme theme, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), live_(live), destructive_(destructive), accessory_(accessory),
      theme_(theme) {
    // As a child the accessory moves with the row and is deleted with it.
    if (accessory_) accessory_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The height is measured for the same 280 that is offered as the width, so both halves of the hint
// belong together.
QSize TrayRow::sizeHint() const { return QSize(280, heightForWidth(280)); }

int TrayRow::heightForWidth(int width) const {
    return int(rowGeometry(content_, width, accessory_ ? QSizeF(accessory_->sizeHint()) : QSizeF()).height);
}

void TrayRow::resizeEvent(QResizeEvent*) {
    if (!accessory_) return;
    const RowGeometry g = rowGeometry(content_, width(), QSizeF(accessory_->sizeHint()));
    accessory_->setGeometry(g.accessory.translated(0, (height() - g.height) / 2).toRect());
}

void TrayRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    RowGeometry g = rowGeometry(content_, width(), accessory_ ? QSizeF(accessory_->sizeHint()) : QSizeF());
    paintRow(painter, QRectF(rect()), content_, live_, destructive_, theme_, g);
}

TraySwitchRow::TraySwitchRow(RowContent content, bool isOn, const QString& id, std::function<void(bool)> set,
                             EditorTheme theme, QWidget* parent)
    : QAbstractButton(parent), content_(std::move(content)), isOn_(isOn), set_(std::move(set)), theme_(theme) {
    setObjectName(id);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The whole row is the hit area; a tap asks for the opposite of what is shown.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (set_) {
            // The copy keeps the function alive while it runs, even if the call deletes this row
            // and `set_` with it.
            const auto callback = set_;
            // The row does not flip itself. A tap while off calls back with true, and the switch
            // goes on showing off until setOn(true) arrives.
            callback(!isOn_);
        }
    });
    updateAccessibility();
}

void TraySwitchRow::setOn(bool on) {
    // A caller may pass the same value back at no cost: no feedback, no repaint. Nothing here
    // calls `set_`, so answering the callback with setOn cannot loop.
    if (on == isOn_) return;
    isOn_ = on;
    Haptics::play(HapticFeedback::selection);
    updateAccessibility();
    update();
}

// The state is handed over as "1" or "0", so this has to run after each change of `isOn_`, as the
// constructor and setOn do.
void TraySwitchRow::updateAccessibility() {
    setAccessibility(this, accessible(content_.title, AccessibilityTrait::toggle, content_.subtitle.value_or(QString()),
                                      isOn_ ? QStringLiteral("1") : QStringLiteral("0")));
}

QSize TraySwitchRow::sizeHint() const { return QSize(280, heightForWidth(280)); }

int TraySwitchRow::heightForWidth(int width) const {
    return int(rowGeometry(content_, width, traySwitchSize()).height);
}

void TraySwitchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The size passed here must be the one heightForWidth uses, or the switch would be drawn in a
    // place the height was not measured for.
    const RowGeometry g = rowGeometry(content_, width(), traySwitchSize());
    paintRow(painter, QRectF(rect()), content_, false, false, theme_, g);
    paintSwitch(painter, g.accessory, isOn_, theme_);
}

TrayButtonRow::TrayButtonRow(RowContent content, bool chevron, bool destructive, const QString& id,
                             std::function<void()> action, EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), content_(std::move(content)), chevron_(chevron), destructive_(destructive) {
    setObjectName(id);
    setAction(std::move(action));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibility(this, accessible(content_.title, AccessibilityTrait::button, content_.subtitle.value_or(QString())));
}

QSize TrayButtonRow::sizeHint() const { return QSize(280, heightForWidth(280)); }

int TrayButtonRow::heightForWidth(int width) const {
    return int(rowGeometry(content_, width, chevron_ ? chevronSize() : QSizeF()).height);
}

void TrayButtonRow::paintFace(QPainter& painter) {
    const RowGeometry g = rowGeometry(content_, width(), chevron_ ? chevronSize() : QSizeF());
    paintRow(painter, QRectF(rect()), content_, false, destructive_, theme(), g);
    if (chevron_) {
        const double points = textStylePoints(TextStyle::footnote);
        // Centred on the glyph's own width, not on the accessory, so the spare 4 units stay on the
        // right.
        const QPointF centre(g.accessory.left() + points / 2, g.accessory.center().y());
        paintSymbol(painter, u"chevron.right", u"bold", points, centre, theme().faintInk());
    }
}

}  // namespace traykit
