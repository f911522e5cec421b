/*
 * Builds the canvas column and keeps it in step with the model and the screen. The top chrome,
 * mode switch, canvas and weather mark sit in a vertical layout, while the backdrop, outline,
 * banner, toast and photo note lie outside it and are placed by hand. Model signals lead to
 * refresh(), which reads the context, passes on a changed appearance, sets visibility and canvas
 * inputs, and ends in placeOverlays(). That order matters, because placing reads the visibility
 * and size hints just set.
 */
#include "widget/editorscreen/chrome/canvas_stack.h"

#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/editor_arrangement.h"
#include "widget/editorscreen/chrome/banner_slot.h"
#include "widget/editorscreen/chrome/canvas_chrome_rules.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/editorscreen/chrome/glass_label.h"
#include "widget/editorscreen/chrome/view_controls.h"
#include "widget/traykit/chrome/dot_pattern.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/weatherattribution/weather_attribution_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace editorscreen {

namespace {

using traykit::EditorTheme;
using traykit::TextStyle;

constexpr double kCardRadius = 30;
constexpr double kOutlineWidth = 3;

QColor dotColor(bool dark) { return dark ? QColor(255, 255, 255, 19) : QColor(0, 0, 0, 22); }

}  // namespace

// The base colour, the dots and the vignette, clipped to the card by the column.
class CanvasBackdrop final : public QWidget {
public:
    CanvasBackdrop(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) {
        setObjectName(QStringLiteral("editor.canvasBackdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Drops the cached picture, because paintEvent() compares size and scale but not colours and
    // would go on copying the old appearance.
    void setDark(bool dark) {
        if (dark == dark_)
            return;
        dark_ = dark;
        picture_ = QPixmap();
        update();
    }

protected:
    // The backdrop is drawn once per size, scale and appearance and then only copied: the marks
    // above it repaint at display rate, and the dots would cost every frame a whole-window fill.
    void paintEvent(QPaintEvent* event) override {
        const qreal ratio = devicePixelRatioF();
        // The pixmap's size is in device pixels, so the widget's size is scaled before comparing:
        // 400 by 600 at ratio 1.5 needs a picture of 600 by 900.
        if (picture_.isNull() || picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio)
            picture_ = drawn(ratio);
        QPainter painter(this);
        // The target is in widget units but the source is in device pixels. At ratio 2, a dirty
        // area at (10, 20) of 30 by 40 is copied from (20, 40), 60 by 80.
        painter.drawPixmap(event->rect(), picture_, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                           QSizeF(event->rect().size()) * ratio));
    }

private:
    QPixmap drawn(qreal ratio) const {
        QPixmap picture(size() * ratio);
        // Set before the painter opens, so the drawing below can use widget units at any scale.
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), dark_ ? QColor(0x12, 0x12, 0x18) : QColor(0xE6, 0xE5, 0xEC));
        traykit::DotPattern::paint(painter, size(), dotColor(dark_));
        // The vignette stays clear for the first 120 units from the centre, darkens up to 420, and
        // keeps the edge colour beyond that, since a gradient pads with its last stop by default.
        QRadialGradient vignette(QRectF(rect()).center(), 420);
        const QColor edge = dark_ ? QColor(0, 0, 0, 128) : QColor(0x78, 0x76, 0x87, 56);
        // The same colour at zero alpha, so the ramp changes opacity and not hue.
        QColor clear = edge;
        clear.setAlpha(0);
        vignette.setColorAt(0, clear);
        vignette.setColorAt(120.0 / 420.0, clear);
        vignette.setColorAt(1, edge);
        painter.fillRect(rect(), vignette);
        return picture;
    }

    bool dark_;
    QPixmap picture_;
};

// The 3-point accent border inside the card with its pink glow; it takes no clicks.
class CanvasStack::Outline final : public QWidget {
public:
    explicit Outline(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("editor.editingOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Four strokes, 8, 6, 4 and 2 wide, overlap to make the glow fade without a blur. Each has
        // an opacity of 0.55 / 8, about 0.07, so where all four meet they add up to roughly 0.25.
        // The rectangle is inset by the border's width and its radius cut from 30 to 27, which
        // keeps the corners concentric with the border.
        for (int ring = 8; ring >= 1; ring -= 2)
            traykit::strokeInside(painter, bounds.adjusted(kOutlineWidth, kOutlineWidth, -kOutlineWidth, -kOutlineWidth),
                                  kCardRadius - kOutlineWidth, ring, EditorTheme::accentPinkAt(0.55 / 8));
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
        gradient.setStops(EditorTheme::accentGradient().stops());
        traykit::strokeInside(painter, bounds, kCardRadius, kOutlineWidth, gradient);
    }
};

CanvasStack::CanvasStack(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), context_(std::move(context)) {
    setObjectName(QStringLiteral("editor.canvasStack"));
    // Read before the children are made, since they take the appearance in their constructors;
    // refresh() later passes on changes alone.
    dark_ = context_.isDark();
    dots_ = new CanvasBackdrop(dark_, this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    topChrome_ = new CanvasTopChrome(editor_, dark_, this);
    column_->addWidget(topChrome_);
    // The seam is read once, here: a mode switch installed after this stack is built does not
    // appear in it.
    if (chromeSeams().modeSwitch) {
        modeSwitch_ = chromeSeams().modeSwitch(editor_, this);
        auto* padded = new QVBoxLayout;
        padded->setContentsMargins(0, 8, 0, 0);
        padded->addWidget(modeSwitch_, 0, Qt::AlignHCenter);
        column_->addLayout(padded);
    }
    canvas_ = new canvas::VisualWidgetCanvas(editor_, {}, this);
    // The stretch of 1 gives the canvas the height that the other rows leave.
    column_->addWidget(canvas_, 1);
    weatherView_ = new WeatherAttributionView(true, this);
    auto* markRow = new QVBoxLayout;
    markRow->setContentsMargins(0, 0, 0, 8);
    markRow->addWidget(weatherView_, 0, Qt::AlignHCenter);
    column_->addLayout(markRow);

    outline_ = new Outline(this);
    banner_ = new EditingBannerView(editor_, context_, this);
    toast_ = new GlassLabel(QStringLiteral("editor.toast"), QStringLiteral("sparkles"), QString(),
                            {traykit::textStyleFont(TextStyle::caption, QFont::DemiBold), 12, 3, 22, -1, false, false, 1, 0.75},
                            dark_, this);
    photoNote_ = new GlassLabel(QStringLiteral("editor.addingPhoto"), QString(), QStringLiteral("Adding your photo…"),
                                {traykit::textStyleFont(TextStyle::footnote, QFont::DemiBold), 14, 0, 36, -1, false, true},
                                dark_, this);

    // The braced list needs these signals to share one signature. The toast, panel, layout and
    // shortness come from context callbacks with no signal connected here, so a change in them
    // needs a call to refresh().
    VisualEditorModel* model = editor_.data();
    for (auto signal : {&VisualEditorModel::selectionChanged, &VisualEditorModel::pathChanged,
                        &VisualEditorModel::documentChanged, &VisualEditorModel::sampleDataChanged,
                        &VisualEditorModel::coachStepChanged, &VisualEditorModel::preparingPhotoChanged,
                        &VisualEditorModel::editingLookChanged, &VisualEditorModel::recordingChanged,
                        &VisualEditorModel::previewChanged, &VisualEditorModel::inspectorTabChanged,
                        &VisualEditorModel::tryingChanged, &VisualEditorModel::appearanceChanged})
        connect(model, signal, this, &CanvasStack::refresh);
    refresh();
}

CanvasStack::~CanvasStack() = default;

// Defined here because turning an Outline pointer into a QWidget pointer needs the complete class.
QWidget* CanvasStack::editingOutline() const { return outline_; }

// isVisibleTo() asks whether the chrome would show if the stack did, so the answer holds before
// the window is on screen.
QWidget* CanvasStack::topChrome() const { return topChrome_->isVisibleTo(this) ? topChrome_ : nullptr; }

void CanvasStack::refresh() {
    // The panel, layout, isDark and isShort callbacks must be set, as calling an empty
    // std::function throws; the toast callback is tested first and may be empty.
    const Panel panel = context_.panel();
    const EditorLayout layout = context_.layout();
    const bool dark = context_.isDark();
    if (dark != dark_) {
        dark_ = dark;
        // The cast relies on the constructor's having put a CanvasBackdrop in dots_; the header
        // knows it as a plain QWidget.
        static_cast<CanvasBackdrop*>(dots_)->setDark(dark);
        topChrome_->rebuild(dark);
        toast_->setDark(dark);
        photoNote_->setDark(dark);
    }
    const std::optional<QString> toast = context_.toast ? context_.toast() : std::nullopt;
    const bool banner = bannerShown(*editor_);
    // One snapshot serves the canvas inputs and the floating toast, so both follow the same banner
    // and toast.
    const ChromeState state{context_.isShort(), banner, toast.has_value()};
    topChrome_->setVisible(chromeGate(layout, panel));
    if (modeSwitch_)
        modeSwitch_->setVisible(modeSwitchShown(*editor_, layout, panel));
    canvas::CanvasInputs inputs = canvasInputs(*editor_, panel, state);
    // The callback is stored in the canvas, so it holds the model weakly and does nothing once the
    // model is gone.
    inputs.tapOutside = [weak = editor_.toWeakRef()] {
        if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
            tapOutsideCanvas(*model);
    };
    canvas_->setInputs(std::move(inputs));
    weatherView_->setVisible(weatherMarkShown(*editor_, banner));
    outline_->setVisible(banner);
    // Refreshed before placeOverlays(), which asks the banner for its visibility and height.
    banner_->refresh();
    toast_->setText(toast.value_or(QString()));
    toast_->setVisible(floatingToastShown(state));
    photoNote_->setVisible(editor_->preparingPhoto());
    placeOverlays();
    update();
}

// Places the pieces the layout does not manage; a hidden overlay keeps its old geometry until the
// refresh that shows it. In a stack of 400 by 600, a banner 44 high goes to (10, 548) with width
// 380, and a toast of 200 by 30 goes to (100, 565).
void CanvasStack::placeOverlays() {
    const QRect bounds = rect();
    dots_->setGeometry(bounds);
    dots_->lower();
    outline_->setGeometry(bounds);
    if (banner_->isVisibleTo(this)) {
        const int height = banner_->sizeHint().height();
        banner_->setGeometry(10, bounds.height() - 8 - height, bounds.width() - 20, height);
    }
    if (toast_->isVisibleTo(this)) {
        // The toast keeps a margin of at least 14 on each side.
        const QSize size = toast_->sizeHint().boundedTo(QSize(bounds.width() - 28, 200));
        toast_->setGeometry((bounds.width() - size.width()) / 2, bounds.height() - 5 - size.height(), size.width(),
                            size.height());
    }
    if (photoNote_->isVisibleTo(this)) {
        const QSize size = photoNote_->sizeHint();
        photoNote_->setGeometry((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2,
                                size.width(), size.height());
    }
    // Each raise() puts its widget on top, so the call order is the stacking order, with the photo
    // note last and highest.
    outline_->raise();
    banner_->raise();
    toast_->raise();
    photoNote_->raise();
}

void CanvasStack::resizeEvent(QResizeEvent*) { placeOverlays(); }

}  // namespace editorscreen
