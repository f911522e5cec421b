// Number texts and rounding shared by the whole system. Three printers stay apart on purpose:
// jsNumberText prints as JavaScript's String(x) (every text a page computes too);
// platformNumberText prints a double as a platform number formatter does ("2.0", "1e-05").
#pragma once

#include <QString>
#include <QStringView>
#include <cmath>
#include <optional>

// ECMAScript Number::toString(x): "1e+21", "1000000000000000", "1e-7", "0.000001", "0" for -0,
// "NaN", "Infinity", "-Infinity".
QString jsNumberText(double value);

// Shortest round-trip digits; plain notation for 1e-4 <= |x| < 1e16 with ".0" on whole values;
// otherwise mantissa, "e", sign and at least two exponent digits ("1e-05", "1.5e+16");
// "nan", "inf", "-inf"; negative zero is "-0.0".
QString platformNumberText(double value);

// Strict C-locale reader: the whole text must be a number ("12.5", "-3", "1e5", "inf", "nan",
// hexadecimal floats); no leading or trailing blank, no grouping, no empty text.
std::optional<double> readCNumber(QStringView text);

// Rounding to a step: half away from zero, and toward minus infinity. A step that is the
// inverse of a whole number (0.5, 0.01, 1e-5) works as multiply, round, divide by that number
// (round(100v) / 100), so results are the nearest doubles of the decimals; other steps as
// round(v / step) × step. A step of 0 or a non-finite step returns the value unchanged.
double roundHalfAway(double value, double step = 1.0);
double floorTo(double value, double step = 1.0);

// The value, or 0 when it is not a finite number.
inline double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

// Safe conversion of a double to a 64-bit integer: none for NaN, infinities and values
// outside the range (the conversion itself would be undefined).
std::optional<qint64> int64FromDouble(double value);
