// What tapping a layer does, the looks that taps or shown pages switch on, and the tap state
// the editor asks its preview to show.
#pragma once

#include "widget/document/model/look.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

enum class TapKind { page, next, change, shortcut, photo };
constexpr auto rawTable(TapKind) {
    return std::to_array<std::string_view>({"page", "next", "change", "shortcut", "photo"});
}

struct Tap {
    using Kind = TapKind;

    Kind kind = Kind::page;
    // The container whose page the tap changes (page and next).
    std::optional<QString> container;
    std::optional<QString> page;
    // The Shortcut's name as the user typed it.
    std::optional<QString> shortcut;
    // The photo set whose next photo shows.
    std::optional<QString> set;

    auto fields() const { return std::tie(kind, container, page, shortcut, set); }
    friend bool operator==(const Tap& a, const Tap& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Tap& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// What switches a tap look on: tapped(layer) or showing(container, page). Never stored.
struct TapTrigger {
    enum class Case { tapped, showing };

    Case kind = Case::tapped;
    // tapped: the tapped layer.
    QString layer;
    // showing: the container and its page.
    QString container;
    QString page;

    static TapTrigger tapped(const QString& layer) { return TapTrigger{Case::tapped, layer, {}, {}}; }
    static TapTrigger showing(const QString& container, const QString& page) {
        return TapTrigger{Case::showing, {}, container, page};
    }

    friend bool operator==(const TapTrigger& a, const TapTrigger& b);
};
size_t qHash(const TapTrigger& value, size_t seed = 0);

struct TapLook {
    // The layer whose change tap switches this look on.
    std::optional<QString> by;
    // Without `by`: on while `container` shows `page`.
    std::optional<QString> container;
    std::optional<QString> page;
    LookChange change;
    std::optional<Placement> placement;
    // Per widget size (raw texts of HTMLWidgetSize).
    QMap<QString, Placement> placements;

    // tapped(by) when `by` is set; else showing(container, page) when both are; else none.
    std::optional<TapTrigger> trigger() const;
    // The derived trigger exists and equals the given one.
    bool answers(const TapTrigger& trigger) const;
    // A tap look that answers the trigger and changes nothing.
    static TapLook forTrigger(const TapTrigger& trigger);

    auto fields() const { return std::tie(by, container, page, change, placement, placements); }
    friend bool operator==(const TapLook& a, const TapLook& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// The tap state the editor wants its preview to show.
struct EditorTap {
    // Container id to the id of the page it shows.
    QMap<QString, QString> pages;
    // Layers whose change taps are on, in the order they were switched on.
    QStringList on;
    // Pages drawn at full strength, the edited one first; "" is the main page; none: all.
    std::optional<QStringList> focus;
    bool live = false;
    // Photo set id to how many times a tap moved it on.
    std::optional<QMap<QString, qint64>> photos;

    auto fields() const { return std::tie(pages, on, focus, live, photos); }
    friend bool operator==(const EditorTap& a, const EditorTap& b) { return fieldsEqual(a.fields(), b.fields()); }
};

}  // namespace document
