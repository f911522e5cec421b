// What a widget window shows: the timeline entry of its render manifest whose date is current,
// the look of that entry for the current appearance, its picture decoded from the container and,
// for see-through designs, composed over the frosted wallpaper piece of the widget's spot.
#pragma once

#include "platform/foundation/instant.h"
#include "widget/renderstore/render_manifest.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace ShownPicture {

// The entry shown at `now`: the one with the latest date not after it, or the earliest entry
// when every date lies ahead; none for an empty timeline.
std::optional<qsizetype> currentEntry(const RenderManifest& manifest, Instant now);
// The earliest entry date after `now`; none when no entry follows.
std::optional<Instant> nextEntryDate(const RenderManifest& manifest, Instant now);

// One look of an entry.
struct Look {
    QString imageFile;
    QList<HTMLHotspot> hotspots;
    std::optional<QString> frostFile;
    std::optional<PixelLayout> pixels;
};

// The entry's own look when it is of the appearance (or says none), else its other look when it
// has one, else its own.
Look lookFor(const RenderEntry& entry, const QString& appearance);

// A picture file of the page's render folder: PNG bytes, or raw pixels when a layout is given.
// None when the path lies outside "Renders/<pageID>/", the file cannot be read or the bytes do
// not decode.
std::optional<QImage> loadPicture(const QString& pageID, const QString& path, const std::optional<PixelLayout>& pixels);

// Raw pixels in one of the two bitmap layouts the renderer writes; none for anything else.
std::optional<QImage> imageFromPixels(const QByteArray& bytes, const PixelLayout& layout);

// The frosted piece drawn over the picture's whole box, kept only where the frost mask paints
// (destination-in), then the picture over it; a premultiplied bitmap of the picture's pixels.
QImage composeSeeThrough(const QImage& picture, const QImage& frostMask, const QImage& frostedPiece);

}  // namespace ShownPicture
