// A grid of equal cells in adaptive columns (as many of at least `minColumn` as the width holds,
// `columnSpacing` apart, each at most `maxColumn` wide, aligned to the leading edge) whose cells
// are made only when they come into the view of the scroll area around it, and kept after. Its
// height follows its width.
#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <limits>

class QScrollArea;

namespace library {

class AdaptiveGrid final : public QWidget {
    Q_OBJECT

public:
    struct Metrics {
        double minColumn = 0;
        double maxColumn = std::numeric_limits<double>::infinity();
        double columnSpacing = 0;
        double rowSpacing = 0;
        double cellHeight = 0;
        // The room around a cell that its widget also covers.
        QMargins cellMargins;
    };
    // Makes the widget of the cell at the index, as a child of the grid.
    using Make = std::function<QWidget*(qsizetype index)>;

    explicit AdaptiveGrid(Metrics metrics, QWidget* parent = nullptr);

    // Drops every made cell and takes the new ones.
    void setCells(qsizetype count, Make make);

    qsizetype count() const { return count_; }
    int columns() const { return columns_; }
    // The cell's widget when made, else none.
    QWidget* cell(qsizetype index) const;
    qsizetype madeCount() const;
    // The cell's place (without its margins).
    QRectF cellRect(qsizetype index) const;
    // The height the grid takes at the width.
    int heightFor(int width) const;

Q_SIGNALS:
    void columnsChanged(int columns);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void makeVisible();
    void watchScrollArea();
    double cellWidth() const;

    Metrics metrics_;
    qsizetype count_ = 0;
    Make make_;
    QList<QPointer<QWidget>> cells_;
    int columns_ = 1;
    QPointer<QScrollArea> area_;
};

}  // namespace library
