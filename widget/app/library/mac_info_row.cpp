/*
 * Lays out a symbol tile, a column of texts that takes the spare width and, at the end, a button,
 * then paints a rounded translucent panel behind them. The contents are fixed by the constructor;
 * to change them, make a new row. Colours are read from the palette at each paint, so a repaint is
 * enough when the appearance changes.
 */
#include "widget/app/library/mac_info_row.h"

#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/library/library_symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double rowRadius = 16;

}  // namespace

MacInfoRow::MacInfoRow(const QString& symbol, const QString& title, const std::optional<QString>& detail,
                       const std::optional<QString>& button, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new traykit::LibrarySymbol(symbol, false, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new QLabel(this);
    // Left to detect the format itself, QLabel would render a title that looks like HTML as rich
    // text.
    title_->setTextFormat(Qt::PlainText);
    title_->setText(title);
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    texts->addWidget(title_);
    if (detail) {
        detail_ = new QLabel(this);
        detail_->setTextFormat(Qt::PlainText);
        detail_->setText(*detail);
        detail_->setWordWrap(true);
        detail_->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(detail_);
    }
    row->addLayout(texts, 1);
    row->addSpacing(12);
    if (button) {
        button_ = new QPushButton(*button, this);
        button_->setMinimumHeight(32);
        // The connection owns the action and ends with the row. An empty action is allowed with a
        // button; calling it unchecked would throw.
        connect(button_, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action) action();
        });
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }
    traykit::repaintOnAppearanceChange(this);
}

void MacInfoRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 0.5 pen, so the outline's outer half isn't cut off at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(box, rowRadius, rowRadius);
    painter.fillPath(shape, traykit::withOpacityOf(palette().color(QPalette::Window), 0.55));
    painter.setPen(QPen(traykit::withOpacityOf(palette().color(QPalette::WindowText), 0.08), 0.5));
    painter.drawPath(shape);
}
