// The flag of the country or area that issues a currency, as two regional indicator symbols.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace web::CurrencyFlags {

// Three ASCII letters, letter case ignored; none for codes without a flag.
std::optional<QString> flag(const QString& code);
// Each scalar of the text moved up by 127397 ("A" to U+1F1E6); results above U+10FFFF skipped.
QList<char32_t> regionalIndicators(const QString& text);
// The currency of a BCP 47 locale tag in upper case, or "USD" when it has none.
QString localCurrencyCode(const QString& localeTag);

}  // namespace web::CurrencyFlags
