// One installed widget on the desktop: a frameless, translucent top-level window of its family's
// size that shows the current picture (or a placeholder with the content's title), turns a click
// inside a tap area into a tap, moves when dragged and offers the widget's set-up in a menu.
#pragma once

#include "widget/renderstore/render_manifest.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    explicit WidgetWindow(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }

    // Shows a picture whose tap areas are in points of a box of `points`.
    void showPicture(const QImage& picture, const QList<HTMLHotspot>& hotspots, QSizeF points);
    // Shows the placeholder: the content's title and one line of help.
    void showPlaceholder(const QString& title, const QString& help);

    bool hasPicture() const { return !picture_.isNull(); }
    // The placeholder's title, shown while there is no picture.
    const QString& placeholderTitle() const { return placeholderTitle_; }
    const QImage& picture() const { return picture_; }

    // The tap area under a point of the window, or none; areas later in the list lie on top.
    std::optional<HTMLHotspot> hotspotAt(QPointF position) const;

    // Asks the X11 window manager to keep the window below others and out of the task bar and
    // pager. Call after `winId()` and before `show()`; does nothing on other platforms.
    void setDesktopHints();

Q_SIGNALS:
    void tapped(const QString& action);
    void moved(QPoint position);
    void changeContentRequested();
    void changeSizeRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString id_;
    QImage picture_;
    QList<HTMLHotspot> hotspots_;
    QSizeF points_;
    QString placeholderTitle_;
    QString placeholderHelp_;
    std::optional<QPoint> pressGlobal_;
    QPoint pressWindow_;
    bool dragging_ = false;
};
