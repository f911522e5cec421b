// The tap whose changes are being recorded: its trigger, the layer whose tap or look it is, and
// where finishing returns to. Equal when all three are.
#pragma once

#include "widget/document/model/tap.h"
#include "widget/editor/editor_values.h"

#include <QString>

#include <optional>

namespace editor {

struct Recording {
    // Where finishing returns to: a layer's tap tab, its looks tab at a group, a container's
    // pages tab, or the looks overview.
    struct Back {
        enum class Case { tap, looks, pages, overview };

        Case kind = Case::overview;
        // tap and looks: the layer; pages: the container.
        QString id;
        // looks: the group shown.
        LooksGroup group = LooksGroup::data;

        static Back tap(const QString& layerID) { return {Case::tap, layerID, LooksGroup::data}; }
        static Back looks(const QString& layerID, LooksGroup group) { return {Case::looks, layerID, group}; }
        static Back pages(const QString& containerID) { return {Case::pages, containerID, LooksGroup::data}; }
        static Back overview() { return {}; }

        friend bool operator==(const Back&, const Back&) = default;
    };

    document::TapTrigger trigger;
    std::optional<QString> layer;
    std::optional<Back> back;

    friend bool operator==(const Recording&, const Recording&) = default;
};

}  // namespace editor
