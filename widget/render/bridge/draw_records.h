// What an editor or preview draw tells besides its picture: where layers, list rows and page
// elements landed, what the looks' conditions read, and the hit test over a layer's mask.
// Records with a JSON form are read from the page inspection's answer; none is ever written.
#pragma once

#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/render_manifest.h"

#include <QByteArray>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

// What the field of one look condition read during a draw.
struct HTMLWidgetRenderer::LookReading {
    std::optional<double> number;
    QString text;
    bool none = true;

    // Never fails: a value that is not an object, or a key that is missing, null or of another
    // type, takes that field's default.
    static LookReading decode(const QJsonValue& value);

    friend bool operator==(const LookReading&, const LookReading&) = default;
};

// One element of a page not made with the visual editor that the editor can still select.
struct HTMLWidgetRenderer::EditableElement {
    enum class Kind { text, icon, image, shape, group };
    enum class Layout { sideBySide, stacked, grid, flow };

    QString selector;
    std::optional<QString> parentSelector;
    qint64 depth = 0;
    Kind kind = Kind::text;
    QString label;
    bool isContainer = false;
    std::optional<Layout> arrangement;
    std::optional<QString> action;
    bool hidden = false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Result<EditableElement> decode(const QJsonValue& value);

    friend bool operator==(const EditableElement&, const EditableElement&) = default;
};

constexpr auto rawTable(HTMLWidgetRenderer::EditableElement::Kind) {
    return std::to_array<std::string_view>({"text", "icon", "image", "shape", "group"});
}
constexpr auto rawTable(HTMLWidgetRenderer::EditableElement::Layout) {
    return std::to_array<std::string_view>({"sideBySide", "stacked", "grid", "flow"});
}

// Where one list layer drew.
struct HTMLWidgetRenderer::ListFrame {
    struct Box {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        static Result<Box> decode(const QJsonValue& value);
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Part {
        QString id;
        // Index into the shown rows, from 0.
        qint64 row = 0;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        static Result<Part> decode(const QJsonValue& value);
        friend bool operator==(const Part&, const Part&) = default;
    };

    QString id;
    qint64 count = 0;
    qint64 wanted = 0;
    qint64 shown = 0;
    QList<Box> rows;
    QList<Part> parts;
    std::optional<Part> empty;
    std::optional<double> natural;
    std::optional<double> scale;

    static Result<ListFrame> decode(const QJsonValue& value);

    friend bool operator==(const ListFrame&, const ListFrame&) = default;
};

// Where one layer of a visual-editor page drew.
struct HTMLWidgetRenderer::LayerFrame {
    // A grid of cells over the layer's box, one bit per cell, row by row, least significant
    // bit first, in standard Base64.
    struct Mask {
        qint64 columns = 0;
        qint64 rows = 0;
        QString bits;

        static Result<Mask> decode(const QJsonValue& value);
        friend bool operator==(const Mask&, const Mask&) = default;
    };

    QString id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<ListFrame::Box> content;
    std::optional<double> font;
    std::optional<Mask> mask;

    static Result<LayerFrame> decode(const QJsonValue& value);

    // Whether the point hits the layer's box grown by the tolerance on every side (right and
    // bottom edges outside), counting only the mask's set cells in that range. A mask that
    // cannot be used counts as none.
    bool contains(QPointF point, double tolerance) const;

    friend bool operator==(const LayerFrame&, const LayerFrame&) = default;
};

// The page inspection's answer.
struct HTMLWidgetRenderer::Found {
    QList<EditableElement> elements;
    QList<LayerFrame> layers;
    std::optional<QList<ListFrame>> lists;
    // Scope → reading key → reading.
    std::optional<QMap<QString, QMap<QString, LookReading>>> readings;

    // From UTF-8 JSON text; any value that does not decode fails the whole answer.
    static Result<Found> decode(const QByteArray& json);
    // The inspection script's answer: a string is its JSON text; anything else, or text that
    // does not decode, is empty.
    static Found fromAnswer(const std::optional<QJsonValue>& value);

    friend bool operator==(const Found&, const Found&) = default;
};

// One drawn picture of a page with what the editor needs about it; memory only.
struct HTMLWidgetRenderer::Preview {
    // Sized in points with the pixels of the draw's scale (its device pixel ratio).
    QImage image;
    QList<HTMLHotspot> hotspots;
    QSizeF points;
    QList<EditableElement> elements;
    QList<LayerFrame> layerFrames;
    QList<ListFrame> listFrames;
    QMap<QString, QMap<QString, LookReading>> readings;
};

// The answer of one editor draw.
struct HTMLWidgetRenderer::EditorDraw {
    Preview preview;
    // The draw had to load the live page.
    bool reloaded = false;
    qint64 milliseconds = 0;
    // "wait N, load|update N, draw N, find N, snapshot N".
    QString steps;
};

size_t qHash(const HTMLWidgetRenderer::LookReading& reading, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::EditableElement& element, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::ListFrame::Box& box, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::ListFrame::Part& part, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::ListFrame& frame, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::LayerFrame::Mask& mask, size_t seed = 0);
size_t qHash(const HTMLWidgetRenderer::LayerFrame& frame, size_t seed = 0);

// The mask of a layer box: max(1, ceil(w / 2)) columns by max(1, ceil(h / 2)) rows.
std::pair<qint64, qint64> layerMaskCells(double width, double height);
