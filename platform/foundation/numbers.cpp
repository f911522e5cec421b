/*
 * Prints doubles, reads them back from text and rounds them. Both printers settle NaN, infinities
 * and zero first, because the digit splitter needs a finite, non-zero magnitude. They then share
 * the same shortest digits and the same plain and exponent forms, and differ in where they switch
 * between them and in padding. The two rounding functions share one stepping routine and pass in
 * their own rounding rule.
 */
#include "platform/foundation/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The shortest round-trip digits of a finite, non-zero magnitude, and its decimal point
// position: value = 0.d1d2...dk × 10^point.
struct ShortestDigits {
    // A double needs at most 17 significant digits to read back exactly, so 24 places are enough.
    std::array<char, 24> digits{};
    int count = 0;
    int point = 0;
};

ShortestDigits shortestDigits(double magnitude) {
    // Scientific form without precision is the shortest text that reads back exactly:
    // "d.ddde±XX".
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific);
    ShortestDigits out;
    const char* p = buffer.data();
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            out.digits[out.count++] = *p;
    }
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is read as part of
    // the number.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    // The point moves from behind the first digit to before it: 0.00123 prints as "1.23e-03", so
    // the digits are 123 and the point is -2.
    out.point = exponent + 1;
    return out;
}

void appendDigits(QString& out, const ShortestDigits& d, int from, int to) {
    for (int i = from; i < to; ++i)
        out.append(QLatin1Char(d.digits[i]));
}

void appendZeros(QString& out, int count) {
    for (int i = 0; i < count; ++i)
        out.append(QLatin1Char('0'));
}

// Digits with a point after the first one (none when there is one digit), then "e", the sign
// and the exponent padded to `exponentWidth` digits.
void appendExponentForm(QString& out, const ShortestDigits& d, int exponentWidth) {
    out.append(QLatin1Char(d.digits[0]));
    if (d.count > 1) {
        out.append(QLatin1Char('.'));
        appendDigits(out, d, 1, d.count);
    }
    const int exponent = d.point - 1;
    out.append(QLatin1Char('e'));
    out.append(QLatin1Char(exponent < 0 ? '-' : '+'));
    const QString exponentDigits = QString::number(std::abs(exponent));
    // The count turns negative when the exponent is wider than the padding, and then no zeros are
    // added: width 2 gives "05" for 5 and "100" for 100.
    appendZeros(out, exponentWidth - int(exponentDigits.size()));
    out.append(exponentDigits);
}

// Plain decimal notation; `wholeSuffix` is appended when the value has no fraction digits.
void appendPlainForm(QString& out, const ShortestDigits& d, bool wholeSuffix) {
    if (d.point <= 0) {
        out.append(QLatin1String("0."));
        // Digits 123 with point -2 give "0.", "00" and "123".
        appendZeros(out, -d.point);
        appendDigits(out, d, 0, d.count);
    } else if (d.point >= d.count) {
        appendDigits(out, d, 0, d.count);
        // Digits 15 with point 4 give "15" and "00", which is 1500.
        appendZeros(out, d.point - d.count);
        if (wholeSuffix)
            out.append(QLatin1String(".0"));
    } else {
        appendDigits(out, d, 0, d.point);
        out.append(QLatin1Char('.'));
        appendDigits(out, d, d.point, d.count);
    }
}

locale_t cLocale() {
    // Created once and kept, so that reading does not depend on the process locale, where a comma
    // may be the decimal sign.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isCBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

QString jsNumberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");

    const ShortestDigits d = shortestDigits(std::fabs(value));
    QString out;
    out.reserve(d.count + 8);
    if (value < 0)
        out.append(QLatin1Char('-'));
    // 1e20 has point 21 and stays plain, 1e21 has point 22 and does not; 0.000001 has point -5 and
    // stays plain, 1e-7 has point -6 and does not.
    if (d.point > -6 && d.point <= 21)
        appendPlainForm(out, d, false);
    else
        appendExponentForm(out, d, 1);
    return out;
}

QString platformNumberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Both zeros compare equal to 0; only the sign bit tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    const double magnitude = std::fabs(value);
    const ShortestDigits d = shortestDigits(magnitude);
    QString out;
    out.reserve(d.count + 8);
    if (value < 0)
        out.append(QLatin1Char('-'));
    if (magnitude >= 1e-4 && magnitude < 1e16)
        appendPlainForm(out, d, true);
    else
        appendExponentForm(out, d, 2);
    return out;
}

std::optional<double> readCNumber(QStringView text) {
    // strtod skips leading blanks by itself, so they must be refused here.
    if (text.isEmpty() || isCBlank(text.front().unicode()))
        return std::nullopt;
    // Every form the C library reads is ASCII; anything else cannot be part of a number.
    constexpr qsizetype inlineSize = 64;
    std::array<char, inlineSize> small{};
    QByteArray large;
    char* buffer = small.data();
    // One place is kept for the closing zero: 63 characters still fit inline, 64 do not.
    if (text.size() >= inlineSize) {
        large.resize(text.size() + 1);
        buffer = large.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7F)
            return std::nullopt;
        buffer[i] = char(c);
    }
    buffer[text.size()] = '\0';

    char* end = nullptr;
    const double value = strtod_l(buffer, &end, cLocale());
    // strtod stops at the first character it cannot use, so "12px" ends two characters in and is
    // refused.
    if (end != buffer + text.size())
        return std::nullopt;
    return value;
}

namespace {

// round(v × n) / n for steps of 1/n, round(v / step) × step otherwise.
template <typename Rounding>
double toStep(double value, double step, Rounding rounding) {
    if (step == 0 || !std::isfinite(step))
        return value;
    const double inverse = 1.0 / step;
    const double whole = std::round(inverse);
    // For step 0.1 the value 0.3 becomes 3 / 10, which is 0.3, while 3 × 0.1 would give
    // 0.30000000000000004. A step of 5 has inverse 0.2, which rounds to 0 and must not become the
    // divisor.
    if (whole != 0 && std::fabs(inverse - whole) <= std::fabs(whole) * 1e-9) {
        const double scaled = value * whole;
        // Scaling can overflow, as 1e308 × 100 does; the value is then returned as it came, and so
        // is NaN.
        if (!std::isfinite(scaled))
            return value;
        return rounding(scaled) / whole;
    }
    const double scaled = value / step;
    if (!std::isfinite(scaled))
        return value;
    return rounding(scaled) * step;
}

} // namespace

double roundHalfAway(double value, double step) {
    return toStep(value, step, [](double x) { return std::round(x); });
}

double floorTo(double value, double step) {
    return toStep(value, step, [](double x) { return std::floor(x); });
}

std::optional<qint64> int64FromDouble(double value) {
    // -2^63 is representable exactly; 2^63 is the first value out of range.
    constexpr double lower = -9223372036854775808.0;
    constexpr double upper = 9223372036854775808.0;
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= lower && value < upper))
        return std::nullopt;
    // The cast drops the fraction toward zero: -2.7 gives -2.
    return static_cast<qint64>(value);
}
