/*
 * Paints either a picture or a placeholder and turns mouse input into signals, leaving their
 * effect to the receiver. Whether picture_ is null decides between the two states for both
 * painting and tap areas. A left press opens a gesture, marked by pressGlobal_, which ends on
 * release as a drag or a click.
 */
#include "widgethost/widget_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// Waits for the server's reply and creates the atom if it does not exist. The caller of xcb owns
// the reply, hence the free().
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

}  // namespace

WidgetWindow::WidgetWindow(const QString& id, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), id_(id) {
    // Gives the window an alpha channel, so the desktop shows around the rounded placeholder and
    // through transparent pictures.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("host.widget"));
}

void WidgetWindow::showPicture(const QImage& picture, const QList<HTMLHotspot>& hotspots, QSizeF points) {
    picture_ = picture;
    hotspots_ = hotspots;
    points_ = points;
    update();
}

void WidgetWindow::showPlaceholder(const QString& title, const QString& help) {
    picture_ = QImage();
    hotspots_.clear();
    placeholderTitle_ = title;
    placeholderHelp_ = help;
    update();
}

// Scales window pixels to the picture's points: in a window 156 wide showing 155.5 points, x = 78
// becomes 77.75. The early return also keeps the division from meeting a zero size.
std::optional<HTMLHotspot> WidgetWindow::hotspotAt(QPointF position) const {
    if (picture_.isNull() || points_.isEmpty() || width() <= 0 || height() <= 0) return std::nullopt;
    const QPointF point(position.x() * points_.width() / width(), position.y() * points_.height() / height());
    for (auto hotspot = hotspots_.crbegin(); hotspot != hotspots_.crend(); ++hotspot) {
        if (QRectF(hotspot->x, hotspot->y, hotspot->width, hotspot->height).contains(point)) return *hotspot;
    }
    return std::nullopt;
}

void WidgetWindow::setDesktopHints() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 3> atoms{internAtom(connection, "_NET_WM_STATE_BELOW"),
                                          internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(winId()), state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    // xcb buffers requests; flushing sends the property now.
    xcb_flush(connection);
}

void WidgetWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (!picture_.isNull()) {
        // Replaces the pixels with their alpha instead of blending them over what is there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(box, picture_);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.fillPath(shape, QColor(40, 40, 44, 220));
    painter.setPen(Qt::white);
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QRectF inner = box.adjusted(14, 14, -14, -14);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholderTitle_);
    painter.setFont(font());
    painter.setPen(QColor(220, 220, 225));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, placeholderHelp_);
}

// Remembers pointer and window position together, so each move is computed from the start and
// rounding does not add up.
void WidgetWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressGlobal_ = event->globalPosition().toPoint();
    pressWindow_ = pos();
    dragging_ = false;
}

// Pressed at (500, 300) with the window at (40, 40), a pointer at (530, 310) puts it at (70, 50).
// Offsets below the system's drag distance still count as a click. Global positions are used
// because local ones shift with the window.
void WidgetWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressGlobal_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint offset = event->globalPosition().toPoint() - *pressGlobal_;
    if (!dragging_ && offset.manhattanLength() < QApplication::startDragDistance()) return;
    if (!dragging_ && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A Wayland client cannot place its window; the compositor moves it.
        pressGlobal_.reset();
        // The press was cleared first, so a release arriving later is neither click nor drag, and
        // moved() is not emitted.
        if (windowHandle()) windowHandle()->startSystemMove();
        return;
    }
    dragging_ = true;
    move(pressWindow_ + offset);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressGlobal_) return QWidget::mouseReleaseEvent(event);
    pressGlobal_.reset();
    if (dragging_) {
        dragging_ = false;
        // Sent once at the end of a drag, not for each step.
        Q_EMIT moved(pos());
        return;
    }
    // The release position decides the area. A topmost area without an action yields no tap, even
    // if another lies beneath it.
    const auto hotspot = hotspotAt(event->position());
    if (hotspot && hotspot->action && !hotspot->action->isEmpty()) Q_EMIT tapped(*hotspot->action);
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Change Content…"), this, &WidgetWindow::changeContentRequested);
    menu.addAction(tr("Change Size…"), this, &WidgetWindow::changeSizeRequested);
    menu.addSeparator();
    menu.addAction(tr("Remove Widget"), this, &WidgetWindow::removeRequested);
    menu.exec(event->globalPos());
}
