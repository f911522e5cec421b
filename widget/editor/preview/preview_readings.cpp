// Readings of the last preview: a binding's live text and title, the group around a page
// element, the element tree's collapsed state and the colours under the selection. Parent
// chains come from the page, which may list a selector twice; every walk stops after
// `kElementWalkLimit` steps.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/color_text.h"
#include "widget/catalog/field_title_source.h"
#include "widget/catalog/reading_catalogs.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/editor/preview/web_pick_title.h"

#include <QHash>
#include <QRect>

#include <cmath>

namespace {

// Without a limit, a parent chain that loops, such as a under b and b under a, would never end.
constexpr int kElementWalkLimit = 12;

const QString kWebField = QStringLiteral("web");

// Parent of each selector (the last listing wins) and how many elements name each as parent.
struct ElementTree {
    QHash<QString, QString> parent;
    QHash<QString, int> children;
};

ElementTree elementTree(const QList<HTMLWidgetRenderer::EditableElement>& elements) {
    ElementTree tree;
    for (const HTMLWidgetRenderer::EditableElement& element : elements) {
        // Elements without a parent get no entry in the parent map, and that missing entry is what
        // ends the walks upwards.
        if (!element.parentSelector)
            continue;
        tree.parent.insert(element.selector, *element.parentSelector);
        // Each listing is counted, so a selector listed twice under one parent adds two children,
        // although the parent map keeps one entry for it.
        ++tree.children[*element.parentSelector];
    }
    return tree;
}

// The sampled picture under a selection.
constexpr int kSampleWidth = 40;
constexpr int kSampleHeight = 20;
constexpr double kMinimumSide = 2;
// Compared with a squared distance, so it needs no root. Two greys that differ by d are 3d² apart:
// 0.12 against 0.20 gives 0.0192 and is too near, 0.12 against 0.21 gives 0.0243 and counts as
// ink.
constexpr double kInkDistance = 0.02;

QColor grey(double white) { return QColor::fromRgbF(float(white), float(white), float(white)); }

// Expects four bytes per pixel with red first, and leaves out the fourth. The coordinates are not
// checked, so they must lie inside the image.
QColor sampleAt(const QImage& image, int x, int y) {
    const uchar* pixel = image.constScanLine(y) + x * 4;
    return QColor::fromRgbF(float(pixel[0] / 255.0), float(pixel[1] / 255.0), float(pixel[2] / 255.0));
}

// The result runs from 0 for equal colours to 3 for black against white.
double squaredDistance(const QColor& a, const QColor& b) {
    const double red = a.redF() - b.redF();
    const double green = a.greenF() - b.greenF();
    const double blue = a.blueF() - b.blueF();
    return red * red + green * green + blue * blue;
}

// The most common border colour in 4-bit buckets; the first bucket to reach the top count wins.
QColor paperOf(const QImage& sample) {
    struct Bucket {
        int key = 0;
        int count = 0;
        QColor color;
    };
    QList<Bucket> buckets;
    const auto add = [&](int x, int y) {
        const uchar* pixel = sample.constScanLine(y) + x * 4;
        const auto level = [](uchar byte) { return int(std::trunc(byte / 255.0 * 15)); };
        // Each channel falls to a level from 0 to 15 and takes four bits of the key. Since the
        // level is cut and not rounded, 128 gives 7, 254 gives 14 and only 255 reaches 15.
        const int key = level(pixel[0]) << 8 | level(pixel[1]) << 4 | level(pixel[2]);
        for (Bucket& bucket : buckets) {
            if (bucket.key == key) {
                ++bucket.count;
                return;
            }
        }
        // The bucket keeps the exact colour of its first pixel, so the result is a colour found on
        // the border and not an average.
        buckets.append({key, 1, sampleAt(sample, x, y)});
    };
    // The four passes make 120 readings, with each corner counted twice. The top row goes first,
    // so its colours win ties.
    for (int x = 0; x < kSampleWidth; ++x)
        add(x, 0);
    for (int x = 0; x < kSampleWidth; ++x)
        add(x, kSampleHeight - 1);
    for (int y = 0; y < kSampleHeight; ++y)
        add(0, y);
    for (int y = 0; y < kSampleHeight; ++y)
        add(kSampleWidth - 1, y);
    const Bucket* best = nullptr;
    for (const Bucket& bucket : std::as_const(buckets)) {
        if (!best || bucket.count > best->count)
            best = &bucket;
    }
    return best ? best->color : grey(0.12);
}

// The pixel farthest from the paper, row by row, the first of equals; none when all are near.
std::optional<QColor> inkOf(const QImage& sample, const QColor& paper) {
    // Starting below zero lets the first pixel set the ink even when it equals the paper.
    double farthest = -1;
    QColor ink;
    for (int y = 0; y < kSampleHeight; ++y) {
        for (int x = 0; x < kSampleWidth; ++x) {
            const QColor color = sampleAt(sample, x, y);
            const double distance = squaredDistance(color, paper);
            if (distance > farthest) {
                farthest = distance;
                ink = color;
            }
        }
    }
    if (farthest < kInkDistance)
        return std::nullopt;
    return ink;
}

}  // namespace

// A value from the last preview wins over the catalogue's example. The result is empty when
// neither is there.
std::optional<QString> VisualEditorModel::boundValue(const document::DataBinding& binding) const {
    const QHash<document::DataBinding, QString>& values = boundValues_.get();
    if (const auto found = values.constFind(binding); found != values.cend())
        return *found;
    // The web field stops here, so a catalogue example is never shown in place of its missing live
    // value.
    if (binding.field == kWebField)
        return std::nullopt;
    if (const std::optional<document::DataFieldFacts> field = catalog::readingCatalogs()->dataField(binding.field))
        return field->example;
    return std::nullopt;
}

// Tries the title made from the web pick, then the catalogue title for the field and range, then a
// fixed text, so the result is never absent.
QString VisualEditorModel::bindingTitle(const document::DataBinding& binding) const {
    if (binding.web && binding.field == kWebField) {
        if (const std::optional<QString> title = editor::makeTitle(*binding.web, document_.get()))
            return *title;
    }
    if (const std::optional<QString> title = catalog::fieldTitles()->titleWithRange(binding.field, binding.range))
        return *title;
    return QStringLiteral("Live data");
}

// Climbs past parents with a single child, since they group nothing. If the parent a has one child
// and its parent b has three, the answer is b.
std::optional<QString> VisualEditorModel::elementGroupAround(const QString& selector) const {
    const ElementTree tree = elementTree(previewElements());
    const auto parent = tree.parent.constFind(selector);
    if (parent == tree.parent.cend())
        return std::nullopt;
    QString around = *parent;
    for (int step = 0; step < kElementWalkLimit; ++step) {
        const auto above = tree.parent.constFind(around);
        // The top of the chain is accepted even with one child, because there is nothing above it
        // to try.
        if (tree.children.value(around) > 1 || above == tree.parent.cend())
            return around;
        around = *above;
    }
    // Reached only when the steps run out before a group or the top is found.
    return std::nullopt;
}

// Opens the ancestors and leaves the element's own collapsed state alone. An element without a
// known parent changes nothing.
void VisualEditorModel::revealElement(const QString& selector) {
    const ElementTree tree = elementTree(previewElements());
    QString current = selector;
    for (int step = 0; step < kElementWalkLimit; ++step) {
        const auto parent = tree.parent.constFind(current);
        if (parent == tree.parent.cend())
            return;
        current = *parent;
        mutate(collapsed_, &VisualEditorModel::collapsedChanged, [&](QSet<QString>& set) { set.remove(current); });
    }
}

// Waits for a preview that has elements and then acts a single time while the ready flag stays
// set, so later previews do not fold again what has been opened since.
void VisualEditorModel::collapseElementsOnce() {
    if (collapseReady_.get() || !preview_.get() || preview_.get()->elements.isEmpty())
        return;
    setCollapseReady(true);
    const QList<HTMLWidgetRenderer::EditableElement>& elements = preview_.get()->elements;
    const ElementTree tree = elementTree(elements);
    QSet<QString> collapsed;
    for (const HTMLWidgetRenderer::EditableElement& element : elements) {
        // Containers at depth 0 and 1 stay open so the outer levels show at first. A container
        // that no element names as its parent has nothing to fold.
        if (element.isContainer && element.depth > 1 && tree.children.value(element.selector) > 0)
            collapsed.insert(element.selector);
    }
    setCollapsed(std::move(collapsed));
}

// Returns ink first and paper second. A colour from the style replaces only the ink; the paper
// comes from the picture or the default. The method is not const because it stores the last
// sample.
std::pair<QColor, QColor> VisualEditorModel::selectionColors(const Selection& selection) {
    const bool light = appearance_.get() == QStringLiteral("light");
    const QColor defaultInk = light ? grey(0.1) : grey(1);
    const QColor defaultPaper = light ? grey(1) : grey(0.12);
    std::optional<QColor> styleColor;
    if (const std::optional<document::Paint> paint = colorForAppearance(shownStyle(selection))) {
        RGBAColor color = colorFromHex(paint->color);
        // The ink is reported as opaque, whatever alpha the style's colour has.
        color.alpha = 1;
        styleColor = color.toQColor();
    }
    const std::pair<QColor, QColor> defaults{styleColor.value_or(defaultInk), defaultPaper};

    const std::optional<Preview>& preview = preview_.get();
    if (!preview || preview->image.isNull())
        return defaults;
    const std::optional<QRectF> frame = previewFrame(selection);
    // Written as a negated comparison, the size test also turns away NaN.
    if (!frame || !std::isfinite(frame->x()) || !std::isfinite(frame->y()) || !(frame->width() >= kMinimumSide) ||
        !(frame->height() >= kMinimumSide) || !std::isfinite(frame->width()) || !std::isfinite(frame->height()))
        return defaults;

    // Names the preview, its image and the selection. The style colour can stay out of the key,
    // because it is laid over the stored ink on return.
    const QString key = QString::number(previewRevision_.get()) + u'|' + QString::number(preview->image.cacheKey()) +
                        u'|' + editor::selectionText(selection);
    if (colorSample_ && colorSample_->key == key)
        return {styleColor.value_or(colorSample_->ink), colorSample_->paper};

    const QImage& image = preview->image;
    const double pointsWide = preview->points.width();
    // Image pixels per preview point: an image 680 wide for 340 points gives 2. A missing or
    // unusable width falls back to 1.
    const double scale = image.width() > 0 && pointsWide > 0 && std::isfinite(pointsWide) ? image.width() / pointsWide : 1;
    // Edges are rounded outwards so that partly covered pixels are included. At scale 2, a frame
    // from 10.3 to 50.2 becomes pixels 20 to 101.
    const double left = std::floor(frame->left() * scale);
    const double top = std::floor(frame->top() * scale);
    const double right = std::ceil(frame->right() * scale);
    const double bottom = std::ceil(frame->bottom() * scale);
    const QRectF bounds(0, 0, image.width(), image.height());
    // Copying an area beyond the image would fill the rest with blank pixels, which could then be
    // counted as paper.
    const QRectF cutF = QRectF(QPointF(left, top), QPointF(right, bottom)).intersected(bounds);
    if (cutF.isEmpty())
        return defaults;
    const QRect cut = cutF.toRect();
    QImage piece = image.copy(cut);
    if (piece.isNull())
        return defaults;
    piece.setDevicePixelRatio(1);
    // The format gives the byte order that the sampling reads. The fast transformation picks
    // existing pixels instead of blending them, so thin text keeps its own colour.
    const QImage sample = piece.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                              .scaled(kSampleWidth, kSampleHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The sampling loops run to the fixed width and height without checking the image, so any
    // other size must stop here.
    if (sample.isNull() || sample.width() != kSampleWidth || sample.height() != kSampleHeight)
        return defaults;

    const QColor paper = paperOf(sample);
    const QColor ink = inkOf(sample, paper).value_or(defaultInk);
    // Only one sample is kept, so selecting something else replaces it.
    colorSample_ = ColorSample{key, ink, paper};
    return {styleColor.value_or(ink), paper};
}
