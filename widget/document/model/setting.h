// Options anyone can change later without the editor, with the places their values go to.
#pragma once

#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QString>

#include <optional>

namespace document {

enum class SettingKind {
    web, text, photo, color, day, goal, calendars, lists, holiday, days, word, place, choice, photos
};
constexpr auto rawTable(SettingKind) {
    return std::to_array<std::string_view>({"web", "text", "photo", "color", "day", "goal", "calendars", "lists",
                                            "holiday", "days", "word", "place", "choice", "photos"});
}

enum class SettingPart { color, background, track, goal, number, looks, scale, words, widget };
constexpr auto rawTable(SettingPart) {
    return std::to_array<std::string_view>(
        {"color", "background", "track", "goal", "number", "looks", "scale", "words", "widget"});
}

// One place a setting's value goes to.
struct SettingTarget {
    std::optional<QString> request;
    std::optional<QString> key;
    std::optional<QString> layer;
    // "widget": the whole widget rather than one layer.
    std::optional<SettingPart> part;
    std::optional<QString> set;

    // web: a request and a key; photos: a set; every other kind: a layer, or the part widget.
    bool suits(SettingKind kind) const;

    auto fields() const { return std::tie(request, key, layer, part, set); }
    friend bool operator==(const SettingTarget& a, const SettingTarget& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};
inline size_t qHash(const SettingTarget& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The gallery design option a setting stands for.
struct SettingGallery {
    QString design;
    QString option;

    auto fields() const { return std::tie(design, option); }
    friend bool operator==(const SettingGallery& a, const SettingGallery& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};
inline size_t qHash(const SettingGallery& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

struct Setting {
    using Kind = SettingKind;
    using Part = SettingPart;
    using Target = SettingTarget;
    using Gallery = SettingGallery;

    QString id;
    // Stored trimmed; may be empty.
    QString title;
    Kind kind = Kind::text;
    QList<Target> targets;
    std::optional<Gallery> gallery;

    // One ASCII letter followed by at most 39 ASCII letters or digits (whole text).
    static bool isValidID(const QString& id);

    auto fields() const { return std::tie(id, title, kind, targets, gallery); }
    friend bool operator==(const Setting& a, const Setting& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Setting& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

}  // namespace document
