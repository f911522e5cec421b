/*
 * Reads UTF-16 text one code point at a time and answers questions about each from ICU's property
 * data; a scan passes the value to the tests and advances by the width.
 */
#include "WidgetDataWeb/answers/unicode_properties.h"

#include <QChar>

#include <unicode/uchar.h>

namespace web {

CodePoint codePointAt(QStringView text, qsizetype at) {
    const QChar c = text.at(at);
    // A surrogate without its partner is returned as it stands with width 1, so a scan still moves
    // on.
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2};
    return {c.unicode(), 1};
}

bool isUppercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE); }

bool isLowercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE); }

bool hasNumericValue(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool isWordCharacter(char32_t c) {
    // The two joiners are format characters, which the tests below would not accept.
    if (c == 0x200C || c == 0x200D) return true;
    if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC)) return true;
    const int category = u_charType(UChar32(c));
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK ||
           category == U_DECIMAL_DIGIT_NUMBER || category == U_CONNECTOR_PUNCTUATION;
}

}  // namespace web
