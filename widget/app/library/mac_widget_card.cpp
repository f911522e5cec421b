/*
 * Paints the library's cards: a rounded box with a page's picture or a chat's placeholder, a title
 * and subtitle below it, and a row of buttons that slides in under the pointer. Hovering and
 * selection each have a progress value moved by an animation, and the painting and child placement
 * are worked out from those values at every step. Mouse input goes to the callbacks in `actions_`,
 * with one click selecting and a double click opening. A second, inert card with the same box and
 * footer layout stands for a widget still being made.
 */
#include "widget/app/library/mac_widget_card.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/color_text.h"
#include "widget/app/library/card_subtitle.h"
#include "widget/app/library/library_rules.h"
#include "widget/app/library/mac_widget_thumbnail.h"
#include "widget/app/main/symbol_label.h"
#include "widget/app/model/app_model.h"
#include "widget/data/application_data_hub.h"
#include "widget/traykit/chrome/dot_pattern.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>

namespace library {

QColor boxColor(bool dark) { return colorFromHex(dark ? u"#121218" : u"#E6E5EC").toQColor(); }

QColor boxDotColor(bool dark) { return dark ? QColor::fromRgbF(1, 1, 1, 0.075) : QColor::fromRgbF(0, 0, 0, 0.085); }

// Room inside the widget for the shadow and the box's growth on hover. The bottom needs none
// because the footer lies there. A card 300 wide has a box 278 wide, which grows by about 2 on
// each side, well within the 11.
QMargins cardMargins() { return {11, 8, 11, 0}; }

}  // namespace library

namespace {

constexpr double hoverScale = 1.015;
constexpr double thumbnailInset = 18;
constexpr double footerInset = 4;

QPainterPath boxPath(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(box, library::boxRadius, library::boxRadius);
    return path;
}

// The box colour and its dots, clipped to the box.
void paintGround(QPainter& painter, const QRectF& box, bool dark) {
    const QPainterPath shape = boxPath(box);
    painter.fillPath(shape, library::boxColor(dark));
    painter.save();
    // The clip comes before the translation because the path is in the widget's coordinates, while
    // the dots are painted from the box's own corner. The restore drops both, or the border and
    // footer painted later would be shifted and cut off.
    painter.setClipPath(shape);
    painter.translate(box.topLeft());
    traykit::DotPattern::paint(painter, box.size(), library::boxDotColor(dark));
    painter.restore();
}

// A border stroked inside the box's edge.
void strokeInside(QPainter& painter, const QRectF& box, const QBrush& brush, double width) {
    // A pen is centred on its path, so the path moves in by half the width and its corner radius
    // shrinks as much. With a width of 3 the path lies 1.5 inside, and the stroke's outer edge
    // falls exactly on the box.
    const double half = width / 2;
    QPainterPath path;
    path.addRoundedRect(box.adjusted(half, half, -half, -half), library::boxRadius - half, library::boxRadius - half);
    painter.strokePath(path, QPen(brush, width));
}

QColor secondaryText(const QWidget& widget) { return widget.palette().color(QPalette::PlaceholderText); }

void drawLine(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    // Text too long for the rectangle ends in an ellipsis instead of running past the footer's
    // right edge.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

// "Being changed with AI…" on a glass capsule.
class ChangingBadge final : public QWidget {
public:
    explicit ChangingBadge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("card.changing"));
        // The badge covers part of the card, so it lets mouse events through for the card to
        // handle.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFont font = traykit::textStyleFont(traykit::TextStyle::caption, QFont::DemiBold);
        const QFontMetrics metrics(font);
        // The width is left padding 10, symbol 12, gap 4, the text, then right padding 10.
        // paintEvent() repeats these numbers, with the symbol centred at 16 and the text starting
        // at 26, and uses the same font, so both places have to change together.
        setFixedSize(10 + 12 + 4 + metrics.horizontalAdvance(text()) + 10, metrics.height() + 10);
    }
    static QString text() { return QStringLiteral("Being changed with AI…"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = traykit::libraryDark();
        QPainterPath capsule;
        const QRectF r = QRectF(rect());
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        traykit::paintTrayGlass(painter, capsule, dark, false);
        const QColor ink = traykit::EditorTheme{dark}.ink();
        traykit::paintSymbol(painter, u"sparkles", u"semibold", 11, {10 + 6, r.center().y()}, ink);
        painter.setFont(traykit::textStyleFont(traykit::TextStyle::caption, QFont::DemiBold));
        painter.setPen(ink);
        painter.drawText(r.adjusted(10 + 12 + 4, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

QPushButton* barButton(QWidget* parent, const QString& name, const QString& title, const QString& symbol,
                       const QString& tip, std::function<void()> action, bool symbolOnly) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    // Kept so that MacWidgetCard::changeEvent() can draw the icon again in another colour.
    button->setProperty("symbol", symbol);
    button->setIcon(symbolIcon(symbol, parent->palette().color(QPalette::ButtonText), 13));
    // A button with only a symbol still needs a name for assistive technology, so its title goes
    // there instead of on its face.
    if (symbolOnly)
        button->setAccessibleName(title);
    else
        button->setText(title);
    QObject::connect(button, &QPushButton::clicked, parent, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

}  // namespace

// The title and subtitle are computed from `widget_` because the parameter has already been moved
// from. Members are initialised in declaration order, so `widget_` has to stay declared before
// both. A card made selected starts with its progress at 1 and shows the full border without a
// fade.
MacWidgetCard::MacWidgetCard(LibraryWidget widget, const AppModel& model, bool selected, bool changing,
                             Actions actions, MacThumbnails& thumbnails, QWidget* parent)
    : QAbstractButton(parent),
      widget_(std::move(widget)),
      title_(library::title(widget_)),
      subtitle_(subtitle(widget_, model)),
      selected_(selected),
      changing_(changing),
      actions_(std::move(actions)),
      selectedProgress_(selected ? 1 : 0),
      hoverAnimation_(new traykit::SpringAnimation(0.3, 0.8, this)),
      selectedAnimation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("card"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The mouse and key handlers below don't call QAbstractButton's own, so this signal is left
    // for calls such as click().
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (actions_.open) actions_.open();
    });

    // A chat has no page to picture; the null `thumbnail_` is what makes paintEvent() draw the
    // placeholder.
    if (const auto* page = std::get_if<LibraryWidget::Page>(&widget_.entry))
        thumbnail_ = new MacWidgetThumbnail(page->page, thumbnails, this);
    if (changing_) badge_ = new ChangingBadge(this);

    hoverBar_ = new QWidget(this);
    hoverBar_->setObjectName(QStringLiteral("card.hoverBar"));
    auto* bar = new QHBoxLayout(hoverBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    // Editing is optional: without that callback the button is left out here and the action is
    // left out in updateAccessibility(). Open and Delete are offered for each entry.
    if (actions_.edit)
        bar->addWidget(barButton(hoverBar_, QStringLiteral("card.edit"), QStringLiteral("Edit"),
                                 QStringLiteral("paintbrush"), QStringLiteral("Open in the editor"), actions_.edit, false));
    bar->addWidget(barButton(hoverBar_, QStringLiteral("card.open"), QStringLiteral("Open"),
                             QStringLiteral("arrow.up.right"),
                             QStringLiteral("See it at every size, its settings and data (double-click)"), actions_.open,
                             false));
    bar->addStretch(1);
    bar->addWidget(barButton(hoverBar_, QStringLiteral("card.delete"), QStringLiteral("Delete"), QStringLiteral("trash"),
                             QStringLiteral("Delete this widget"), actions_.delete_, true));
    auto* fade = new QGraphicsOpacityEffect(hoverBar_);
    fade->setOpacity(0);
    // The bar takes ownership of the effect, so the pointer captured below stays valid as long as
    // the bar does.
    hoverBar_->setGraphicsEffect(fade);
    hoverBar_->hide();

    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
        // The raw value is kept, so the box's scale can follow a spring that swings past its
        // target. Opacity has to stay between 0 and 1, hence the clamp.
        hoverProgress_ = value.toDouble();
        fade->setOpacity(std::clamp(hoverProgress_, 0.0, 1.0));
        placeChildren();
        update();
    });
    connect(hoverAnimation_, &QVariantAnimation::finished, this, [this] {
        // The pointer may have come back before the animation ended, so the bar is hidden only if
        // the card is still not hovered.
        if (!hovering_) hoverBar_->hide();
    });
    selectedAnimation_->setDuration(150);
    selectedAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(selectedAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        selectedProgress_ = value.toDouble();
        update();
    });

    traykit::repaintOnAppearanceChange(this);
    updateAccessibility();
}

MacWidgetCard::~MacWidgetCard() = default;

QString MacWidgetCard::subtitle(const LibraryWidget& widget, const AppModel& model) {
    // The hub is built on the first call and reused by later ones, while the current time is read
    // afresh for each subtitle.
    static const WidgetDataHub hub = applicationDataHub();
    return library::subtitle(widget, model, hub, Instant::now());
}

QString MacWidgetCard::accessibilityLabel(const QString& title, const QString& subtitle, bool changing) {
    // For example, "Clock" with the subtitle "Small" reads "Clock, Small", and "Clock, Small,
    // being changed with AI" during a change.
    return title + QStringLiteral(", ") + subtitle + (changing ? QStringLiteral(", being changed with AI") : QString());
}

// Builds the whole record anew, so it has to run again whenever something it reads changes, as
// setSelected() does for the selected trait.
void MacWidgetCard::updateAccessibility() {
    traykit::Accessibility record;
    record.label = accessibilityLabel(title_, subtitle_, changing_);
    record.traits = traykit::AccessibilityTrait::button;
    if (selected_) record.traits |= traykit::AccessibilityTrait::selected;
    record.actions.append({QStringLiteral("Open"), actions_.open});
    if (actions_.edit) record.actions.append({QStringLiteral("Edit"), actions_.edit});
    record.actions.append({QStringLiteral("Delete"), actions_.delete_});
    traykit::setAccessibility(this, std::move(record));
}

void MacWidgetCard::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateAccessibility();
    // With animations off, the progress jumps to its end value and one repaint shows the result.
    if (!traykit::SpringAnimation::animationsEnabled()) {
        selectedProgress_ = selected ? 1 : 0;
        update();
        return;
    }
    selectedAnimation_->stop();
    // Starts from the progress on screen, so a change of mind during a fade doesn't jump: a card
    // deselected at 0.4 fades from 0.4 to 0.
    selectedAnimation_->setStartValue(selectedProgress_);
    selectedAnimation_->setEndValue(selected ? 1.0 : 0.0);
    selectedAnimation_->start();
}

void MacWidgetCard::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    if (hovering) {
        // The bar has to be visible before it can fade in, and above the thumbnail to receive
        // clicks. On leaving it is not hidden here, since it must stay visible while it fades; the
        // animation's finished handler hides it.
        hoverBar_->show();
        hoverBar_->raise();
    }
    hoverAnimation_->animate(hoverProgress_, hovering ? 1.0 : 0.0);
}

double MacWidgetCard::boxScale() const {
    // With reduced motion the box keeps its size, while the shadow and the button bar still follow
    // the hover progress.
    if (systemReduceMotion()) return 1;
    // Halfway through the hover this gives 1.0075, and at the end 1.015.
    return 1 + (hoverScale - 1) * hoverProgress_;
}

MacWidgetCard::Shadow MacWidgetCard::shadow() const {
    const double t = std::clamp(hoverProgress_, 0.0, 1.0);
    // Each value runs from rest to hover in step. At 0.5 the opacity is 0.15, the radius 11 and
    // the drop 5.
    return {0.08 + (0.22 - 0.08) * t, 6 + (16 - 6) * t, 2 + (8 - 2) * t};
}

QRectF MacWidgetCard::boxRect() const {
    // The box at rest: its width follows the widget and its height is fixed. The footer and the
    // button bar are laid out from this one, so they don't move when the box grows.
    const QMargins m = library::cardMargins();
    return {double(m.left()), double(m.top()), double(width() - m.left() - m.right()), library::boxHeight};
}

QRectF MacWidgetCard::scaledBox() const {
    const QRectF box = boxRect();
    const double scale = boxScale();
    const QSizeF size = box.size() * scale;
    // Grows around the centre, so a box 278 wide at scale 1.015 gains about 2.1 on the left and
    // the same on the right.
    return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

QSize MacWidgetCard::sizeHint() const {
    const QMargins m = library::cardMargins();
    return {int(library::minimumColumn) + m.left() + m.right(), int(library::cellHeight) + m.top() + m.bottom()};
}

void MacWidgetCard::placeChildren() {
    const QRectF box = scaledBox();
    const double scale = boxScale();
    // The inset is scaled with the box, so picture and frame grow as one. Rounding goes outward to
    // whole pixels.
    if (thumbnail_)
        thumbnail_->setGeometry(box.adjusted(thumbnailInset * scale, thumbnailInset * scale, -thumbnailInset * scale,
                                             -thumbnailInset * scale)
                                    .toAlignedRect());
    if (badge_) {
        badge_->move(int(box.center().x() - badge_->width() / 2.0), int(box.top() + 10));
        badge_->raise();
    }
    const QRect rest = boxRect().toAlignedRect();
    const int barHeight = hoverBar_->sizeHint().height();
    // Moves the bar down while it is hidden. With a bar 24 high the offset is 34 at progress 0, 17
    // at 0.5 and 0 at 1, so it rises from the box's bottom edge to rest 10 above it.
    const int slide = int((1 - std::clamp(hoverProgress_, 0.0, 1.0)) * (barHeight + 10));
    hoverBar_->setGeometry(rest.left() + 10, rest.bottom() - 10 - barHeight + slide, rest.width() - 20, barHeight);
}

void MacWidgetCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The box's width comes from the widget's, so the children have to be placed again at each new
    // size.
    placeChildren();
}

void MacWidgetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = traykit::libraryDark();
    const QRectF box = scaledBox();
    const QPainterPath shape = boxPath(box);

    const Shadow cast = shadow();
    // The shadow goes first because the opaque ground then covers the part of it under the box.
    traykit::paintShadow(painter, shape, QColor::fromRgbF(0, 0, 0, cast.opacity), cast.radius, {0, cast.drop});
    paintGround(painter, box, dark);

    if (!thumbnail_) {
        // A chat: the speech bubbles over "Not saved yet".
        const QFont caption = traykit::textStyleFont(traykit::TextStyle::caption);
        const double textHeight = QFontMetricsF(caption).height();
        // Centres symbol and caption as one group. With text 14 high the group is 30 + 8 + 14 =
        // 52, so it starts 26 above the centre; the symbol's middle is 15 below that start and the
        // caption begins at 38.
        const double top = box.center().y() - (30 + 8 + textHeight) / 2;
        traykit::paintSymbolFilled(painter, u"bubble.left.and.text.bubble.right", u"semibold", 30,
                                   {box.center().x(), top + 15}, traykit::EditorTheme::accentGradient());
        painter.setFont(caption);
        painter.setPen(dark ? QColor::fromRgbF(1, 1, 1, 0.62) : traykit::withOpacityOf(colorFromHex(u"#3C3C43").toQColor(), 0.74));
        painter.drawText(QRectF(box.left(), top + 38, box.width(), textHeight), Qt::AlignCenter,
                         QStringLiteral("Not saved yet"));
    }

    // The two borders cross-fade. At 0.25 the thin one is drawn at 0.75 opacity and the accent one
    // at 0.25, and at either end only one of them is drawn.
    const double selectedShare = std::clamp(selectedProgress_, 0.0, 1.0);
    if (selectedShare < 1) {
        painter.setOpacity(1 - selectedShare);
        strokeInside(painter, box, dark ? QColor::fromRgbF(1, 1, 1, 0.10) : QColor::fromRgbF(0, 0, 0, 0.07), 0.5);
    }
    if (selectedShare > 0) {
        painter.setOpacity(selectedShare);
        strokeInside(painter, box, traykit::EditorTheme::accentGradient(), 3);
    }
    // Opacity stays set on the painter, so without this the footer would fade along with the
    // border drawn last.
    painter.setOpacity(1);

    // The footer: the sparkles of an entry with a chat, the title over the subtitle.
    const QRectF rest = boxRect();
    double left = rest.left() + footerInset;
    const double top = rest.bottom() + library::footerGap;
    const double right = rest.right() - footerInset;
    const QFont headline = traykit::textStyleFont(traykit::TextStyle::headline);
    const QFont caption = traykit::textStyleFont(traykit::TextStyle::caption);
    const double titleHeight = QFontMetricsF(headline).height();
    // The symbol pushes both text lines to the right by its size plus 6; a caption size of 11
    // would move them by 17. Without a chat they start at the footer's inset.
    if (widget_.hasChat()) {
        const double points = traykit::textStylePoints(traykit::TextStyle::caption);
        traykit::paintSymbolFilled(painter, u"sparkles", u"regular", points, {left + points / 2, top + titleHeight / 2},
                                   traykit::EditorTheme::accentGradient());
        left += points + 6;
    }
    const QColor ink = traykit::EditorTheme{dark}.ink();
    drawLine(painter, QRectF(left, top, right - left, titleHeight), headline, ink, title_);
    drawLine(painter, QRectF(left, top + titleHeight + 2, right - left, QFontMetricsF(caption).height()), caption,
             secondaryText(*this), subtitle_);
}

void MacWidgetCard::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The icons are made in a fixed colour, so they don't follow a palette change by themselves
    // and are built again from the stored symbol names.
    if (event->type() != QEvent::PaletteChange) return;
    // The bar's symbols in the new text colour.
    for (QPushButton* button : hoverBar_->findChildren<QPushButton*>())
        button->setIcon(symbolIcon(button->property("symbol").toString(), palette().color(QPalette::ButtonText), 13));
}

void MacWidgetCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void MacWidgetCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void MacWidgetCard::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes the card receive the matching release. The base handler is left
    // out, so the button neither goes down nor emits clicked().
    if (event->button() == Qt::LeftButton) event->accept();
}

void MacWidgetCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    // A press dragged off the card and released outside selects nothing.
    if (rect().contains(event->position().toPoint()) && actions_.select) actions_.select();
}

void MacWidgetCard::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    // Qt sends press, release, double click, release, so the entry is selected before it opens and
    // selected once more afterwards. The select callback therefore has to accept an entry that is
    // already selected.
    if (actions_.open) actions_.open();
}

// Left to the parent widget, since QAbstractButton would turn Space into a click and the library
// screen handles the keys for the whole grid.
void MacWidgetCard::keyPressEvent(QKeyEvent* event) { event->ignore(); }

AIMakingCard::AIMakingCard(QString asked, QWidget* parent)
    : QWidget(parent), asked_(std::move(asked)), spin_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("makingCard"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1000);
    // Turns until the card is destroyed, once a second. The angles 0 and 360 look the same, so the
    // loop shows no jump.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toDouble();
        update();
    });
    spin_->start();
    traykit::repaintOnAppearanceChange(this);
}

void AIMakingCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = traykit::libraryDark();
    const QMargins m = library::cardMargins();
    // The same geometry as MacWidgetCard::boxRect(), so this card lines up with its neighbours in
    // the grid. It ignores the mouse and has no hover scale.
    const QRectF box(m.left(), m.top(), width() - m.left() - m.right(), library::boxHeight);
    paintGround(painter, box, dark);
    strokeInside(painter, box, traykit::EditorTheme::accentGradient(), 1.5);

    // A large spinner over "Making your widget…".
    const QColor ink = traykit::EditorTheme{dark}.ink();
    const QFont callout = traykit::textStyleFont(traykit::TextStyle::callout, QFont::DemiBold);
    const double textHeight = QFontMetricsF(callout).height();
    constexpr double spinner = 32;
    // Centres the spinner and its caption as one group: with text 16 high it is 32 + 10 + 16 = 58
    // and starts 29 above the centre.
    const double top = box.center().y() - (spinner + 10 + textHeight) / 2;
    const QRectF ring(box.center().x() - spinner / 2, top, spinner, spinner);
    painter.setPen(QPen(traykit::withOpacityOf(ink, 0.15), 3));
    // Half of the 3 wide pen lies outside the path, so an inset of 2 keeps the ring within its 32
    // by 32 square.
    painter.drawEllipse(ring.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    // drawArc() counts in sixteenths of a degree, anticlockwise when positive. The negated angle
    // makes the arc turn clockwise, and 90 * 16 = 1440 is a quarter of the ring.
    painter.drawArc(ring.adjusted(2, 2, -2, -2), int(-angle_ * 16), 90 * 16);
    painter.setFont(callout);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left(), top + spinner + 10, box.width(), textHeight), Qt::AlignCenter,
                     QStringLiteral("Making your widget…"));

    const double left = box.left() + footerInset;
    const double width = box.width() - 2 * footerInset;
    // Uses the same gap and line spacing as a normal card's footer, so titles in one row of the
    // grid share a height. The request text takes the subtitle's place and is shortened to fit.
    const double footerTop = box.bottom() + library::footerGap;
    const QFont headline = traykit::textStyleFont(traykit::TextStyle::headline);
    const double titleHeight = QFontMetricsF(headline).height();
    drawLine(painter, QRectF(left, footerTop, width, titleHeight), headline, ink, QStringLiteral("New widget with AI"));
    const QFont caption = traykit::textStyleFont(traykit::TextStyle::caption);
    drawLine(painter, QRectF(left, footerTop + titleHeight + 2, width, QFontMetricsF(caption).height()), caption,
             secondaryText(*this), asked_);
}
