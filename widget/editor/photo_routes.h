// Where the photo sets panel opens (`PhotoSetsStart`) and where a picked picture goes
// (`PhotoTarget`): payloads of the inspector routes, compared by case and then payload.
#pragma once

#include <QString>

#include <optional>

namespace editor {

struct PhotoSetsStart {
    enum class Case { list, new_, set, filter, add, layer, forList, newList };

    Case kind = Case::list;
    // set and filter: the set; layer: the photo layer; forList: the list layer.
    QString id;
    // filter: the filter, given its meaning by the panel.
    QString filter;
    // add: the group or page the photo layers go into, after that sibling.
    std::optional<QString> into;
    std::optional<QString> after;

    static PhotoSetsStart list() { return {}; }
    static PhotoSetsStart new_() { return {Case::new_, {}, {}, {}, {}}; }
    static PhotoSetsStart set(const QString& setID) { return {Case::set, setID, {}, {}, {}}; }
    static PhotoSetsStart filterOf(const QString& setID, const QString& filter) {
        return {Case::filter, setID, filter, {}, {}};
    }
    static PhotoSetsStart add(std::optional<QString> into, std::optional<QString> after) {
        return {Case::add, {}, {}, std::move(into), std::move(after)};
    }
    static PhotoSetsStart layer(const QString& layerID) { return {Case::layer, layerID, {}, {}, {}}; }
    static PhotoSetsStart forList(const QString& layerID) { return {Case::forList, layerID, {}, {}, {}}; }
    static PhotoSetsStart newList() { return {Case::newList, {}, {}, {}, {}}; }

    friend bool operator==(const PhotoSetsStart&, const PhotoSetsStart&) = default;
};

// The case's position, then the payload's texts in order; an optional text adds 0 when absent,
// else 1 and the text.
size_t qHash(const PhotoSetsStart& start, size_t seed = 0);

struct PhotoTarget {
    enum class Case { new_, replace, behind, wallpaper, asset, replaceAsset };

    Case kind = Case::behind;
    // new_: a new picture layer inside that group, after that sibling (used only with `into`).
    std::optional<QString> into;
    std::optional<QString> after;
    // replace: the layer; replaceAsset: the photo key of the asset.
    QString id;
    // wallpaper: the appearance.
    QString appearance;

    static PhotoTarget new_(std::optional<QString> into = std::nullopt, std::optional<QString> after = std::nullopt) {
        return {Case::new_, std::move(into), std::move(after), {}, {}};
    }
    static PhotoTarget replace(const QString& layerID) { return {Case::replace, {}, {}, layerID, {}}; }
    static PhotoTarget behind() { return {}; }
    static PhotoTarget wallpaper(const QString& appearance) { return {Case::wallpaper, {}, {}, {}, appearance}; }
    static PhotoTarget asset() { return {Case::asset, {}, {}, {}, {}}; }
    static PhotoTarget replaceAsset(const QString& photoKey) { return {Case::replaceAsset, {}, {}, photoKey, {}}; }

    friend bool operator==(const PhotoTarget&, const PhotoTarget&) = default;
};

size_t qHash(const PhotoTarget& target, size_t seed = 0);

}  // namespace editor
