// The user's grants of access to personal data, one record in the application's defaults under
// "AccessGrants": an object from kind ("calendar", "reminders", "location", "health",
// "photos") to the state its owner stores as text. Read back at start by each kind's owner.
#pragma once

#include "platform/defaults/defaults_store.h"

#include <QString>
#include <optional>

class AccessGrants {
public:
    static constexpr auto defaultsKey = "AccessGrants";
    static constexpr auto calendarKind = "calendar";
    static constexpr auto remindersKind = "reminders";
    static constexpr auto locationKind = "location";
    static constexpr auto healthKind = "health";
    static constexpr auto photosKind = "photos";

    explicit AccessGrants(DefaultsStore store) : store_(std::move(store)) {}
    // The grants in the application's own defaults.
    static AccessGrants application() { return AccessGrants(DefaultsStore::application()); }

    // The stored state of the kind; none when it was never granted or the record is unreadable.
    std::optional<QString> grant(const QString& kind) const;
    // Stores the kind's state, keeping the other kinds; false when the defaults could not be written.
    bool setGrant(const QString& kind, const QString& state) const;

private:
    DefaultsStore store_;
};
