// A request to show the special days sheet: the place in the special days screens it opens at
// and the calendar layer it came from. Every request has a fresh id, so an equal-looking
// request still counts as a new sheet.
#pragma once

#include "WidgetDataKit/special_day.h"

#include <QString>

#include <optional>

// One place in the navigation of the special days screens.
struct SpecialDaysRoute {
    enum class Case { day, new_, draft, fromCalendar };

    Case kind = Case::fromCalendar;
    // day: the id of a stored special day.
    QString id;
    // new_: whether the new day counts down or up.
    SpecialDayCounts counts = SpecialDayCounts::until;
    // draft: the prefilled day.
    SpecialDay draftDay;

    static SpecialDaysRoute day(const QString& id) { return {Case::day, id, {}, {}}; }
    static SpecialDaysRoute new_(SpecialDayCounts counts) { return {Case::new_, {}, counts, {}}; }
    static SpecialDaysRoute draft(const SpecialDay& day) { return {Case::draft, {}, {}, day}; }
    static SpecialDaysRoute fromCalendar() { return {}; }

    friend bool operator==(const SpecialDaysRoute&, const SpecialDaysRoute&) = default;
};

// The case's position, then its payload.
size_t qHash(const SpecialDaysRoute& route, size_t seed = 0);

struct SpecialDaysSheet {
    // A fresh UUID for every request.
    QString id;
    // Where the list screen starts; none shows the list itself.
    std::optional<SpecialDaysRoute> start;
    // The calendar layer the request came from in a widget's editor.
    std::optional<QString> layer;

    // A new request with a fresh id.
    static SpecialDaysSheet make(std::optional<SpecialDaysRoute> start, std::optional<QString> layer);
};
