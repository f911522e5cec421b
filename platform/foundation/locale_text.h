// Locale tags in BCP 47 language-REGION form ("en-US"; the C locale counts as "en-US") and
// numbers in a locale's default number format, with ICU as the reference.
#pragma once

#include <QLocale>
#include <QString>

// "de-DE", "en-US"; QLocale::bcp47Name() drops the region when it is the language's default.
QString localeTag(const QLocale& locale);
// The tag of the process's current locale (QLocale()).
QString currentLocaleTag();

// The locale's default decimal format: grouping, up to six fraction digits, halves to even
// ("8", "0.5", "1,234.5" in "en-US"; "1.234,5" in "de-DE").
QString localizedNumberText(double value, const QString& localeTag);
