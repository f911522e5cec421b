// Currency codes to flag texts.
#include "WidgetDataWeb/model/currency_flags.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace web::CurrencyFlags {

namespace {

// These entries are consulted before the rule that refuses codes starting with X, which is how XCG
// still gets a region. ANG needs its entry because its first two letters would give AN.
const QHash<QString, QString>& regionOverrides() {
    static const QHash<QString, QString> overrides{
        {QStringLiteral("EUR"), QStringLiteral("EU")},
        {QStringLiteral("ANG"), QStringLiteral("CW")},
        {QStringLiteral("XCG"), QStringLiteral("CW")},
        {QStringLiteral("CNH"), QStringLiteral("CN")},
    };
    return overrides;
}

// This set is checked before the overrides, so a code in both would get no flag. CMD is the one
// entry not starting with X; without it the code would get the flag of CM.
const QSet<QString>& noFlagCodes() {
    static const QSet<QString> codes{
        QStringLiteral("XAF"), QStringLiteral("XOF"), QStringLiteral("XCD"), QStringLiteral("XPF"),
        QStringLiteral("XDR"), QStringLiteral("XAG"), QStringLiteral("XAU"), QStringLiteral("XPD"),
        QStringLiteral("XPT"), QStringLiteral("CMD"), QStringLiteral("XSU"), QStringLiteral("XUA"),
    };
    return codes;
}

bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::optional<QString> flag(const QString& code) {
    const QString upper = code.toUpper();
    if (upper.size() != 3 || !std::all_of(upper.begin(), upper.end(), isAsciiLetter)) return std::nullopt;
    if (noFlagCodes().contains(upper)) return std::nullopt;
    const auto override_ = regionOverrides().constFind(upper);
    if (override_ == regionOverrides().constEnd() && upper.startsWith(QLatin1Char('X'))) return std::nullopt;
    // An override wins; otherwise the first two letters of the code name the region, so "usd"
    // becomes "USD" and then "US".
    const QString region = override_ != regionOverrides().constEnd() ? *override_ : upper.left(2);
    const QList<char32_t> symbols = regionalIndicators(region);
    if (symbols.size() != 2) return std::nullopt;
    return QString::fromUcs4(symbols.constData(), symbols.size());
}

QList<char32_t> regionalIndicators(const QString& text) {
    QList<char32_t> symbols;
    for (const char32_t scalar : text.toUcs4()) {
        // "U" is 85 and moves to 127482, U+1F1FA; "S" moves to U+1F1F8, and together they show as
        // one flag. Letters are not checked here, so flag does that before calling. The sum of a
        // scalar and the offset fits in 32 bits and cannot wrap.
        const char32_t moved = scalar + 127397;
        if (moved <= 0x10FFFF) symbols.append(moved);
    }
    return symbols;
}

QString localCurrencyCode(const QString& localeTag) {
    const QString code = QLocale(localeTag).currencySymbol(QLocale::CurrencyIsoCode).toUpper();
    return code.isEmpty() ? QStringLiteral("USD") : code;
}

}  // namespace web::CurrencyFlags
