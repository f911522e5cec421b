/*
 * Lays the given controls out in a row, centred vertically, and paints capsule-shaped tray glass
 * behind them on each repaint, dark or light by the stored theme.
 */
#include "widget/traykit/chrome/glass_capsule.h"

#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/tray_glass.h"

#include <QHBoxLayout>
#include <QPainter>

namespace traykit {

GlassCapsule::GlassCapsule(EditorTheme theme, const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    for (QWidget* item : content) row->addWidget(item, 0, Qt::AlignVCenter);
    setFixedHeight(38);
    // With both policies fixed, a surrounding layout keeps the row's hinted width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlassCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTrayGlass(painter, capsulePath(QRectF(rect())), theme_.dark, false);
}

}  // namespace traykit
