// The render manifest: what one desktop draw of a job leaves in "Renders/<pageID>/" for the
// desktop host (pictures, tap areas, timeline), with its JSON form. Readers are strict: a
// missing required key or a wrong type anywhere makes the whole manifest unreadable; unknown
// keys are ignored; optional keys read as absent when missing or null.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/renderstore/see_through_fills.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct RenderJob;

// One tap area of a picture, in points from the widget's top-left corner.
struct HTMLHotspot {
    std::optional<QString> action;
    std::optional<QString> url;
    std::optional<bool> small;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<double> cornerRadius;

    friend bool operator==(const HTMLHotspot&, const HTMLHotspot&) = default;
};

// How a raw-pixel picture is laid out.
struct PixelLayout {
    qint64 width = 0;
    qint64 height = 0;
    qint64 bytesPerRow = 0;
    qint64 bitsPerComponent = 0;
    qint64 bitsPerPixel = 0;
    quint32 bitmapInfo = 0;
    QString colorSpace;

    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

size_t qHash(const HTMLHotspot& hotspot, size_t seed = 0);
// One tap area's JSON: "x", "y", "width", "height" required; "action", "url", "small",
// "cornerRadius" absent when missing or null; a wrong type anywhere fails.
Result<HTMLHotspot> decodeHotspot(const QJsonValue& value);
size_t qHash(const PixelLayout& layout, size_t seed = 0);

// The look of an entry's other appearance.
struct RenderLook {
    QString imageFile;
    QList<HTMLHotspot> hotspots;
    std::optional<QString> frostFile;
    std::optional<PixelLayout> pixels;
};

struct RenderEntry {
    Instant date;
    QString imageFile;
    QList<HTMLHotspot> hotspots;
    std::optional<QString> frostFile;
    // "light" or "dark".
    std::optional<QString> appearance;
    std::optional<PixelLayout> pixels;
    std::optional<RenderLook> other;
};

struct RenderManifest {
    double width = 0;
    double height = 0;
    double scale = 0;
    Instant renderedAt;
    std::optional<QString> key;
    std::optional<QString> pageKey;
    std::optional<QStringList> reads;
    std::optional<bool> complete;
    std::optional<SeeThroughFills> seeThrough;
    QList<RenderEntry> entries;

    // The container-relative paths of every picture the entries name, in entry order.
    QStringList pictureFiles() const;

    // The store in the shared container (render_store.cpp). Every path answer is none without a
    // container; page ids and variants that fail the peer-id check count as not found.
    static std::optional<QString> containerURL();
    static std::optional<QString> rendersFolder();
    // "Renders/<pageID>".
    static std::optional<QString> pageFolder(const QString& pageID);
    // "Renders/<pageID>/<fileStem>.json".
    static std::optional<QString> fileURL(const RenderJob& job);
    // The stored manifest, or none (no file, larger than 1,000,000 bytes, unreadable, invalid).
    static std::optional<RenderManifest> load(const RenderJob& job);
    // Writes the pictures (container-relative path → bytes, each inside the job's page folder),
    // then the manifest, then removes the job's pictures that the manifest does not name and
    // that are more than 30 seconds old. The first failing write is the error.
    static Result<void> save(const QMap<QString, QByteArray>& pictures, const RenderManifest& manifest,
                             const RenderJob& job);
};

// Dates are seconds since 2001-01-01 00:00:00 UTC.
QJsonObject encodeRenderManifest(const RenderManifest& manifest);
Result<RenderManifest> decodeRenderManifest(const QJsonValue& value);
// The file form: compact, every "/" written as "\/". Fails only on numbers JSON cannot hold.
Result<QByteArray> renderManifestBytes(const RenderManifest& manifest);
// Reads the file form; slashes with or without the backslash.
Result<RenderManifest> renderManifestFromBytes(const QByteArray& bytes);
