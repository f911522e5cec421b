#include "platform/foundation/locale_text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>


QString localeTag(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QStringLiteral("en-US");
    QString name = locale.name();  // language_TERRITORY
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString currentLocaleTag() { return localeTag(QLocale()); }

QString localizedNumberText(double value, const QString& tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status)) {
        locale = icu::Locale::getUS();
        status = U_ZERO_ERROR;
    }
    const icu::UnicodeString formatted = icu::number::NumberFormatter::withLocale(locale)
                                             .roundingMode(UNUM_ROUND_HALFEVEN)
                                             .formatDouble(value, status)
                                             .toString(status);
    if (U_FAILURE(status)) return QString::number(value);
    return QString(reinterpret_cast<const QChar*>(formatted.getBuffer()), formatted.length());
}
