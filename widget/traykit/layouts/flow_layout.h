// The flow layout: children side by side, left to right, a new row when the next child would
// pass the width, like words in a paragraph. Every child keeps its ideal size (its size hint).
// The data picker's flow of chips is the same rule, so `VisualFlowLayout` names this layout.
#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>

#include <optional>

namespace traykit {

// One row: the positions of its children, its width (ideal widths plus the spacings between
// them), its height (the tallest child's) and its top edge.
struct FlowRow {
    QList<int> items;
    double width = 0;
    double height = 0;
    double y = 0;

    friend bool operator==(const FlowRow&, const FlowRow&) = default;
};

// The rows for ideal sizes in order. A child that ends exactly at `maxWidth` stays on its row;
// a child wider than `maxWidth` stands alone on its row. Always at least one row.
QList<FlowRow> flowRows(const QList<QSizeF>& idealSizes, double spacing, double maxWidth);

// The layout's size for a proposed width: the offered width (with none, one row and its
// width) by the bottom of the last row.
QSizeF flowSize(const QList<QSizeF>& idealSizes, double spacing, std::optional<double> proposedWidth);

class MacFlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit MacFlowLayout(double spacing, QWidget* parent = nullptr);
    ~MacFlowLayout() override;

    // The gap between neighbours of a row and between rows.
    double flowSpacing() const { return spacing_; }
    void setFlowSpacing(double spacing);
    // QLayout's spacing is the same gap, in whole points.
    int spacing() const override;
    void setSpacing(int spacing) override { setFlowSpacing(spacing); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The ideal size: every child on one row.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> idealSizes() const;

    double spacing_;
    QList<QLayoutItem*> items_;
};

using VisualFlowLayout = MacFlowLayout;

}  // namespace traykit
