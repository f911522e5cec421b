/*
 * Shows a row of titles of which one is chosen, with a raised capsule that glides between them.
 * `TrayPills` holds the items and the selection, each `PillButton` draws one title, and
 * `PillTrack` places the buttons and draws the capsule beneath them. A click runs through `choose`
 * to `setSelection`, which restyles the pills and moves the capsule, and then to the callback. Few
 * short titles share the width; otherwise the track sits in a scroll area that opens on the chosen
 * pill. `items_` and the track's `pills` keep the same order, and lookups rely on matching
 * indexes.
 */
#include "widget/traykit/controls/tray_pills.h"

#include "platform/foundation/text.h"
#include "widget/traykit/controls/pill_row.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/text_styles.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr double pillSpacing = 4;
constexpr double trackPadding = 4;
constexpr double pillHeight = 34;

}  // namespace

struct PillLook {
    QFont font;
    double padding;
    double minimumScale;
};

// More pills get a smaller text style and, from five on, 3 instead of 6 of padding, because they
// divide one width. Scrolling pills keep their full width, so their minimum scale is 1.
static PillLook pillLook(TrayPills::Form form, qsizetype count) {
    if (form == TrayPills::Form::scrolling) return {textStyleFont(TextStyle::footnote, QFont::DemiBold), 12, 1};
    const TextStyle style = count >= 5 ? TextStyle::caption : count == 4 ? TextStyle::footnote : TextStyle::subheadline;
    return {textStyleFont(style, QFont::DemiBold), count >= 5 ? 3.0 : 6.0, 0.65};
}

// One pill: its title only; the track draws the raised capsule behind the chosen one.
class PillButton final : public QAbstractButton {
    Q_OBJECT
public:
    PillButton(const PillItem& item, PillLook look, QWidget* parent)
        : QAbstractButton(parent), item_(item), look_(std::move(look)) {
        setText(item.title);
        setFocusPolicy(Qt::TabFocus);
    }

    // Rounded up so that the title does not lose a fraction of a pixel: text 40.3 wide with
    // padding 12 gives 64.3, hence 65.
    double idealWidth() const {
        return std::ceil(QFontMetricsF(look_.font).horizontalAdvance(item_.title) + 2 * look_.padding);
    }
    double idealHeight() const { return std::max(pillHeight, std::ceil(QFontMetricsF(look_.font).height())); }
    QSize sizeHint() const override { return QSize(int(idealWidth()), int(idealHeight())); }

    // Takes the theme too, as the constructor has none: a pill needs one call before its first
    // paint.
    void setOn(bool on, EditorTheme theme) {
        on_ = on;
        theme_ = theme;
        setAccessibility(this, accessible(item_.title, on ? AccessibilityTrait::button | AccessibilityTrait::selected
                                                         : AccessibilityTraits(AccessibilityTrait::button)));
        update();
    }

protected:
    bool hitButton(const QPoint& position) const override { return capsulePath(QRectF(rect())).contains(position); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(on_ ? theme_.ink() : theme_.secondaryInk());
        const QRectF text = QRectF(rect()).adjusted(look_.padding, 0, -look_.padding, 0);
        drawFittedLine(painter, text, item_.title, look_.font, look_.minimumScale);
    }

private:
    PillItem item_;
    PillLook look_;
    bool on_ = false;
    EditorTheme theme_;
};

// The row of pills with the raised capsule of the chosen one.
class PillTrack final : public QWidget {
public:
    PillTrack(TrayPills::Form form, EditorTheme theme, QWidget* parent)
        : QWidget(parent), form_(form), theme_(theme), glide_(new SpringAnimation(0.35, 0.78, this)) {
        QObject::connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            capsule_ = value.toRectF();
            update();
        });
    }

    QList<PillButton*> pills;

    // Returns null for an unknown key, which `showCapsule` takes as no capsule.
    PillButton* pillFor(const QList<PillItem>& items, const QString& key) const {
        for (qsizetype i = 0; i < items.size() && i < pills.size(); ++i)
            if (items[i].key == key) return pills[i];
        return nullptr;
    }

    QList<double> ideals() const {
        QList<double> widths;
        for (const PillButton* pill : pills) widths << pill->idealWidth();
        return widths;
    }

    double rowHeight() const {
        double height = 0;
        for (const PillButton* pill : pills) height = std::max(height, pill->idealHeight());
        return height;
    }

    QSize sizeHint() const override {
        return QSize(int(std::ceil(pillRowWidth(ideals(), pillSpacing))), int(rowHeight()));
    }

    // Needs the track's current size. Sharing pills divide its width and fill its height;
    // scrolling ones keep their ideal size and are centred vertically. Each pill starts 4 after
    // the last: widths 50 and 60 put the second at 54 and the third at 118.
    void place() {
        const QList<double> widths =
            form_ == TrayPills::Form::sharing ? pillRowWidths(double(width()), pillSpacing, ideals()) : ideals();
        double x = 0;
        for (qsizetype i = 0; i < pills.size(); ++i) {
            const double h = form_ == TrayPills::Form::sharing ? std::max(double(height()), pills[i]->idealHeight())
                                                               : pills[i]->idealHeight();
            const double y = (height() - h) / 2;
            pills[i]->setGeometry(QRectF(x, y, widths[i], h).toRect());
            x += widths[i] + pillSpacing;
        }
    }

    // Glides only when there is a capsule to leave and one to reach; a first, vanishing or resized
    // capsule jumps. The glide is stopped before a jump, since its next value would overwrite
    // `capsule_`. The pill is remembered so that a resize can find it again.
    void showCapsule(PillButton* on, bool glide) {
        const QRectF target = on ? QRectF(on->geometry()) : QRectF();
        if (glide && !capsule_.isEmpty() && !target.isEmpty()) {
            glide_->animate(capsule_, target);
        } else {
            glide_->stop();
            capsule_ = target;
            update();
        }
        chosen_ = on;
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Pills must be placed first, because the capsule copies the chosen pill's geometry.
        place();
        showCapsule(chosen_, false);
    }

    void paintEvent(QPaintEvent*) override {
        if (capsule_.isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = capsulePath(capsule_);
        paintShadow(painter, shape, QColor(0, 0, 0, theme_.dark ? 89 : 26), 5, QPointF(0, 2));
        painter.fillPath(shape, theme_.dark ? QColor(255, 255, 255, 43) : QColor(Qt::white));
    }

private:
    TrayPills::Form form_;
    EditorTheme theme_;
    SpringAnimation* glide_;
    QRectF capsule_;
    PillButton* chosen_ = nullptr;
};

// Five titles with 44 characters in total still share the width; a sixth title or a 45th character
// makes the row scroll.
TrayPills::Form TrayPills::formFor(const QList<PillItem>& items) {
    qsizetype characters = 0;
    for (const PillItem& item : items) characters += graphemeCount(item.title);
    return items.size() > 5 || characters > 44 ? Form::scrolling : Form::sharing;
}

TrayPills::TrayPills(QList<PillItem> items, const QString& selection, const QString& id, EditorTheme theme,
                     QWidget* parent)
    : QWidget(parent), items_(std::move(items)), selection_(selection), theme_(theme), form_(formFor(items_)),
      initialScrollPending_(form_ == Form::scrolling) {
    setObjectName(id);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(trackPadding), int(trackPadding), int(trackPadding), int(trackPadding));
    layout->setSpacing(0);
    track_ = new PillTrack(form_, theme_, nullptr);
    const PillLook look = pillLook(form_, items_.size());
    for (const PillItem& item : items_) {
        auto* pill = new PillButton(item, look, track_);
        pill->setObjectName(id + QStringLiteral(".pill.") + item.key);
        pill->setOn(item.key == selection_, theme_);
        QObject::connect(pill, &QAbstractButton::clicked, this, [this, key = item.key] { choose(key); });
        track_->pills << pill;
    }
    if (form_ == Form::scrolling) {
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setWidgetResizable(false);
        scrollArea_->viewport()->setAutoFillBackground(false);
        scrollArea_->setStyleSheet(QStringLiteral("background: transparent"));
        // The area leaves the track's size alone, so it gets its full row width here, and the
        // pills are placed by hand because the capsule below reads their geometry.
        track_->resize(track_->sizeHint());
        track_->place();
        scrollArea_->setWidget(track_);
        scrollArea_->setFixedHeight(track_->sizeHint().height());
        scrollArea_->viewport()->installEventFilter(this);
        layout->addWidget(scrollArea_);
    } else {
        layout->addWidget(track_);
    }
    // In the sharing form the pills have no places yet; the track's first resize event places them
    // and moves the capsule to match.
    track_->showCapsule(track_->pillFor(items_, selection_), false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QAbstractButton* TrayPills::pill(const QString& key) const {
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].key == key) return track_->pills[i];
    return nullptr;
}

QSize TrayPills::sizeHint() const {
    const QSize row = track_->sizeHint();
    return QSize(row.width() + int(2 * trackPadding), row.height() + int(2 * trackPadding));
}

// The width may shrink to the padding alone, 8, so a long row does not force its parent wide; the
// height stays that of the full row.
QSize TrayPills::minimumSizeHint() const {
    return QSize(int(2 * trackPadding), track_->sizeHint().height() + int(2 * trackPadding));
}

// Plays feedback and glides only on a real change, and does not run the callback, so a caller can
// set the selection from code without hearing it back. An unknown key turns each pill off and
// removes the capsule.
void TrayPills::setSelection(const QString& key) {
    if (key == selection_) return;
    selection_ = key;
    Haptics::play(HapticFeedback::selection);
    for (qsizetype i = 0; i < items_.size(); ++i) track_->pills[i]->setOn(items_[i].key == key, theme_);
    track_->showCapsule(track_->pillFor(items_, key), true);
}

// A click on the pill already chosen changes nothing on screen but still runs the callback.
void TrayPills::choose(const QString& key) {
    setSelection(key);
    if (onSelect_) {
        // Calls a copy, so the callback may replace `onSelect_` while it runs.
        const auto onSelect = onSelect_;
        onSelect(key);
    }
}

bool TrayPills::eventFilter(QObject* watched, QEvent* event) {
    // The viewport gets its size only as it is shown, after this widget's own show event.
    if (scrollArea_ && watched == scrollArea_->viewport() && event->type() == QEvent::Resize) centreSelectionOnce();
    return QWidget::eventFilter(watched, event);
}

void TrayPills::paintEvent(QPaintEvent*) {
    // Once drawn, the row is the user's to scroll.
    initialScrollPending_ = false;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(QRectF(rect())), theme_.well());
}

void TrayPills::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centreSelectionOnce();
}

void TrayPills::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centreSelectionOnce();
}

// The scrolling form opens, without animation, with the chosen pill centred: at every size the
// viewport takes until the row is first drawn.
void TrayPills::centreSelectionOnce() {
    // Show, resize and viewport resize all lead here, so it must bear repeated calls; the flag
    // ends them at the first paint.
    if (!initialScrollPending_ || !scrollArea_ || !isVisible()) return;
    const int viewport = scrollArea_->viewport()->width();
    if (viewport <= 0) return;
    const QAbstractButton* chosen = pill(selection_);
    if (!chosen) return;
    const int centre = chosen->geometry().center().x();
    // The area sets its range only after the viewport's resize; the same range is set here first.
    QScrollBar* bar = scrollArea_->horizontalScrollBar();
    bar->setRange(0, std::max(0, track_->width() - viewport));
    // Puts the pill's centre at half the viewport, within the range. With a track 600 wide and a
    // viewport of 300 the range is 0 to 300: a centre at 200 gives 50, while one at 100 would give
    // -50 and is held at 0.
    bar->setValue(std::clamp(centre - viewport / 2, bar->minimum(), bar->maximum()));
}

}  // namespace traykit

#include "tray_pills.moc"
