// A moment in time as a double count of seconds since 1970-01-01 00:00 UTC, with the
// converters the stored forms need (milliseconds since 1970 in page data, seconds since 2001 in
// stored records such as render manifests).
#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <compare>
#include <cmath>
#include <optional>

struct Instant {
    double secondsSince1970 = 0;

    static constexpr double secondsFrom1970To2001 = 978307200.0;

    static Instant now();
    static constexpr Instant fromSecondsSince1970(double seconds) { return Instant{seconds}; }
    static constexpr Instant fromSecondsSince2001(double seconds) {
        return Instant{seconds + secondsFrom1970To2001};
    }
    // Milliseconds divided by 1000.
    static constexpr Instant fromMillisecondsSince1970(double milliseconds) {
        return Instant{milliseconds / 1000.0};
    }
    static Instant fromDateTime(const QDateTime& dateTime);

    double secondsSince2001() const { return secondsSince1970 - secondsFrom1970To2001; }
    // Seconds x 1000, rounded to the nearest whole number with halves away from zero; stays a double.
    double millisecondsSince1970() const { return std::round(secondsSince1970 * 1000.0); }
    // Whole milliseconds since 1970 (toward minus infinity) when they fit in 64 bits: the range
    // of instants that become dates and times. None for NaN, infinities and instants beyond it.
    std::optional<qint64> wholeMillisecondsSince1970() const;
    // The instant in UTC at millisecond precision; an invalid QDateTime outside that range.
    QDateTime toDateTime() const;

    Instant addingSeconds(double seconds) const { return Instant{secondsSince1970 + seconds}; }
    double secondsSince(Instant other) const { return secondsSince1970 - other.secondsSince1970; }

    friend constexpr bool operator==(Instant, Instant) = default;
    friend constexpr auto operator<=>(Instant a, Instant b) { return a.secondsSince1970 <=> b.secondsSince1970; }
};
