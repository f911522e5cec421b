#include "widget/app/library/mac_widget_thumbnail.h"

#include "platform/appearance/system_appearance.h"
#include "platform/symbols/symbol_pictures.h"
#include "widget/app/library/mac_thumbnails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>

namespace {

constexpr double cornerRadius = 16;
// Also the inset `paintEvent` keeps free on each side, with the drop added below: the outermost
// ring, grown by 8 and moved down by 3, ends just at the widget's bottom edge.
constexpr double shadowRadius = 8;
constexpr double shadowDrop = 3;
constexpr double shadowOpacity = 0.18;

// "No preview" with its symbol, in the caption size and the secondary colour.
QWidget* noPreviewLabel(QWidget* parent) {
    auto* label = new QWidget(parent);
    label->setObjectName(QStringLiteral("thumbnail.noPreview"));
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QFont caption = label->font();
    caption.setPointSizeF(10);
    // The symbol is rendered into a picture with its colour in it, so the colour is settled here
    // first and the text is given the same one through its palette.
    const QColor secondary = label->palette().color(QPalette::PlaceholderText);
    auto* symbol = new QLabel(label);
    const QImage picture = symbols::render(u"exclamationmark.triangle", u"regular", 0, 11,
                                           label->devicePixelRatioF(), secondary);
    if (!picture.isNull()) symbol->setPixmap(QPixmap::fromImage(picture));
    auto* text = new QLabel(QStringLiteral("No preview"), label);
    text->setFont(caption);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondary);
    text->setPalette(palette);
    row->addStretch();
    row->addWidget(symbol);
    row->addWidget(text);
    row->addStretch();
    return label;
}

}  // namespace

MacWidgetThumbnail::MacWidgetThumbnail(WidgetPage page, MacThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent), page_(std::move(page)), thumbnails_(thumbnails) {
    // Holds for the child widgets too, so clicks and hovering reach the card behind the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // Stays empty on purpose: children are drawn over their parent, and this page lets what
    // `paintEvent` draws show through.
    pictureSpace_ = new QWidget(this);
    pictureSpace_->setAttribute(Qt::WA_TransparentForMouseEvents);
    noPreview_ = noPreviewLabel(this);
    auto* progressPlace = new QWidget(this);
    auto* progressRow = new QHBoxLayout(progressPlace);
    progress_ = new QProgressBar(progressPlace);
    progress_->setObjectName(QStringLiteral("thumbnail.progress"));
    // An empty range makes the bar a busy indicator, as no share of the work is known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(60);
    progressRow->addStretch();
    progressRow->addWidget(progress_);
    progressRow->addStretch();
    // Keep this order equal to that of `Shown`: `update_` uses the enum's value as the index,
    // picture 0, noPreview 1, progress 2.
    stack_->addWidget(pictureSpace_);
    stack_->addWidget(noPreview_);
    stack_->addWidget(progressPlace);

    connect(&thumbnails_, &MacThumbnails::imagesChanged, this, &MacWidgetThumbnail::update_);
    connect(&thumbnails_, &MacThumbnails::failuresChanged, this, &MacWidgetThumbnail::update_);
    // Pictures are looked up by appearance as well as page, so a switch may need one that was not
    // requested yet.
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, [this] {
        update_();
        askIfShown();
    });
    // Only looks up what the store has; the request waits for `showEvent`.
    update_();
}

void MacWidgetThumbnail::setPage(const WidgetPage& page) {
    if (page == page_) return;
    page_ = page;
    update_();
    askIfShown();
}

QString MacWidgetThumbnail::appearance() const { return MacThumbnails::appearanceWord(systemAppearance()); }

void MacWidgetThumbnail::update_() {
    const QString word = appearance();
    // A held picture wins over a recorded failure; with neither, the work counts as under way.
    picture_ = thumbnails_.image(page_, word);
    shown_ = picture_ ? Shown::picture : thumbnails_.failed(page_, word) ? Shown::noPreview : Shown::progress;
    stack_->setCurrentIndex(int(shown_));
    update();
}

void MacWidgetThumbnail::askIfShown() {
    if (!isVisible()) return;
    const QString word = appearance();
    const QString identity = MacThumbnails::taskIdentity(page_, word);
    // Stops a second request for the same page and appearance while the widget stays on screen.
    if (identity == asked_) return;
    asked_ = identity;
    thumbnails_.request(page_, word);
}

void MacWidgetThumbnail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Forgets the last request, or the identity test would skip a page that comes back on screen
    // unchanged.
    asked_.clear();
    askIfShown();
}

// A 400 by 200 picture in bounds of 200 by 150 becomes 200 by 100, with 25 free above and below.
// Small pictures are scaled up as well. An empty size on either side gives an empty rect, which
// `paintEvent` takes as nothing to draw.
QRectF MacWidgetThumbnail::fittedRect(QSizeF picture, const QRectF& bounds) {
    if (picture.isEmpty() || bounds.isEmpty()) return {};
    const QSizeF fitted = picture.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void MacWidgetThumbnail::paintEvent(QPaintEvent*) {
    if (shown_ != Shown::picture || !picture_) return;
    const QSizeF points = picture_->deviceIndependentSize();
    const QRectF inside = QRectF(rect()).adjusted(shadowRadius, shadowRadius, -shadowRadius, -shadowRadius - shadowDrop);
    const QRectF place = fittedRect(points, inside);
    if (place.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(place, cornerRadius, cornerRadius);
    // The soft shadow: rings of falling opacity around the shape, moved down.
    for (int ring = int(shadowRadius); ring > 0; --ring) {
        QPainterPath blur;
        blur.addRoundedRect(place.adjusted(-ring, -ring, ring, ring).translated(0, shadowDrop), cornerRadius + ring,
                            cornerRadius + ring);
        // 255 * 0.18 / 8 / 2 is 2.87, cut to an alpha of 2 for one ring. The rings overlap, so the
        // shade adds up towards the shape and thins out at the outer edge.
        painter.fillPath(blur, QColor(0, 0, 0, int(255 * shadowOpacity / shadowRadius / 2)));
    }
    // Set after the shadow, which lies mostly outside the shape and would be cut away.
    painter.setClipPath(shape);
    painter.drawImage(place, *picture_);
}
