// The cards of the library grid: `MacWidgetCard` for one entry (a preview box on the dotted
// ground, a border that shows the selection, a hover bar, a shadow and a small hover scale, then
// the title and subtitle) and `AIMakingCard` while a new widget is being made with AI. Both lay
// their box out inside `margins()`, the room their shadow needs; the grid places a cell's rect
// grown by it.
#pragma once

#include "widget/app/model/library_entries.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class MacThumbnails;
class MacWidgetThumbnail;
class QPainter;
class QVariantAnimation;

namespace traykit {
class SpringAnimation;
}

namespace library {

// The box: 200 high, corner radius 20; the footer under it, 10 below.
inline constexpr double boxHeight = 200;
inline constexpr double boxRadius = 20;
inline constexpr double footerGap = 10;
inline constexpr double footerHeight = 34;
// A cell of the grid: the box and the footer.
inline constexpr double cellHeight = boxHeight + footerGap + footerHeight;

// The ground of a preview box: "#121218" with white dots at 7.5 % in dark, "#E6E5EC" with black
// dots at 8.5 % in light.
QColor boxColor(bool dark);
QColor boxDotColor(bool dark);
// The room around a cell that a card's shadow is drawn in.
QMargins cardMargins();

}  // namespace library

// A click runs `select` and a double click `open`; the accessibility press (the default action)
// opens too. The card takes no keyboard focus: the screen keeps it.
class MacWidgetCard final : public QAbstractButton {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> select;
        std::function<void()> open;
        // None when the entry can't be edited.
        std::function<void()> edit;
        std::function<void()> delete_;
    };

    struct Shadow {
        double opacity = 0;
        double radius = 0;
        double drop = 0;
    };

    MacWidgetCard(LibraryWidget widget, const AppModel& model, bool selected, bool changing, Actions actions,
                  MacThumbnails& thumbnails, QWidget* parent = nullptr);
    ~MacWidgetCard() override;

    // The entry's second line, from the page file's kept facts.
    static QString subtitle(const LibraryWidget& widget, const AppModel& model);
    // "<title>, <subtitle>", then ", being changed with AI" while changing.
    static QString accessibilityLabel(const QString& title, const QString& subtitle, bool changing);

    const LibraryWidget& widget() const { return widget_; }
    QString title() const { return title_; }
    QString subtitleText() const { return subtitle_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool changing() const { return changing_; }
    bool hasEdit() const { return bool(actions_.edit); }
    bool hovering() const { return hovering_; }
    void setHovering(bool hovering);

    // What is drawn now: the box's scale about its centre and its shadow.
    double boxScale() const;
    Shadow shadow() const;
    // The box at rest, in the card's coordinates.
    QRectF boxRect() const;
    QWidget* hoverBar() const { return hoverBar_; }
    MacWidgetThumbnail* thumbnail() const { return thumbnail_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF scaledBox() const;
    void placeChildren();
    void updateAccessibility();

    LibraryWidget widget_;
    QString title_;
    QString subtitle_;
    bool selected_;
    bool changing_;
    Actions actions_;
    bool hovering_ = false;
    // 0 at rest, 1 under the pointer; 0 not selected, 1 selected (what is drawn).
    double hoverProgress_ = 0;
    double selectedProgress_;
    traykit::SpringAnimation* hoverAnimation_;
    QVariantAnimation* selectedAnimation_;
    MacWidgetThumbnail* thumbnail_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* hoverBar_;
};

// The first cell while a new widget is being made with AI: a spinner and "Making your widget…" on
// the dotted ground, then "New widget with AI" over what was asked.
class AIMakingCard final : public QWidget {
    Q_OBJECT

public:
    explicit AIMakingCard(QString asked, QWidget* parent = nullptr);

    QString asked() const { return asked_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString asked_;
    QVariantAnimation* spin_;
    double angle_ = 0;
};
