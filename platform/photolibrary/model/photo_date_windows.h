// Date windows over creation dates: groups that must all hold, each a list of half-open
// [start, end) windows of which one must hold. A bound that is absent is open. The index runs the
// same comparisons in SQL (index/photo_index.cpp), so a fetch and the in-memory facets agree.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <optional>

struct PhotoDateWindow {
    std::optional<Instant> start;  // included
    std::optional<Instant> end;    // excluded
    bool contains(Instant date) const {
        return (!start || date.secondsSince1970 >= start->secondsSince1970) &&
               (!end || date.secondsSince1970 < end->secondsSince1970);
    }
    friend bool operator==(const PhotoDateWindow&, const PhotoDateWindow&) = default;
};

struct PhotoDateWindows {
    // An empty group matches nothing; no groups match everything.
    QList<QList<PhotoDateWindow>> groups;

    bool matches(Instant date) const {
        for (const QList<PhotoDateWindow>& group : groups) {
            bool any = false;
            for (const PhotoDateWindow& window : group) any = any || window.contains(date);
            if (!any) return false;
        }
        return true;
    }
    friend bool operator==(const PhotoDateWindows&, const PhotoDateWindows&) = default;
};
