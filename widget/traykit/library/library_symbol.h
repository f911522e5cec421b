// The library's symbol tile (a symbol filled with the accent gradient on the accent wash) and
// the row that pairs a compact tile with a title.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace traykit {

class LibrarySymbol final : public QWidget {
    Q_OBJECT
public:
    LibrarySymbol(const QString& name, bool compact, QWidget* parent = nullptr);

    QString name() const { return name_; }
    bool compact() const { return compact_; }
    // 30 or 46 points square, a 15- or 20-point symbol, corner radius 10 or 15.
    double side() const { return compact_ ? 30 : 46; }
    double symbolPoints() const { return compact_ ? 15 : 20; }
    double cornerRadius() const { return compact_ ? 10 : 15; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool compact_;
};

// A compact tile of `symbol`, then `title` (verbatim) in the subheadline style at medium weight,
// 10 points apart.
class LibraryActionLabel final : public QWidget {
    Q_OBJECT
public:
    LibraryActionLabel(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    LibrarySymbol* tile() const { return tile_; }
    QLabel* titleLabel() const { return title_; }

private:
    void applyColors();

    LibrarySymbol* tile_;
    QLabel* title_;
};

}  // namespace traykit
