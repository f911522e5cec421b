/*
 * Lays out equal cells in as many columns as the width allows and makes their widgets lazily. A
 * resize or new cells run relayout(), which sets columns and height, moves the made cells and then
 * calls makeVisible(). Scrolling, a viewport resize and showing the grid call makeVisible()
 * directly. It turns the visible strip into a range of rows and fills the cells there that are
 * still empty.
 */
#include "widget/app/library/adaptive_grid.h"

#include "widget/app/library/library_rules.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace library {

AdaptiveGrid::AdaptiveGrid(Metrics metrics, QWidget* parent) : QWidget(parent), metrics_(metrics) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
}

void AdaptiveGrid::setCells(qsizetype count, Make make) {
    // The pointers are guarded, so a cell deleted elsewhere is skipped.
    for (const QPointer<QWidget>& cell : std::as_const(cells_))
        if (cell) delete cell.data();
    count_ = count;
    make_ = std::move(make);
    cells_ = QList<QPointer<QWidget>>(count);
    relayout();
}

QWidget* AdaptiveGrid::cell(qsizetype index) const {
    return index >= 0 && index < cells_.size() ? cells_[index].data() : nullptr;
}

qsizetype AdaptiveGrid::madeCount() const {
    return std::count_if(cells_.begin(), cells_.end(), [](const QPointer<QWidget>& cell) { return !cell.isNull(); });
}

double AdaptiveGrid::cellWidth() const {
    // Three columns have two gaps: width 320 with spacing 10 gives (320 - 20) / 3 = 100 each.
    const double available = (width() - metrics_.columnSpacing * (columns_ - 1)) / columns_;
    return std::min(std::max(available, 0.0), metrics_.maxColumn);
}

QRectF AdaptiveGrid::cellRect(qsizetype index) const {
    const qsizetype row = index / columns_;
    const qsizetype column = index % columns_;
    const double width = cellWidth();
    return {double(column) * (width + metrics_.columnSpacing), double(row) * (metrics_.cellHeight + metrics_.rowSpacing),
            width, metrics_.cellHeight};
}

int AdaptiveGrid::heightFor(int width) const {
    if (count_ == 0) return 0;
    const int columns = adaptiveColumns(width, metrics_.minColumn, metrics_.columnSpacing);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, with two gaps between them.
    const qsizetype rows = (count_ + columns - 1) / columns;
    return int(std::ceil(double(rows) * metrics_.cellHeight + double(rows - 1) * metrics_.rowSpacing));
}

void AdaptiveGrid::relayout() {
    const int columns = adaptiveColumns(width(), metrics_.minColumn, metrics_.columnSpacing);
    const bool changed = columns != columns_;
    columns_ = columns;
    const int height = heightFor(width());
    // Setting the height can bring another resize event and so a nested relayout; the check ends
    // that once the height fits.
    if (this->height() != height || minimumHeight() != height) setFixedHeight(height);
    for (qsizetype i = 0; i < cells_.size(); ++i)
        if (QWidget* made = cells_[i]) made->setGeometry(cellRect(i).toAlignedRect().marginsAdded(metrics_.cellMargins));
    makeVisible();
    if (changed) Q_EMIT columnsChanged(columns_);
}

void AdaptiveGrid::makeVisible() {
    // A hidden grid makes nothing; showEvent() catches up.
    if (!make_ || count_ == 0 || !isVisible()) return;
    watchScrollArea();
    QRect seen = rect();
    if (area_) {
        QWidget* viewport = area_->viewport();
        // The viewport in the grid's own coordinates, cut to the grid.
        seen = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(QRect(0, 0, width(), height()));
        if (seen.isEmpty()) return;
    }
    const double pitch = metrics_.cellHeight + metrics_.rowSpacing;
    const qsizetype firstRow = std::max<qsizetype>(0, qsizetype(std::floor(seen.top() / pitch)));
    // QRect::bottom() is the last pixel inside, so with a pitch of 50 a view of 0 to 99 ends in
    // row 1, not row 2.
    const qsizetype lastRow = qsizetype(std::floor(seen.bottom() / pitch));
    // The last row may be partly filled: 7 cells, 3 columns and row 2 give min(6, 8) = 6.
    const qsizetype last = std::min(count_ - 1, (lastRow + 1) * columns_ - 1);
    for (qsizetype i = firstRow * columns_; i <= last; ++i) {
        if (cells_[i]) continue;
        QWidget* made = make_(i);
        if (!made) continue;
        made->setParent(this);
        made->setGeometry(cellRect(i).toAlignedRect().marginsAdded(metrics_.cellMargins));
        made->show();
        cells_[i] = made;
    }
}

void AdaptiveGrid::watchScrollArea() {
    // Connects once; if the area is destroyed the guarded pointer clears and the search runs
    // again.
    if (area_) return;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area_ = area;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &AdaptiveGrid::makeVisible);
            area->viewport()->installEventFilter(this);
            return;
        }
}

bool AdaptiveGrid::eventFilter(QObject* watched, QEvent* event) {
    if (area_ && watched == area_->viewport() && event->type() == QEvent::Resize) makeVisible();
    // The event is only observed, so the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void AdaptiveGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    makeVisible();
}

}  // namespace library
