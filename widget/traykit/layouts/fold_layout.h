// The fold kit: a fold that divides an area into two panes, the two poses of a folding device,
// readers of what the desktop reports about folds, hinges and a vertical bar, and the views
// that would follow a fold. Nothing on this desktop reports a fold, a hinge or a vertical bar,
// so every view here takes its no-fold form, which is its whole behaviour.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace traykit {

struct DuoFold {
    // The fold's area, in the coordinates of the area `split` divides.
    QRectF frame;
    bool isActive = false;

    // The first and the second pane of `area`: side by side when the fold is at least as tall
    // as wide, else stacked. Negative sizes become 0 and nothing more: the panes are not
    // limited to the area, and the second starts at the fold's edge wherever the fold lies.
    std::pair<QRectF, QRectF> split(const QRectF& area) const;

    // Exact: the same position, size and activity (QRectF's own == is fuzzy).
    friend bool operator==(const DuoFold& a, const DuoFold& b) {
        return a.frame.x() == b.frame.x() && a.frame.y() == b.frame.y() && a.frame.width() == b.frame.width() &&
               a.frame.height() == b.frame.height() && a.isActive == b.isActive;
    }
};

enum class DuoPose {
    // The fold runs top to bottom: panes side by side.
    book,
    // The fold runs across: panes stacked.
    laptop,
};

// The pose of a known fold and hinge openness; none while either is unknown.
std::optional<DuoPose> derivedPose(const std::optional<DuoFold>& fold, const std::optional<double>& openness);

// The readers hand their content back as it is and never write their binding: nothing here
// reports a fold, a vertical bar or a hinge openness.
QWidget* readFold(QWidget* content, std::optional<DuoFold>& fold);
QWidget* readVerticalBar(QWidget* content, bool& available);
QWidget* observeHinge(QWidget* content, std::optional<double>& openness);

// Writes the pose derived from its own fold and openness (both unknown here, so none) into its
// binding when the content is first shown, and again whenever that pose changes.
class PoseReader final : public QObject {
    Q_OBJECT
public:
    PoseReader(QWidget* content, std::function<void(std::optional<DuoPose>)> writePose);

    std::optional<DuoPose> pose() const { return derivedPose(fold_, openness_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(std::optional<DuoPose>)> writePose_;
    std::optional<DuoFold> fold_;
    std::optional<double> openness_;
    bool shown_ = false;
    std::optional<DuoPose> written_;
};

// Would pad its content on the leading side past a fold; with no fold known the inset is 0.
class FoldDisplacement final : public QWidget {
    Q_OBJECT
public:
    explicit FoldDisplacement(QWidget* content, QWidget* parent = nullptr);

    // The last measured width of the content.
    double measuredWidth() const { return width_; }
    double leadingInset() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<DuoFold> fold_;
    double width_ = 0;
};

// A glint along the hinge that follows its openness; with none known the content is shown as
// it is.
class HingeGlint final : public QWidget {
    Q_OBJECT
public:
    HingeGlint(QWidget* content, double cornerRadius, bool lean, QWidget* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    bool lean() const { return lean_; }

private:
    double cornerRadius_;
    bool lean_;
    std::optional<double> openness_;
};

// The columns of a fold grid: as many as fit at `minimum` or wider with `spacing` between
// them, at least one, sharing the width equally.
struct FoldGridColumns {
    int count = 1;
    double width = 0;
};
FoldGridColumns foldGridColumns(double width, double minimum, double spacing);

// A grid of items in adaptive columns, row by row, each item at the top centre of its cell and
// rows `rowSpacing` apart. A cell is made when it first comes into view.
class FoldGrid final : public QWidget {
    Q_OBJECT
public:
    FoldGrid(QList<QString> ids, double minimum, double spacing, double rowSpacing,
             std::function<QWidget*(const QString& id)> cell, QWidget* parent = nullptr);

    FoldGridColumns columns() const { return foldGridColumns(width(), minimum_, spacing_); }
    // The cell of an item, or null while it has not come into view.
    QWidget* cellOf(const QString& id) const;
    int madeCells() const;
    // The last measured width.
    double measuredWidth() const { return width_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Placed {
        QRectF cell;
        QSizeF item;
    };
    // Each item's cell and size at a width; unmade items take the height of the tallest made one.
    QList<Placed> place(double width) const;
    QSizeF itemSize(int index, double columnWidth) const;
    void makeVisibleCells();
    void arrange();

    QList<QString> ids_;
    double minimum_;
    double spacing_;
    double rowSpacing_;
    std::function<QWidget*(const QString&)> makeCell_;
    QList<QWidget*> cells_;
    std::optional<DuoFold> fold_;
    double width_ = 0;
    bool arranging_ = false;
};

// Two panes side by side with no space between, sharing the width equally, each pane's content
// centred in its half.
class TwoPages final : public QWidget {
    Q_OBJECT
public:
    TwoPages(QWidget* primary, QWidget* secondary, QWidget* parent = nullptr);

    QWidget* primaryFrame() const { return primaryFrame_; }
    QWidget* secondaryFrame() const { return secondaryFrame_; }

private:
    QWidget* primaryFrame_;
    QWidget* secondaryFrame_;
};

}  // namespace traykit
