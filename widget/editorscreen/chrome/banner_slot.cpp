/*
 * Shows the editing banner as a glass capsule with a Done button as its child widget. Changes come
 * in through `refresh`, which the model's signals call: it stores the banner and the toast,
 * replaces the button if needed, places it and asks for a repaint. Painting then reads only those
 * stored values, so a new toast appears at the next `refresh`. The text area is measured from the
 * button's actual width, so the button has to be placed before the banner is painted.
 */
#include "widget/editorscreen/chrome/banner_slot.h"

#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/controls/tray_small_button.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QPainter>

namespace editorscreen {

namespace {

using traykit::EditorTheme;
using traykit::TextStyle;

// From left to right: a margin of 14, the text area, a gap of 9, the Done button and a margin of
// 5. `kDot` is the dot's diameter.
constexpr double kLeading = 14;
constexpr double kTrailing = 5;
constexpr double kSpacing = 9;
constexpr double kDot = 9;
constexpr double kMinHeight = 40;
const QColor kLiveGreen{0x30, 0xD1, 0x58};

}  // namespace

EditingBannerView::EditingBannerView(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), context_(std::move(context)) {
    VisualEditorModel* model = editor_.data();
    // The loop works because these signals share one member pointer type. A signal with other
    // parameters needs its own `connect`.
    for (auto signal : {&VisualEditorModel::editingLookChanged, &VisualEditorModel::recordingChanged,
                        &VisualEditorModel::documentChanged, &VisualEditorModel::familyChanged,
                        &VisualEditorModel::appearanceChanged})
        connect(model, signal, this, &EditingBannerView::refresh);
    refresh();
}

void EditingBannerView::refresh() {
    std::optional<EditingBanner> banner = editingBanner(*editor_);
    const std::optional<QString> toast = context_.toast ? context_.toast() : std::nullopt;
    // Compared before `banner_` is overwritten. Going from one data look to another keeps the
    // button, as both use look.done; going from a look to a recording replaces it, which is needed
    // because the click action has the banner's kind built in.
    const bool rebuild = !banner_ || !banner || banner_->doneID != banner->doneID;
    banner_ = std::move(banner);
    toast_ = toast;
    setVisible(banner_.has_value());
    if (rebuild) {
        // The old button may be the one whose click closed the banner: it goes on a later turn.
        if (done_) {
            // Hidden at once, since `deleteLater` leaves it a child of this view until the event
            // loop gets to it.
            done_->hide();
            done_->deleteLater();
        }
        // Cleared even when no new button follows, so that the size and layout code never measures
        // the old one.
        done_ = nullptr;
        if (banner_) {
            const EditingBanner::Kind kind = banner_->kind;
            done_ = new traykit::TraySmallButton(
                QStringLiteral("Done"), true, banner_->doneID,
                [weak = editor_.toWeakRef(), kind, say = context_.say] {
                    // The button holds the model only weakly, so it does not keep it alive, and a
                    // click after the model is gone does nothing. The strong pointer taken here
                    // lasts through `bannerDone`.
                    if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
                        bannerDone(*model, kind, say);
                },
                EditorTheme{context_.isDark()}, this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            done_->show();
        }
    }
    if (banner_) {
        setObjectName(banner_->bannerID);
        setAccessibleName(banner_->accessibilityLabel);
    }
    // Called directly because a new button needs placing even when this view's size has not
    // changed, and Qt would then send no resize event. The handler must therefore go on ignoring
    // its argument, which is null here.
    resizeEvent(nullptr);
    updateGeometry();
    update();
}

QSize EditingBannerView::sizeHint() const {
    const int done = done_ ? done_->sizeHint().width() : 0;
    return {360 + done, int(kMinHeight)};
}

QRectF EditingBannerView::leadRect() const {
    // For a width of 400 and a button of 60, the area is 400 - 14 - 5 - 9 - 60 = 312 wide and ends
    // at 326. The button starts at 335, which leaves the gap of 9.
    const double doneWidth = done_ ? done_->width() : 0;
    return QRectF(kLeading, 3, width() - kLeading - kTrailing - kSpacing - doneWidth, height() - 6);
}

void EditingBannerView::resizeEvent(QResizeEvent*) {
    if (!done_)
        return;
    const QSize size = done_->sizeHint();
    done_->setGeometry(width() - int(kTrailing) - size.width(), (height() - size.height()) / 2, size.width(),
                       size.height());
}

void EditingBannerView::paintEvent(QPaintEvent*) {
    // The code below reads `banner_` without further checks, so this guard has to stay even though
    // the view is hidden when there is no banner.
    if (!banner_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_.isDark();
    const EditorTheme theme{dark};
    traykit::paintTrayGlass(painter, traykit::capsulePath(rect()), dark, false);
    const QRectF lead = leadRect();
    // A toast takes the place of the dot and both text parts, and wraps instead of being cut. The
    // Done button stays, as it is a child that paints itself.
    if (toast_) {
        const double symbolSide = 12;
        traykit::paintSymbol(painter, u"sparkles", u"semibold", symbolSide, {lead.left() + symbolSide / 2, lead.center().y()},
                             theme.ink());
        painter.setFont(traykit::textStyleFont(TextStyle::caption, QFont::DemiBold));
        painter.setPen(theme.ink());
        painter.drawText(lead.adjusted(symbolSide + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                         *toast_);
        return;
    }
    const QRectF dot(lead.left(), lead.center().y() - kDot / 2, kDot, kDot);
    QPainterPath circle;
    circle.addEllipse(dot);
    switch (banner_->dot) {
    case EditingBanner::Dot::live:
        // The shadow goes first so that the solid dot covers its middle. An alpha of 204 is 80
        // percent of 255.
        traykit::paintShadow(painter, circle, QColor(kLiveGreen.red(), kLiveGreen.green(), kLiveGreen.blue(), 204), 4);
        painter.fillPath(circle, kLiveGreen);
        break;
    case EditingBanner::Dot::accent: {
        traykit::paintShadow(painter, circle, EditorTheme::accentPinkAt(0.7), 4);
        QLinearGradient gradient(dot.topLeft(), dot.bottomRight());
        // Only the colour stops are taken from the theme; the line they run along is the dot's own
        // diagonal.
        gradient.setStops(EditorTheme::accentGradient().stops());
        painter.fillPath(circle, gradient);
        break;
    }
    case EditingBanner::Dot::muted:
        painter.fillPath(circle, dark ? QColor(255, 255, 255, 107) : QColor(0x3C, 0x3C, 0x43, 128));
        break;
    }
    const QRectF text = lead.adjusted(kDot + 8, 0, 0, 0);
    QFont bold = traykit::textStyleFont(TextStyle::footnote, QFont::Bold);
    QFont plain = traykit::textStyleFont(TextStyle::footnote);
    // Shrinks to 0.75 of its size before the plain part is cut.
    const double full = QFontMetricsF(bold).horizontalAdvance(banner_->bold) +
                        QFontMetricsF(plain).horizontalAdvance(banner_->plain);
    // In an area 200 wide, a text of 240 is scaled by 0.83 and fits. A text of 400 would need 0.5,
    // stops at 0.75, still takes about 300 and is cut below.
    if (full > text.width()) {
        const double scale = std::max(0.75, text.width() / full);
        bold.setPointSizeF(bold.pointSizeF() * scale);
        plain.setPointSizeF(plain.pointSizeF() * scale);
    }
    painter.setPen(theme.ink());
    painter.setFont(bold);
    // Measured again with the scaled font. The bold part may use the whole width and the plain
    // part gets what is left, so a long name pushes out the plain words first.
    const QString boldText = QFontMetricsF(bold).elidedText(banner_->bold, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, boldText);
    // Taken from the shortened text, so the plain part starts right where the drawn bold part
    // ends.
    const double boldWidth = QFontMetricsF(bold).horizontalAdvance(boldText);
    painter.setFont(plain);
    const QRectF rest = text.adjusted(boldWidth, 0, 0, 0);
    painter.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(plain).elidedText(banner_->plain, Qt::ElideRight, rest.width()));
}

}  // namespace editorscreen
