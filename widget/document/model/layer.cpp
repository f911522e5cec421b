/*
 * Builds layers from fixed starting values for their kind, answers questions about a kind, and
 * edits or queries one layer. Construction rests on makeLayer: makeEmptyMessage restyles a text
 * layer made there, and the list branch comes back to it through the default list settings. The
 * colour and photo functions change the given layer in place and do not descend into its rows or
 * children.
 */
#include "widget/document/model/layer.h"

#include "platform/foundation/uuid.h"

namespace document {

namespace {

struct KindInfo {
    const char* title;
    const char* symbol;
};

// In case order.
constexpr KindInfo kindInfo[] = {
    {"Text", "textformat"},
    {"Icon", "star.fill"},
    {"Shape", "square.fill"},
    {"Line", "line.diagonal"},
    {"Ring", "circle.circle"},
    {"Progress Bar", "chart.bar.fill"},
    {"Gauge", "gauge.with.dots.needle.50percent"},
    {"List", "list.bullet.rectangle"},
    {"Group", "rectangle.3.group"},
    {"Photo", "photo"},
    {"Calendar", "calendar"},
    {"Chart", "chart.bar.xaxis"},
    {"Container", "rectangle.on.rectangle.angled"},
    {"Page", "rectangle"},
};
// A kind's number is the index into the table, so image, number 9, finds "Photo". This check stops
// a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kindInfo) == rawTable(LayerKind{}).size());

const KindInfo& info(LayerKind kind) {
    return kindInfo[std::to_underlying(kind)];
}

}  // namespace

QString title(LayerKind kind) {
    return QString::fromLatin1(info(kind).title);
}

QString symbol(LayerKind kind) {
    return QString::fromLatin1(info(kind).symbol);
}

bool fitsInRow(LayerKind kind) {
    switch (kind) {
    case LayerKind::list:
    case LayerKind::calendar:
    case LayerKind::chart:
    case LayerKind::container:
    case LayerKind::page:
        return false;
    // A kind added to the enum is allowed in rows unless it is also listed above.
    default:
        return true;
    }
}

bool operator==(const Layer& a, const Layer& b) {
    return fieldsEqual(a.fields(), b.fields());
}

// Fields the switch does not set keep the defaults of Layer, such as value 60. The starting
// rectangles all stay within the 0 to 100 square that a page fills: a list begins at 26 and is 70
// high, so it ends at 96.
Layer makeLayer(LayerKind kind) {
    Layer layer;
    layer.id = freshUUIDString();
    layer.kind = kind;
    const auto place = [&](double x, double y, double width, double height) {
        layer.placement = Placement{x, y, width, height};
    };
    switch (kind) {
    case LayerKind::text:
        place(8, 8, 84, 18);
        layer.style.size = 24;
        break;
    case LayerKind::icon:
        place(8, 30, 20, 30);
        layer.symbol = Symbol{QStringLiteral("star.fill"), FontWeight::regular};
        break;
    case LayerKind::shape:
        place(58, 12, 30, 40);
        layer.style.color = Paint::solid(QStringLiteral("#5E5CE6"));
        break;
    case LayerKind::line:
        place(8, 78, 84, 4);
        layer.style.color = Paint::solid(QStringLiteral("#8E8E93"));
        break;
    case LayerKind::ring:
        place(64, 12, 28, 60);
        layer.style.color = Paint::solid(QStringLiteral("#30D158"));
        break;
    case LayerKind::progressBar:
        place(8, 82, 84, 8);
        layer.style.color = Paint::solid(QStringLiteral("#30D158"));
        break;
    case LayerKind::gauge:
        place(60, 12, 32, 60);
        layer.style.color = Paint::solid(QStringLiteral("#30D158"));
        break;
    case LayerKind::list:
        place(4, 26, 92, 70);
        // The default settings hold an empty message, which is itself built by makeLayer. The
        // recursion ends there, because that call asks for a text layer and the text branch
        // creates no list.
        layer.list = ListSpec::makeDefault();
        break;
    case LayerKind::group:
        place(20, 25, 60, 50);
        layer.arrangement = Arrangement{Arrange::sideBySide, 8, Fill::start, LineUp::center, std::nullopt};
        break;
    case LayerKind::image:
        place(25, 15, 50, 70);
        break;
    case LayerKind::calendar:
        place(50, 8, 46, 84);
        layer.calendar = CalendarSpec{};
        break;
    case LayerKind::chart:
        place(5, 22, 90, 72);
        layer.chart = ChartSpec{};
        break;
    case LayerKind::container:
        place(4, 20, 92, 60);
        break;
    case LayerKind::page:
        place(0, 0, 100, 100);
        break;
    }
    return layer;
}

// Keeps the place of a new text layer but replaces its size 24 with 13.5. As a colour is set here,
// applyDefaultColor leaves the message alone.
Layer Layer::makeEmptyMessage(const QString& text) {
    Layer layer = makeLayer(LayerKind::text);
    layer.name = QStringLiteral("Empty message");
    layer.text = text;
    layer.style.color = Paint::solid(QStringLiteral("#EBEBF594"));
    layer.style.lightColor = Paint::solid(QStringLiteral("#3C3C439E"));
    layer.style.weight = FontWeight::semibold;
    layer.style.size = 13.5;
    layer.style.alignment = TextAlignment::center;
    return layer;
}

bool hasBackgroundFill(const Layer& layer) {
    return layer.style.background && layer.style.background->fill;
}

bool applyDefaultColor(Layer& layer) {
    if (layer.kind != LayerKind::text && layer.kind != LayerKind::icon)
        return false;
    // One existing colour source is enough to stop the change. A second call therefore returns
    // false, since the first has set the colour.
    if (layer.style.color || layer.style.lightColor || layer.colorFrom || hasBackgroundFill(layer))
        return false;
    layer.style.color = Paint{QStringLiteral("#FFFFFF"), std::nullopt, 180};
    if (!layer.style.effects.shadow)
        layer.style.effects.shadow = Shadow{ShadowPreset::soft, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    return true;
}

namespace {

// With no new key the change's photo becomes none, which means "leave the layer's photo as it is",
// so the look stays but no longer swaps the picture.
void replaceInChange(LookChange& change, const QString& oldKey, const std::optional<QString>& newKey) {
    if (change.photo && *change.photo == oldKey)
        change.photo = newKey;
}

}  // namespace

// The old key must not be a reference to the layer's own photo: that field is overwritten before
// the looks are compared with the key.
void replacePhotoKey(Layer& layer, const QString& oldKey, const std::optional<QString>& newKey) {
    if (layer.photo && *layer.photo == oldKey) {
        layer.photo = newKey;
        if (!newKey)
            layer.photoLink.reset();
    }
    forEachLookChange(layer, [&](LookChange& change) { replaceInChange(change, oldKey, newKey); });
}

std::optional<SizeLook> sizeLook(const Layer& layer, const QString& sizeName) {
    return sizeLook(layer.sizeLooks, sizeName);
}

// List order decides when several looks name the same size. The result is a copy, so editing it
// does not change the list.
std::optional<SizeLook> sizeLook(const QList<SizeLook>& sizeLooks, const QString& sizeName) {
    for (const SizeLook& look : sizeLooks) {
        if (look.sizes.contains(sizeName))
            return look;
    }
    return std::nullopt;
}

}  // namespace document
