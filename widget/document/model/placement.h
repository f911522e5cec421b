// Where a layer sits and how a group lays out what it holds.
#pragma once

#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QStringList>

#include <optional>

namespace document {

// A frame in percent of the area the layer is placed on.
struct Placement {
    double x = 8;
    double y = 8;
    double width = 84;
    double height = 18;

    auto fields() const { return std::tie(x, y, width, height); }
    friend bool operator==(const Placement& a, const Placement& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// A nudge in points: right and down.
struct Point {
    double x = 0;
    double y = 0;

    auto fields() const { return std::tie(x, y); }
    friend bool operator==(const Point& a, const Point& b) { return fieldsEqual(a.fields(), b.fields()); }
};

enum class Arrange { sideBySide, stacked, overlap };
constexpr auto rawTable(Arrange) {
    return std::to_array<std::string_view>({"sideBySide", "stacked", "overlap"});
}

enum class Fill { start, center, end, spreadOut, evenly };
constexpr auto rawTable(Fill) {
    return std::to_array<std::string_view>({"start", "center", "end", "spreadOut", "evenly"});
}

enum class LineUp { start, center, end, stretch, baseline };
constexpr auto rawTable(LineUp) {
    return std::to_array<std::string_view>({"start", "center", "end", "stretch", "baseline"});
}

// Every field optional. In a group, unset means side by side, spacing 8, fill start, line-up
// center and no dots; an unset field never equals a set one.
struct Arrangement {
    std::optional<Arrange> arrange;
    std::optional<double> spacing;
    std::optional<Fill> fill;
    std::optional<LineUp> lineUp;
    // A middle dot before every item but the first, side by side only.
    std::optional<bool> dots;

    auto fields() const { return std::tie(arrange, spacing, fill, lineUp, dots); }
    friend bool operator==(const Arrangement& a, const Arrangement& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};

// The canvas of a drawing split into layers, held by its group.
struct DrawingScene {
    double width = 0;
    double height = 0;
    // The requests the drawing was made from, oldest first.
    QStringList prompts;
    std::optional<bool> fitted;
    // 2 is the current frame fitting.
    std::optional<qint64> boundsVersion;

    auto fields() const { return std::tie(width, height, prompts, fitted, boundsVersion); }
    friend bool operator==(const DrawingScene& a, const DrawingScene& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};

enum class PhotoFit { fill, whole };
constexpr auto rawTable(PhotoFit) { return std::to_array<std::string_view>({"fill", "whole"}); }

}  // namespace document
