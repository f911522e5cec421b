/*
 * Makes a stage widget take dropped pictures. An event filter on the stage answers the drag
 * events, a see-through child widget paints the highlight, and a coroutine hands the dropped items
 * to the port one after another. Whether a drag is over the stage is held in one flag, which
 * setOver changes together with the fade and the signal. A drop first ends that state, then is
 * either refused or imported. The import can outlast the event and even this object, so it works
 * on its own copies.
 */
#include "widget/shell/canvas_picture_drop.h"

#include "platform/foundation/temporary_pages.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QWidget>

const QString CanvasPictureDrop::noPicturesNotice =
    QStringLiteral("Only pictures can go on the widget: PNG, JPEG or SVG.");
const QString CanvasPictureDrop::label = QStringLiteral("Drop to add as a photo");

CanvasDropPort::~CanvasDropPort() = default;

namespace {

constexpr double springResponse = 0.18;
constexpr double springDamping = 0.85;
constexpr double tintOpacity = 0.08;
constexpr double borderWidth = 2.5;
// Lengths in the painter's units; paintHighlight converts them to the pen's.
constexpr double dashLength = 8;
constexpr double dashGap = 6;
constexpr double labelPaddingX = 16;
constexpr double labelPaddingY = 10;
constexpr double labelSpacing = 6;

}  // namespace

// The overlay over the stage: takes no pointer input and fades with the spring.
class CanvasPictureDrop::Highlight final : public QWidget {
public:
    Highlight(QWidget* stage, Shape shape) : QWidget(stage), shape_(std::move(shape)) {
        setObjectName(QStringLiteral("pictureDropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background, the stage shows through wherever the highlight paints
        // nothing.
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(stage->rect());
        hide();
    }

    void setOpacity(double opacity) {
        opacity_ = opacity;
        // Visibility follows the opacity, so a value of 0 or less hides the overlay. setOver
        // relies on this to tell whether a fade has something on screen to continue from.
        setVisible(opacity_ > 0);
        // Brings the overlay above siblings that were added to the stage after it.
        if (isVisible()) raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity_);
        // Shape and theme are asked for at each paint, so a resized stage or a changed theme needs
        // no update of stored values.
        paintHighlight(painter, shape_(QRectF(rect())), traykit::currentEditorTheme());
    }

private:
    Shape shape_;
    double opacity_ = 0;
};

CanvasPictureDrop::CanvasPictureDrop(QWidget* stage, std::shared_ptr<CanvasDropPort> port, Shape shape)
    : QObject(stage), stage_(stage), port_(std::move(port)), shape_(std::move(shape)) {
    // Qt delivers drag events only to widgets that accept drops, so the filter would see none
    // without this.
    stage->setAcceptDrops(true);
    stage->installEventFilter(this);
    // The stage is the parent of both this object and the overlay, and so owns them.
    highlight_ = new Highlight(stage, shape_);
    fade_ = new traykit::SpringAnimation(springResponse, springDamping, this);
    // The overlay is the connection's context, so the connection ends when the overlay is
    // destroyed.
    connect(fade_, &QVariantAnimation::valueChanged, highlight_,
            [this](const QVariant& value) { highlight_->setOpacity(value.toDouble()); });
}

CanvasPictureDrop::~CanvasPictureDrop() = default;

QWidget* CanvasPictureDrop::highlight() const { return highlight_; }

// A quick test while the drag moves: a file of whatever type passes. The type is looked at after
// the drop, so dragging a text file shows the highlight and dropping it brings the notice.
bool CanvasPictureDrop::accepts(const QMimeData* data) {
    if (!data) return false;
    if (data->hasImage()) return true;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

QList<CanvasPictureDrop::Item> CanvasPictureDrop::items(const QMimeData* data) {
    QList<Item> items;
    if (!data) return items;
    // A web link gives no file; a page dragged from a browser offers its picture as image data.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) items.append(url);
    // Image data counts only when there is no local file, so a drag that carries both is not
    // imported twice.
    if (items.isEmpty() && data->hasImage()) items.append(qvariant_cast<QImage>(data->imageData()));
    return items;
}

std::optional<QString> CanvasPictureDrop::pictureFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    // Goes by the extension alone and doesn't open the file. "photo.png" is image/png and passes,
    // "notes.txt" is text/plain and gives none; an unknown extension yields the default type and
    // gives none as well.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isDefault() || !type.name().startsWith(QLatin1String("image/"))) return std::nullopt;
    return path;
}

void CanvasPictureDrop::paintHighlight(QPainter& painter, const QPainterPath& shape, const traykit::EditorTheme& theme) {
    const QColor& accent = traykit::EditorTheme::accentPink();
    painter.save();
    painter.fillPath(shape, traykit::EditorTheme::accentPinkAt(tintOpacity));

    // The inner border: a stroke twice as wide on the outline, clipped to the shape. Dashes are
    // in units of the pen's width.
    QPen pen(accent, borderWidth * 2);
    // Flat caps keep each dash at its set length; square ones would add half the pen's width at
    // both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // The pen is 5 wide, so 8 / 5 = 1.6 and 6 / 5 = 1.2 pen widths give dashes of 8 with gaps of
    // 6. The clip below then hides the outer half of the stroke and leaves a border of 2.5.
    pen.setDashPattern({dashLength / (borderWidth * 2), dashGap / (borderWidth * 2)});
    pen.setDashOffset(0);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, pen);
    // The clip must be off before the label is drawn, or a capsule larger than the shape would be
    // cut at the edge. The restore at the end brings back the caller's clip.
    painter.setClipping(false);

    const QFont font = traykit::textStyleFont(traykit::TextStyle::headline);
    const QFontMetricsF metrics(font);
    const double symbolPoints = traykit::textStylePoints(traykit::TextStyle::headline);
    const double textWidth = metrics.horizontalAdvance(label);
    const double contentHeight = std::max(metrics.height(), symbolPoints);
    // From left to right: padding, symbol, spacing, text, padding. With a symbol of 13 and a text
    // of 150, the width is 16 + 13 + 6 + 150 + 16 = 201.
    const QSizeF size(labelPaddingX * 2 + symbolPoints + labelSpacing + textWidth, labelPaddingY * 2 + contentHeight);
    const QRectF bounds = shape.boundingRect();
    const QRectF capsule(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
    traykit::paintTrayGlass(painter, traykit::capsulePath(capsule), theme.dark, false);
    const double middle = capsule.center().y();
    traykit::paintSymbol(painter, QString::fromLatin1(labelSymbol), u"semibold", symbolPoints,
                         {capsule.left() + labelPaddingX + symbolPoints / 2, middle}, theme.ink());
    painter.setFont(font);
    painter.setPen(theme.ink());
    // The text starts where the symbol and its spacing end; the extra 1 gives slack over the
    // measured width.
    painter.drawText(QRectF(capsule.left() + labelPaddingX + symbolPoints + labelSpacing, capsule.top(), textWidth + 1,
                            capsule.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.restore();
}

void CanvasPictureDrop::setOver(bool over) {
    // A repeated value neither restarts the fade nor sends the signal again.
    if (over_ == over) return;
    over_ = over;
    fade_->stop();
    // A fade that is still showing continues from its present value: a drag that leaves at 0.4
    // fades from 0.4 to 0, without a jump to full. A hidden overlay starts from 0.
    fade_->animate(highlight_->isVisible() ? fade_->currentValue() : QVariant(0.0), over ? 1.0 : 0.0);
    Q_EMIT overChanged(over);
}

bool CanvasPictureDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != stage_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // No layout manages the overlay, so it is resized by hand here. The event still goes on to
        // the stage.
        highlight_->setGeometry(stage_->rect());
        break;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Returning false passes a drag that isn't accepted on to the stage's own handling;
        // returning true keeps the event from it.
        if (!accepts(drag->mimeData())) return false;
        drag->acceptProposedAction();
        setOver(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!accepts(drag->mimeData())) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        setOver(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no leave event after a drop, so the highlight has to be ended here, for refused
        // drops too.
        setOver(false);
        if (!accepts(drop->mimeData()) || port_->trying() || port_->recording()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The items are taken out now, because the mime data belongs to the drag and the import
        // may go on after this handler returns.
        importItems(port_, items(drop->mimeData()), this);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Port and items are held by value, so they live across the awaits. The function is static and
// gets a guarded pointer, so it can finish after the drop object is gone.
QCoro::Task<void> CanvasPictureDrop::importItems(std::shared_ptr<CanvasDropPort> port, QList<Item> items,
                                                 QPointer<CanvasPictureDrop> drop) {
    int imported = 0;
    for (const Item& item : items) {
        // Image data goes to the private folder for its import and is removed after it.
        TemporaryPage copy;
        std::optional<QString> path;
        if (const QUrl* url = std::get_if<QUrl>(&item)) {
            path = pictureFile(*url);
        } else if (const QImage& image = std::get<QImage>(item); !image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, "PNG")) {
                if (Result<TemporaryPage> written = TemporaryPages::write(QString(), png, QStringLiteral("-image.png"))) {
                    copy = std::move(*written);
                    path = copy.path();
                }
            }
        }
        // An item that yields no picture file is passed over without a notice of its own.
        if (!path) continue;
        // Set again before each file, so that every picture of a drop becomes its own layer.
        port->setFileTargetToNew();
        // Waiting here keeps the imports in order, and keeps the temporary copy alive until its
        // import is done.
        co_await port->importFile(*path);
        // Counts the files handed over, whether or not their import worked. The notice below
        // therefore appears when nothing in the drop was a picture; one picture among other files
        // is enough to suppress it.
        ++imported;
    }
    if (imported == 0) port->setNotice(noPicturesNotice);
    if (drop) Q_EMIT drop->dropHandled();
}
