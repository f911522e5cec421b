/*
 * Turns a font selection into the CSS2 address that asks for it, and checks a document's fonts on
 * the way. resolve takes the collected uses, stops at the first one the catalog cannot serve, and
 * keys each remaining family by the text requestURL builds. cssRequest builds the same text but
 * hands it out only if it parses as an address. Tags and values travel as pairs until the last
 * join, so sorting cannot separate a value from its tag.
 */
#include "widget/fonts/font_requests.h"

#include "platform/foundation/numbers.h"
#include "widget/fonts/font_uses.h"
#include "widget/fonts/google_font_catalog.h"
#include "widget/fonts/google_font_failure.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace GoogleFontHTML {

namespace {

// "%.*f" in the C locale (to_chars never reads the process locale): exact decimal digits.
QString fixedText(double value, int decimals) {
    // Beyond 1074 decimals a double has only zeros left to print.
    decimals = std::min(decimals, 1100);
    // The largest double has 309 digits before the point; with sign, point and decimals it fits,
    // so to_chars cannot run out of room and its error code needs no check.
    std::string buffer(std::size_t(330 + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the length comes from the end pointer; the rest of
    // the buffer is padding.
    return QString::fromLatin1(buffer.data(), qsizetype(result.ptr - buffer.data()));
}

// Plain ASCII ranges on one byte: every byte of a multi-byte UTF-8 character is 0x80 or above,
// fails all tests and gets encoded.
bool staysInQuery(uchar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == ':' || c == ',' || c == ';' || c == '@';
}

// Percent-encoding of a query value: unreserved characters and ":,;@" stay, everything else
// (a space as "%20", "+", "&", "=", non-ASCII as UTF-8) is encoded.
QString queryEncoded(const QString& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char byte : text.toUtf8()) {
        // Unsigned before the shift: a negative char would give a negative index into the hex
        // table. "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto c = uchar(byte);
        if (staysInQuery(c)) {
            encoded += QLatin1Char(char(c));
        } else {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[c >> 4]);
            encoded += QLatin1Char(hex[c & 0xF]);
        }
    }
    return encoded;
}

using TagValues = QList<std::pair<QString, QString>>;

void sortTags(TagValues& values) {
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return axisOrder(a.first, b.first); });
}

QString joinedTags(const TagValues& values) {
    QStringList tags;
    for (const auto& [tag, text] : values) tags << tag;
    return tags.join(QLatin1Char(','));
}

QString joinedValues(const TagValues& values) {
    QStringList texts;
    for (const auto& [tag, text] : values) texts << text;
    return texts.join(QLatin1Char(','));
}

}  // namespace

QString numberText(double value) {
    if (std::isfinite(value) && value == std::round(value)) {
        // Going through an integer also turns -0 into "0", where fixedText would keep the sign.
        // Whole values that give no qint64, such as 1e20, are printed without decimals instead.
        if (const std::optional<qint64> whole = int64FromDouble(value)) return QString::number(*whole);
        return fixedText(value, 0);
    }
    QString text = fixedText(value, 17);
    // Only text with a point is trimmed, so "inf" and "nan" pass unchanged. 0.5 loses its zeros
    // and stays "0.5"; 1e-20 prints as zeros only, shrinks to "0." and then loses the point too.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

bool axisOrder(const QString& a, const QString& b) {
    const bool aLower = !a.isEmpty() && a.front().isLower();
    const bool bLower = !b.isEmpty() && b.front().isLower();
    // The case group decides first; character codes count only within one group. Equal tags give
    // false, as std::sort requires of its comparison.
    if (aLower != bLower) return aLower;
    return QStringView(a).compare(QStringView(b)) < 0;
}

QString axisValueText(double value, int precision) {
    const double step = std::pow(10.0, precision);
    // The product can carry binary noise, which printing with just the step's decimals hides. 12.5
    // at precision 0 becomes "13".
    return fixedText(std::round(value / step) * step, std::max(0, -precision));
}

QString requestURL(bool italic, const QMap<QString, double>& axes, const GoogleFontFamily& family,
                   const std::optional<QList<int>>& weights, const GoogleFontsService& service) {
    const bool requestItalic = italic || !family.hasUpright();
    const QString weightTag = QStringLiteral("wght");

    TagValues values;
    for (auto it = axes.cbegin(); it != axes.cend(); ++it) {
        // These two tags are added below from what the family offers; taking them from the
        // selection as well would list them twice.
        if (it.key() == weightTag || it.key() == u"ital") continue;
        const GoogleFontFamily::Axis* axis = family.axis(it.key());
        // An axis without a precision is rounded to whole numbers, so 14.4 becomes "14". An axis
        // the family lacks keeps its full value; resolve refuses such a selection before it gets
        // here.
        values.append({it.key(), axis ? axisValueText(it.value(), axis->precision.value_or(0)) : numberText(it.value())});
    }
    if (family.hasItalic())
        values.append({QStringLiteral("ital"), requestItalic ? QStringLiteral("1") : QStringLiteral("0")});

    QString parameter = family.family + QLatin1Char(':');
    if (const GoogleFontFamily::Axis* weightAxis = family.axis(weightTag)) {
        // The weights argument plays no part here: uses that differ only in weight share one
        // address.
        values.append({weightTag, numberText(weightAxis->min) + QLatin1String("..") + numberText(weightAxis->max)});
        sortTags(values);
        parameter += joinedTags(values) + QLatin1Char('@') + joinedValues(values);
    } else {
        QList<int> requested;
        if (weights) {
            // Two wanted weights can have the same nearest one, for example 400 and 500 in a
            // family that has only 400, hence the removal of duplicates below.
            for (int weight : *weights) requested.append(family.nearestWeight(weight, requestItalic));
        } else {
            requested = family.variantWeights(requestItalic);
        }
        requested = sortedUniqueWeights(requested);
        // Nothing to ask for (a family without variants of the style): the regular weight.
        if (requested.isEmpty()) requested = {400};
        // The empty text holds the weight's place, so the tags are sorted once and each tuple only
        // fills it in. Italic with 400 and 700 gives "ital,wght@1,400;1,700".
        values.append({weightTag, QString()});
        sortTags(values);
        QStringList tuples;
        for (int weight : requested) {
            TagValues tuple = values;
            for (auto& [tag, text] : tuple)
                if (tag == weightTag) text = QString::number(weight);
            tuples << joinedValues(tuple);
        }
        parameter += joinedTags(values) + QLatin1Char('@') + tuples.join(QLatin1Char(';'));
    }
    // Only the parameter is encoded; the service address goes in as it stands. The separators
    // ":,;@" survive queryEncoded, while the space in a family name becomes "%20".
    return service.cssAddress + QLatin1String("/css2?family=") + queryEncoded(parameter) +
           QLatin1String("&display=block");
}

std::optional<QString> cssRequest(bool italic, const QMap<QString, double>& axes, const GoogleFontFamily& family,
                                  const std::optional<QList<int>>& weights, const GoogleFontsService& service) {
    QString text = requestURL(italic, axes, family, weights, service);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    // The original text is returned, not the parsed URL written out again, because the address
    // must stay byte for byte what requestURL gives.
    return text;
}

Result<QMap<QString, GoogleFontFamily>> resolve(const QJsonObject& document, const QList<GoogleFontFamily>& families,
                                                const GoogleFontsService& service) {
    QMap<QString, GoogleFontFamily> requests;
    for (const Use& use : uses(document, families)) {
        const GoogleFontSelection& selection = use.selection;
        const GoogleFontFamily* family = GoogleFontCatalog::family(selection.family, families);
        if (!family)
            return googleFontFailure(QLatin1String("Unknown Google font: ") + selection.family +
                                     QLatin1String(". Refresh the font catalog."));
        if (selection.italic && !family->hasItalic())
            return googleFontFailure(family->family + QLatin1String(" has no italic style."));
        // Each axis of the selection is checked, "wght" included, although requestURL later leaves
        // that value out.
        for (auto it = selection.axes.cbegin(); it != selection.axes.cend(); ++it) {
            const GoogleFontFamily::Axis* axis = family->axis(it.key());
            const double value = it.value();
            // The missing axis is tested first because the range tests read through the pointer.
            // NaN needs its own test, since both comparisons are false for it.
            if (!axis || !std::isfinite(value) || value < axis->min || value > axis->max)
                return googleFontFailure(QLatin1String("Unsupported ") + it.key() + QLatin1String(" axis for ") +
                                         family->family + QLatin1Char('.'));
        }
        // Different selections can meet in one address: in a family with only italics, the upright
        // and the italic use do. The later insert then replaces an entry for the same family.
        requests.insert(requestURL(selection.italic, selection.axes, *family, use.weights, service), *family);
    }
    return requests;
}

}  // namespace GoogleFontHTML
