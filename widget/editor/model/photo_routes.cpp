// Hashing of the photo route payloads: the case's position, then the payload's texts.
#include "widget/editor/photo_routes.h"

#include <QHashFunctions>

#include <utility>

namespace editor {

namespace {

// An optional text adds 0 when absent, else 1 and the text.
size_t addOptional(size_t seed, const std::optional<QString>& text) {
    // The leading 0 or 1 keeps neighbouring optional texts apart: "a" then none feeds 1, "a", 0,
    // while none then "a" feeds 0, 1, "a".
    QtPrivate::QHashCombine combine;
    return text ? combine(combine(seed, 1), *text) : combine(seed, 0);
}

}  // namespace

size_t qHash(const PhotoSetsStart& start, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, size_t(std::to_underlying(start.kind)));
    switch (start.kind) {
    case PhotoSetsStart::Case::set:
    case PhotoSetsStart::Case::layer:
    case PhotoSetsStart::Case::forList:
        // These three share one field; the kind mixed in above separates a set from a layer with
        // the same id.
        return combine(seed, start.id);
    case PhotoSetsStart::Case::filter:
        return combine(combine(seed, start.id), start.filter);
    case PhotoSetsStart::Case::add:
        // The inner call runs first, so `into` is mixed in before `after`, and swapping the two
        // texts feeds a different sequence.
        return addOptional(addOptional(seed, start.into), start.after);
    case PhotoSetsStart::Case::list:
    case PhotoSetsStart::Case::new_:
    case PhotoSetsStart::Case::newList:
        break;
    }
    return seed;
}

// Fields that a kind does not use stay out of the hash, so leftovers in them have no effect;
// `behind` and `asset` hash by kind alone.
size_t qHash(const PhotoTarget& target, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, size_t(std::to_underlying(target.kind)));
    switch (target.kind) {
    case PhotoTarget::Case::new_:
        return addOptional(addOptional(seed, target.into), target.after);
    case PhotoTarget::Case::replace:
    case PhotoTarget::Case::replaceAsset:
        return combine(seed, target.id);
    case PhotoTarget::Case::wallpaper:
        return combine(seed, target.appearance);
    case PhotoTarget::Case::behind:
    case PhotoTarget::Case::asset:
        break;
    }
    return seed;
}

}  // namespace editor
