/*
 * Breaks a list of sizes into rows with a function that knows nothing of widgets, and builds a Qt
 * layout on it. The height for a width, the size hint and the placing of children all run this row
 * breaking over the children that are not hidden, so they follow one rule. No rows are kept
 * between calls.
 */
#include "widget/traykit/layouts/flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace traykit {

QList<FlowRow> flowRows(const QList<QSizeF>& idealSizes, double spacing, double maxWidth) {
    // Starting with one empty row keeps `rows.last()` valid here and in flowSize, even for no
    // sizes at all.
    QList<FlowRow> rows{FlowRow{}};
    for (int i = 0; i < idealSizes.size(); ++i) {
        const double w = idealSizes[i].width();
        const double h = idealSizes[i].height();
        const FlowRow& last = rows.last();
        // With spacing 8 and width 100, children of 40 and 52 share a row, as 40 + 8 + 52 is not
        // above 100; a third of 30 starts a new one below. The test for an empty row stops a child
        // that is too wide from leaving a blank row above it.
        if (!last.items.isEmpty() && last.width + spacing + w > maxWidth)
            rows.append(FlowRow{{}, 0, 0, last.height + last.y + spacing});
        // Fetched again, because the append may have moved the rows and left `last` dangling.
        FlowRow& row = rows.last();
        row.width = w + (row.items.isEmpty() ? 0 : spacing) + row.width;
        if (row.height <= h) row.height = h;
        row.items.append(i);
    }
    return rows;
}

QSizeF flowSize(const QList<QSizeF>& idealSizes, double spacing, std::optional<double> proposedWidth) {
    // Without a proposed width the limit is infinite, so no row breaks.
    const QList<FlowRow> rows =
        flowRows(idealSizes, spacing, proposedWidth.value_or(std::numeric_limits<double>::infinity()));
    double width = 0;
    if (proposedWidth)
        width = *proposedWidth;
    else
        for (const FlowRow& row : rows) width = std::max(width, row.width);
    return QSizeF(width, rows.last().y + rows.last().height);
}

MacFlowLayout::MacFlowLayout(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; the widgets they stand for belong to their parent widget and are not
// deleted here.
MacFlowLayout::~MacFlowLayout() { qDeleteAll(items_); }

void MacFlowLayout::setFlowSpacing(double spacing) {
    spacing_ = spacing;
    invalidate();
}

int MacFlowLayout::spacing() const { return int(std::lround(spacing_)); }

void MacFlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* MacFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* MacFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    // From here on the caller owns the item, and the destructor no longer reaches it.
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

// Hidden children take no place.
QList<QSizeF> MacFlowLayout::idealSizes() const {
    QList<QSizeF> sizes;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.append(QSizeF(item->sizeHint()));
    return sizes;
}

int MacFlowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    const double height = flowSize(idealSizes(), spacing_, inner).height();
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize MacFlowLayout::sizeHint() const {
    const QSizeF ideal = flowSize(idealSizes(), spacing_, std::nullopt);
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(ideal.width())), int(std::ceil(ideal.height())))
        .grownBy(margins);
}

// Rows break to any width; a child wider than the row runs past its edge.
QSize MacFlowLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void MacFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    // Row indexes count shown children only, so this list must skip the same items as idealSizes.
    // With the second of three hidden, index 1 means the third.
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.append(item);
    const QList<FlowRow> rows = flowRows(idealSizes(), spacing_, bounds.width());
    for (const FlowRow& row : rows) {
        double x = bounds.left();
        for (int index : row.items) {
            const QSize size = shown[index]->sizeHint();
            // Only the placed position is rounded while `x` keeps its fraction, so rounding errors
            // do not add up along a row.
            shown[index]->setGeometry(QRect(QPoint(int(std::lround(x)), int(std::lround(bounds.top() + row.y))), size));
            x += size.width() + spacing_;
        }
    }
}

}  // namespace traykit
