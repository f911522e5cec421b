// The outside Google Fonts service as the font work relies on it: the three addresses (fixed by
// the build, replaced in tests) and the limits of its answers.
#pragma once

#include <QString>
#include <QtGlobal>

struct GoogleFontsService {
    // Scheme and host (and port) of the CSS2 endpoint; requests go to <cssAddress>/css2.
    QString cssAddress;
    // Scheme and host of the font files that the CSS names.
    QString fontFileAddress;
    // Scheme and host of the catalog's licence addresses.
    QString licenseAddress;

    // The addresses this build was made with.
    static const GoogleFontsService& standard();

    friend bool operator==(const GoogleFontsService&, const GoogleFontsService&) = default;
};

namespace GoogleFontsLimits {
// Every request gives up after this long.
inline constexpr int requestTimeoutSeconds = 60;
// A CSS answer longer than this is refused.
inline constexpr qint64 maximumCSSBytes = 31'457'280;
// Font files of one family are fetched at most this many at a time.
inline constexpr int parallelFontFiles = 6;
}  // namespace GoogleFontsLimits
