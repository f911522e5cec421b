/*
 * Splits an area around a fold, reports a pose when a widget is shown, and arranges widgets in
 * frames, in a grid and on two equal pages. The read and observe functions hand the content back
 * and leave the value passed to them as it was. The grid does the most work: it makes a cell only
 * when its row comes into view, and a resize, move, show or layout request starts a pass that
 * makes the missing cells, measures them and places them.
 */
#include "widget/traykit/layouts/fold_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace traykit {

// A fold at least as tall as wide splits the area left and right, any other one above and below.
// The strip under the fold belongs to neither part: an area 100 wide with a fold from 45 to 55
// gives two parts of 45. A part the fold leaves no room for gets size 0, not a negative one.
std::pair<QRectF, QRectF> DuoFold::split(const QRectF& area) const {
    const QRectF& fold = frame;
    if (fold.height() >= fold.width())
        return {QRectF(area.left(), area.top(), std::max(0.0, fold.left() - area.left()), area.height()),
                QRectF(fold.right(), area.top(), std::max(0.0, area.right() - fold.right()), area.height())};
    return {QRectF(area.left(), area.top(), area.width(), std::max(0.0, fold.top() - area.top())),
            QRectF(area.left(), fold.bottom(), area.width(), std::max(0.0, area.bottom() - fold.bottom()))};
}

// Both values must be present, but only the fold's shape picks the pose; how far it is open is not
// looked at. A square fold counts as book, matching the side by side case of split.
std::optional<DuoPose> derivedPose(const std::optional<DuoFold>& fold, const std::optional<double>& openness) {
    if (!fold || !openness) return std::nullopt;
    return fold->frame.height() >= fold->frame.width() ? DuoPose::book : DuoPose::laptop;
}

QWidget* readFold(QWidget* content, std::optional<DuoFold>&) { return content; }
QWidget* readVerticalBar(QWidget* content, bool&) { return content; }
QWidget* observeHinge(QWidget* content, std::optional<double>&) { return content; }

// The reader is a child of the content, so it lives as long as the widget it watches.
PoseReader::PoseReader(QWidget* content, std::function<void(std::optional<DuoPose>)> writePose)
    : QObject(content), writePose_(std::move(writePose)) {
    readFold(content, fold_);
    observeHinge(content, openness_);
    content->installEventFilter(this);
}

bool PoseReader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        const std::optional<DuoPose> now = pose();
        // The first show reports even when there is no pose; later shows report only a change. The
        // state is stored before the callback, so a show caused by the callback does not report
        // the same pose again.
        if (!shown_ || now != written_) {
            shown_ = true;
            written_ = now;
            writePose_(now);
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// A frame that holds one widget filling it, with nothing around it.
QHBoxLayout* holder(QWidget* frame, QWidget* content) {
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return layout;
}

// A pane's frame: as large as it is given, its content centred at the content's ideal size, or
// across the frame in each direction the content may expand in.
class CentredFrame final : public QWidget {
public:
    CentredFrame(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
        content->setParent(this);
        // Ignored makes a parent layout disregard the content's width when it shares out space.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return content_->sizeHint(); }

protected:
    bool event(QEvent* event) override {
        // The frame has no QLayout, so it must place its child itself, both when the child's hint
        // changes and when its own size does.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) place();
        return QWidget::event(event);
    }

private:
    void place() {
        // A widget without a size hint reports -1 by -1, which becomes 0 by 0 here.
        const QSize hint = content_->sizeHint().expandedTo(QSize(0, 0));
        const Qt::Orientations grows = content_->sizePolicy().expandingDirections();
        const int width = grows & Qt::Horizontal ? this->width() : std::min(hint.width(), this->width());
        const int height = grows & Qt::Vertical ? this->height() : std::min(hint.height(), this->height());
        // Content with a hint of 80 by 30 in a frame of 200 by 100 goes to 60, 35; larger content
        // is held to the frame.
        content_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    }

    QWidget* content_;
};

}  // namespace

FoldDisplacement::FoldDisplacement(QWidget* content, QWidget* parent) : QWidget(parent) {
    readFold(this, fold_);
    holder(this, content)->setContentsMargins(int(leadingInset()), 0, 0, 0);
}

// No fold is ever reported here, so the content is never moved.
double FoldDisplacement::leadingInset() const { return 0; }

void FoldDisplacement::resizeEvent(QResizeEvent* event) {
    width_ = event->size().width();
    QWidget::resizeEvent(event);
}

HingeGlint::HingeGlint(QWidget* content, double cornerRadius, bool lean, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), lean_(lean) {
    observeHinge(this, openness_);
    holder(this, content);
}

// Fits as many columns as the minimum allows and then widens them to fill the width. Width 340,
// minimum 100 and spacing 10 give 350 / 110, so 3 columns of (340 - 20) / 3, about 106.7. One
// spacing is added to the width because n columns have only n - 1 gaps. A width below the minimum
// still gives one column, as narrow as the width.
FoldGridColumns foldGridColumns(double width, double minimum, double spacing) {
    int count = 1;
    if (minimum > 0 && width > 0) count = std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
    return {count, std::max(0.0, (width - spacing * (count - 1)) / count)};
}

// `cells_` runs parallel to `ids_`, and a null in it marks a cell that has not been made yet.
FoldGrid::FoldGrid(QList<QString> ids, double minimum, double spacing, double rowSpacing,
                   std::function<QWidget*(const QString&)> cell, QWidget* parent)
    : QWidget(parent),
      ids_(std::move(ids)),
      minimum_(minimum),
      spacing_(spacing),
      rowSpacing_(rowSpacing),
      makeCell_(std::move(cell)),
      cells_(ids_.size(), nullptr) {
    readFold(this, fold_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Null means either an unknown id or a cell not made yet.
QWidget* FoldGrid::cellOf(const QString& id) const {
    const qsizetype index = ids_.indexOf(id);
    return index < 0 ? nullptr : cells_[index];
}

int FoldGrid::madeCells() const {
    return int(std::count_if(cells_.begin(), cells_.end(), [](QWidget* cell) { return cell != nullptr; }));
}

// The cell must already exist; place checks that before calling. A cell that expands sideways
// takes the whole column, any other its hint, cut to the column.
QSizeF FoldGrid::itemSize(int index, double columnWidth) const {
    const QWidget* cell = cells_[index];
    const QSize hint = cell->sizeHint();
    const bool grows = cell->sizePolicy().expandingDirections() & Qt::Horizontal;
    const double width = grows ? columnWidth : std::min<double>(hint.width(), columnWidth);
    const double height = cell->hasHeightForWidth() ? cell->heightForWidth(int(width)) : hint.height();
    return QSizeF(width, std::max(0, int(height)));
}

// Measures the made cells first and then stacks the rows. A row with no made cell borrows the
// height of the tallest made one: if the first row is 60 high and the row spacing is 10, an unmade
// second row is placed at 70 with height 60. Before any cell exists that estimate is 0.
QList<FoldGrid::Placed> FoldGrid::place(double width) const {
    const FoldGridColumns columns = foldGridColumns(width, minimum_, spacing_);
    QList<Placed> placed(ids_.size());
    double estimate = 0;
    for (int i = 0; i < ids_.size(); ++i) {
        if (!cells_[i]) continue;
        placed[i].item = itemSize(i, columns.width);
        estimate = std::max(estimate, placed[i].item.height());
    }
    double top = 0;
    for (int start = 0; start < ids_.size(); start += columns.count) {
        const int end = std::min<int>(start + columns.count, int(ids_.size()));
        double height = 0;
        bool anyMade = false;
        for (int i = start; i < end; ++i)
            if (cells_[i]) {
                anyMade = true;
                height = std::max(height, placed[i].item.height());
            }
        if (!anyMade) height = estimate;
        for (int i = start; i < end; ++i)
            placed[i].cell = QRectF((i - start) * (columns.width + spacing_), top, columns.width, height);
        top += height + rowSpacing_;
    }
    return placed;
}

int FoldGrid::heightForWidth(int width) const {
    // Needed because the last placed cell is read below. Its bottom also leaves out the spacing
    // after the final row.
    if (ids_.isEmpty()) return 0;
    const QList<Placed> placed = place(width);
    return int(std::ceil(placed.last().cell.bottom()));
}

QSize FoldGrid::sizeHint() const { return QSize(int(std::ceil(minimum_)), heightForWidth(int(std::ceil(minimum_)))); }

void FoldGrid::makeVisibleCells() {
    // The visible region leaves out what parent widgets clip, so in a scroll area only rows near
    // the shown part count. It is empty while the grid is hidden, and then no cell is made.
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty()) return;
    // Row by row from the top: a row's real height decides where the next one starts.
    for (;;) {
        const QList<Placed> placed = place(width());
        qsizetype first = -1;
        for (qsizetype i = 0; i < placed.size() && first < 0; ++i)
            if (!cells_[i] && placed[i].cell.top() <= visible.bottom() && placed[i].cell.bottom() >= visible.top())
                first = i;
        if (first < 0) break;
        const int count = columns().count;
        // Goes back to the start of the row, so the whole row is made at once and its height is
        // final: with 3 columns, index 7 gives 6. Each pass fills the gap it found, so the loop
        // comes to an end.
        const qsizetype start = first - first % count;
        for (qsizetype i = start; i < std::min<qsizetype>(start + count, ids_.size()); ++i) {
            if (cells_[i]) continue;
            QWidget* cell = makeCell_(ids_[i]);
            cell->setParent(this);
            cells_[i] = cell;
            cell->show();
        }
    }
}

void FoldGrid::arrange() {
    // Showing and placing cells can lead back here through events; the flag turns such nested
    // calls into no-ops.
    if (arranging_) return;
    arranging_ = true;
    makeVisibleCells();
    // Placed anew, since cells made just now have real heights in place of the estimate.
    const QList<Placed> placed = place(width());
    for (int i = 0; i < ids_.size(); ++i) {
        if (!cells_[i]) continue;
        const Placed& spot = placed[i];
        // Cells are centred across their column but keep to the top of the row.
        const double x = spot.cell.left() + (spot.cell.width() - spot.item.width()) / 2;
        cells_[i]->setGeometry(QRectF(QPointF(x, spot.cell.top()), spot.item).toRect());
    }
    arranging_ = false;
    // Real heights may have replaced estimates, so the parent has to ask for the height again.
    updateGeometry();
}

bool FoldGrid::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) arrange();
    return QWidget::event(event);
}

void FoldGrid::resizeEvent(QResizeEvent* event) {
    width_ = event->size().width();
    arrange();
    QWidget::resizeEvent(event);
}

void FoldGrid::moveEvent(QMoveEvent* event) {
    // Scrolling moves the grid inside its viewport without resizing it, so this is where rows that
    // come into view get their cells.
    arrange();
    QWidget::moveEvent(event);
}

void FoldGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Passes before the grid was visible made no cells, so the first ones are made here.
    arrange();
}

// Each page sits in a frame of its own, so pages with different ideal widths still get equal
// halves: 300 gives 150 each.
TwoPages::TwoPages(QWidget* primary, QWidget* secondary, QWidget* parent)
    : QWidget(parent), primaryFrame_(new CentredFrame(primary, this)), secondaryFrame_(new CentredFrame(secondary, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Both frames may grow without limit and ask for no width, so they share the width equally.
    for (QWidget* frame : {primaryFrame_, secondaryFrame_}) row->addWidget(frame, 1, Qt::AlignVCenter);
}

}  // namespace traykit
