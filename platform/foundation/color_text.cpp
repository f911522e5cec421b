#include "platform/foundation/color_text.h"

#include "platform/foundation/text.h"

#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr RGBAColor opaqueWhite{1, 1, 1, 1};

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

int hexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One unsigned base-16 number: digits in either case after an optional single "+"; a "-"
// reads only when every digit after it is 0. At most eight digits reach here.
std::optional<quint64> readUnsignedHex(QStringView digits) {
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

}  // namespace

QColor RGBAColor::toQColor() const {
    const auto finite = [](double c) { return std::isnan(c) ? 0.0f : float(c); };
    return QColor::fromRgbF(finite(red), finite(green), finite(blue), finite(alpha));
}

// Through the 16-bit components and double division, so that a colour made from bytes reads
// back as exactly byte / 255.
RGBAColor RGBAColor::fromQColor(const QColor& color) {
    if (!color.isValid())
        return RGBAColor{0, 0, 0, 0};
    const QRgba64 rgba = color.toRgb().rgba64();
    return RGBAColor{rgba.red() / 65535.0, rgba.green() / 65535.0, rgba.blue() / 65535.0,
                     rgba.alpha() / 65535.0};
}

// Lengths count characters as the user sees them (grapheme clusters): a mark that joins the
// eighth digit makes that digit unreadable rather than being cut off after it. For ASCII text
// every unit is one character.
RGBAColor colorFromHex(QStringView text) {
    if (text.startsWith(u'#'))
        text = text.mid(1);

    QString digits;
    qsizetype length = 0;
    if (isAscii(text)) {
        length = text.size();
        if (length == 3) {
            for (const QChar c : text) {
                digits.append(c);
                digits.append(c);
            }
        } else {
            digits = text.left(8).toString();
        }
    } else {
        const QString whole = text.toString();
        length = graphemeCount(whole);
        // A doubled short form, or the first eight characters, would hold the non-ASCII
        // character, which is no hex digit; only characters after the eighth are ignored.
        if (length == 3)
            return opaqueWhite;
        digits = graphemePrefix(whole, 8);
        if (!isAscii(digits))
            return opaqueWhite;
    }

    const std::optional<quint64> read = readUnsignedHex(digits);
    if (!read)
        return opaqueWhite;
    quint64 value = *read;
    double alpha = 1;
    if (length >= 8) {
        alpha = double(value & 0xFF) / 255.0;
        value >>= 8;
    }
    return RGBAColor{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                     double(value & 0xFF) / 255.0, alpha};
}

// A NaN component (no meaningful colour) writes 0 rather than an undefined conversion.
int colorComponentByte(double component) {
    if (std::isnan(component) || component <= 0)
        return 0;
    return int(std::round(std::min(component, 1.0) * 255.0));
}

QString hexFromColor(const RGBAColor& color) {
    // Written by hand: payloads format a colour per event, and a formatted print costs many
    // times more.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const bool opaque = !(color.alpha < 0.999);
    QString text(opaque ? 7 : 9, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    *out++ = u'#';
    const double components[] = {color.red, color.green, color.blue, color.alpha};
    for (int index = 0; index < (opaque ? 3 : 4); ++index) {
        const int byte = colorComponentByte(components[index]);
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 15];
    }
    return text;
}

QString hexFromColor(const QColor& color) {
    return hexFromColor(RGBAColor::fromQColor(color));
}
