/*
 * Builds the tray card from a header row and a column of parts, then keeps its heights in step
 * with two sources: values the host sets in the environment, and sizes measured from the laid-out
 * header and column. Event filters on those two widgets lead to measure(), which stores the sizes;
 * environment notices lead to followEnvironment(). Both end in applyHeights(), which turns the
 * stored sizes, the part ends and the room into a fixed or a growing scroll area. A header swipe
 * changes no height here: it only calls the host's handler.
 */
#include "widget/traykit/tray/editor_tray.h"

#include "widget/traykit/controls/new_badge.h"
#include "widget/traykit/controls/round_tray_button.h"
#include "widget/traykit/scrolling/environment.h"
#include "widget/traykit/scrolling/scroll_tracking.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"
#include "widget/traykit/tray/tray_environment.h"
#include "widget/traykit/tray/tray_height.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace traykit {

namespace {

constexpr double cornerRadius = 34;
// How far the pointer must get from the press, in any direction, to count as a drag: 10 across and
// 10 down is 14.1 and counts.
constexpr double swipeStart = 14;

// One line of text that shrinks to a least scale before it is cut.
class FittedLine final : public QWidget {
public:
    FittedLine(const QString& text, const QFont& font, const QColor& color, double minimumScale, QWidget* parent = nullptr)
        : QWidget(parent), text_(text), font_(font), color_(color), minimumScale_(minimumScale) {
        setFont(font_);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Rounded up, so that a line given its hint fits at full scale: an advance of 80.2 asks for
    // 81.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font_);
        return {int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height()))};
    }
    // Zero width lets the layout squeeze a long line, which then shrinks or is cut when painted,
    // instead of forcing the whole card wider.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color_);
        drawFittedLine(painter, QRectF(rect()), text_, font_, minimumScale_, Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    QString text_;
    QFont font_;
    QColor color_;
    double minimumScale_;
};

// The header row; a vertical swipe on it (gaps included) asks the host for full or normal height.
class TrayHeader final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Without a resize handler the press goes to the base class, which ignores it, so pressed_
        // stays empty and the later moves and release are passed on too.
        if (!trayResize(this) || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        pressed_ = event->position();
        dragging_ = false;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressed_) return QWidget::mouseMoveEvent(event);
        const QPointF moved = event->position() - *pressed_;
        // Never set back during the press: a pointer that goes 20 away and returns still counts as
        // dragged, though the release is judged by where it ends.
        if (std::hypot(moved.x(), moved.y()) >= swipeStart) dragging_ = true;
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!pressed_) return QWidget::mouseReleaseEvent(event);
        const QPointF moved = event->position() - *pressed_;
        const bool counted = dragging_;
        // Copied out and cleared before the handler is called, so each return below leaves the
        // header ready for the next press.
        pressed_.reset();
        dragging_ = false;
        if (!counted) return;
        // The handler and its `full` are read once, now.
        const std::optional<TrayResize> resize = trayResize(this);
        if (!resize) return;
        // `request` is tested for holding a value, not for being true: false is a real answer,
        // asking for normal height. The local copy of the handler stays alive even if the host
        // replaces or clears the environment value during the call.
        if (const std::optional<bool> request = traySwipeRequest(moved.x(), moved.y(), resize->full); request && resize->set)
            resize->set(*request);
    }

private:
    std::optional<QPointF> pressed_;
    bool dragging_ = false;
};

// Keeps changes to other environment values from laying out and repainting the tray.
bool isTrayKey(const QByteArray& key) {
    return key == trayRoomKey || key == trayFillsRoomKey || key == trayTitleRoomKey || key == trayResizeKey;
}

}  // namespace

// The inputs are moved into inputs_ first, so the body must read the member, not the parameter.
// The layouts take ownership of the parts. followEnvironment() comes last because it needs
// titleRoomBox_, which makeHeader() sets, and the finished card layout.
EditorTray::EditorTray(EditorTrayInputs inputs, const QList<QWidget*>& parts, EditorTheme theme, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), theme_(theme) {
    setObjectName(inputs_.id);
    auto* card = new QVBoxLayout(this);
    // These margins and the spacing of 12 appear again as headerGaps (14 + 12 + 16 = 42) in
    // tray_height.cpp, and the 12 in sizeHint(); change them together.
    card->setContentsMargins(16, 14, 16, 16);
    card->setSpacing(12);
    header_ = makeHeader();
    card->addWidget(header_);
    header_->installEventFilter(this);

    column_ = new QWidget;
    auto* stack = new QVBoxLayout(column_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    for (QWidget* part : parts) stack->addWidget(part);
    // scrollArea_ stays null in this branch, which is how applyHeights(), measure() and sizeHint()
    // tell the two layouts apart.
    if (inputs_.fills) {
        stack->addStretch(1);
        card->addWidget(column_, 1);
    } else {
        scrolledParts_ = new VisualScrolledParts(column_, true);
        // Parts stay at the top when the area is taller than they are.
        stack->addStretch(1);
        scrollArea_ = new QScrollArea;
        scrollArea_->setObjectName(inputs_.id + QStringLiteral(".scroll"));
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The column follows the viewport's width, so parts wrap to it; measure() asks for the
        // content's height at that same width.
        scrollArea_->setWidgetResizable(true);
        scrollArea_->viewport()->setAutoFillBackground(false);
        // A thin indicator in the ink's faint colour rather than the style's full scroll bar.
        const QColor thumb = theme_.faintInk();
        scrollArea_->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                           "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 3px; min-height: 24px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(thumb.red())
                .arg(thumb.green())
                .arg(thumb.blue())
                .arg(thumb.alpha()));
        column_->setAutoFillBackground(false);
        scrollArea_->setWidget(column_);
        new ScrollViewportTracker(scrollArea_);
        card->addWidget(scrollArea_, 0, Qt::AlignTop);
        // Must stay the last item in the card: applyHeights() finds this stretch by its position,
        // count() - 1.
        card->addStretch(1);
        column_->installEventFilter(this);
        // Part ends can move while the total height stays the same, for example when one part
        // grows as another shrinks. measure() would see no change then, so the cut is worked out
        // again from here.
        connect(scrolledParts_, &VisualScrolledParts::partEndsChanged, this, [this](const QList<double>& ends) {
            partEnds_ = ends;
            applyHeights();
        });
    }
    connect(&EnvironmentNotices::shared(), &EnvironmentNotices::changed, this,
            [this](QWidget* where, const QByteArray& key) {
                if (isTrayKey(key) && EnvironmentNotices::reaches(where, this)) followEnvironment();
            });
    // Notices tell only of later changes, so the values already in force are read once by hand.
    followEnvironment();
}

// Returns a header without a parent, which the caller's layout adopts, and sets titleRoomBox_ on
// the way.
QWidget* EditorTray::makeHeader() {
    auto* header = new TrayHeader;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(10);
    if (inputs_.back)
        row->addWidget(new RoundTrayButton(QStringLiteral("chevron.left"), QStringLiteral("Back"),
                                           inputs_.id + QStringLiteral(".back"), inputs_.back, theme_),
                       0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    auto* title = new FittedLine(inputs_.title, textStyleFont(TextStyle::title3, QFont::Bold), theme_.ink(), 0.7);
    title->setObjectName(inputs_.id + QStringLiteral(".title"));
    setAccessibility(title, accessible(inputs_.title, AccessibilityTrait::heading));
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    if (inputs_.badge) titleRow->addWidget(new NewBadge(*inputs_.badge), 0, Qt::AlignVCenter);
    texts->addLayout(titleRow);
    if (inputs_.subtitle) {
        auto* subtitle = new FittedLine(*inputs_.subtitle, textStyleFont(TextStyle::footnote), theme_.secondaryInk(), 0.8);
        setAccessibility(subtitle, accessible(*inputs_.subtitle));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 0);
    // Expands with the row, which keeps the title room and the close button at its far end.
    row->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // An empty widget that only reserves width. While hidden it takes no place in the row.
    titleRoomBox_ = new QWidget;
    setAccessibility(titleRoomBox_, accessibilityHidden());
    titleRoomBox_->hide();
    row->addWidget(titleRoomBox_, 0, Qt::AlignVCenter);

    if (inputs_.showsClose)
        row->addWidget(new RoundTrayButton(inputs_.closeSymbol, inputs_.closeLabel, inputs_.id + QStringLiteral(".done"),
                                           inputs_.close, theme_),
                       0, Qt::AlignVCenter);
    return header;
}

double EditorTray::contentRoom() const { return trayContentRoom(trayRoom(this), headerHeight_); }

// For example, a room of 400 and a header of 44 leave 400 - 86 = 314. Content of 500 whose parts
// end at 150, 290 and 500 is then cut at 290, since that is only 24 short.
double EditorTray::scrollHeight() const { return trayScrollHeight(contentHeight_, contentRoom(), partEnds_); }

// Reapplies every setting, whichever key changed. The repaint is needed because the grabber
// depends on the resize handler, which may have come or gone without any change of size.
void EditorTray::followEnvironment() {
    const double titleRoom = trayTitleRoom(this);
    titleRoomBox_->setVisible(titleRoom > 0);
    if (titleRoom > 0) titleRoomBox_->setFixedSize(int(std::round(titleRoom)), 1);
    const bool fillsRoom = trayFillsRoom(this);
    // With Fixed, the parent's layout gives the card exactly the height of sizeHint().
    setSizePolicy(QSizePolicy::Preferred, fillsRoom || inputs_.fills ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    applyHeights();
    update();
}

void EditorTray::applyHeights() {
    if (!scrollArea_) return;
    const bool fillsRoom = trayFillsRoom(this);
    // The card's last item is the stretch below the area: it takes the spare height unless the
    // area grows into it.
    auto* card = static_cast<QBoxLayout*>(layout());
    card->setStretch(card->indexOf(scrollArea_), fillsRoom ? 1 : 0);
    card->setStretch(card->count() - 1, fillsRoom ? 0 : 1);
    // An aligned item is held to its size hint within its cell, so the alignment has to go before
    // the area can grow.
    card->setAlignment(scrollArea_, fillsRoom ? Qt::Alignment() : Qt::AlignTop);
    if (fillsRoom) {
        // setFixedHeight() in the other branch sets both limits, so both are opened again here.
        scrollArea_->setMinimumHeight(0);
        scrollArea_->setMaximumHeight(QWIDGETSIZE_MAX);
        scrollArea_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        const int height = int(std::round(scrollHeight()));
        // A new height resizes the column, which leads back here through measure(). Setting only a
        // changed height, with the equality test there, lets that round come to rest.
        if (scrollArea_->minimumHeight() != height || scrollArea_->maximumHeight() != height)
            scrollArea_->setFixedHeight(height);
    }
    // sizeHint() depends on scrollHeight(), so the parent's layout must be told to ask again.
    updateGeometry();
}

void EditorTray::measure() {
    std::optional<double> header = header_->height();
    std::optional<double> content;
    if (scrollArea_) {
        // The layout is asked rather than the column's own height: the area stretches the column
        // to at least the viewport, so that height would not show content shorter than the area.
        QLayout* stack = column_->layout();
        const int width = scrollArea_->viewport()->width();
        content = stack->hasHeightForWidth() ? stack->totalHeightForWidth(width) : stack->totalSizeHint().height();
    }
    // Empty optionals compare equal, so without a scroll area only the header's height decides.
    if (header == headerHeight_ && content == contentHeight_) return;
    headerHeight_ = header;
    contentHeight_ = content;
    applyHeights();
}

// A LayoutRequest tells that a part wants another size, a Resize that a new width may wrap text
// differently. The events are only watched; they still reach their widgets.
bool EditorTray::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == header_ && event->type() == QEvent::Resize) ||
        (watched == column_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)))
        measure();
    return QWidget::eventFilter(watched, event);
}

bool EditorTray::event(QEvent* event) {
    // Picks up sizes that changed while the tray was hidden.
    if (event->type() == QEvent::Show) measure();
    return QWidget::event(event);
}

// With a header of 44 and a scroll height of 290 this is 14 + 44 + 12 + 290 + 16 = 376. Before the
// first measurement the header's own hint stands in.
QSize EditorTray::sizeHint() const {
    const QMargins m = layout()->contentsMargins();
    const double header = headerHeight_.value_or(header_->sizeHint().height());
    const double content = scrollArea_ ? scrollHeight() : column_->sizeHint().height();
    return {layout()->sizeHint().width(), int(std::ceil(m.top() + header + 12 + content + m.bottom()))};
}

// The height equals the hint, so a layout that respects minimums may narrow the card but not
// flatten it.
QSize EditorTray::minimumSizeHint() const { return {layout()->minimumSize().width(), sizeHint().height()}; }

void EditorTray::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrayGlass(painter, roundedPath(QRectF(rect()), cornerRadius), theme_.dark, true);
    // Same condition as in TrayHeader's press, so the grabber shows just when a swipe can start.
    // It spans 6 to 11 from the top, inside the margin of 14 above the header.
    if (trayResize(this)) {
        QColor grabber = theme_.faintInk();
        grabber.setAlphaF(grabber.alphaF() / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(grabber);
        painter.drawPath(capsulePath(QRectF(width() / 2.0 - 18, 6, 36, 5)));
    }
}

}  // namespace traykit
