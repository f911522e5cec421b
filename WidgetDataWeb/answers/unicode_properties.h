// The Unicode character properties the answer rules read, over whole code points.
#pragma once

#include <QStringView>

namespace web {

// The code point at `at`, a surrogate pair read as one; `width` is 1 or 2.
struct CodePoint {
    char32_t value = 0;
    qsizetype width = 1;
};
CodePoint codePointAt(QStringView text, qsizetype at);

bool isUppercase(char32_t c);
bool isLowercase(char32_t c);
// Any numeric type: digits of every script, fractions, superscripts, numerals.
bool hasNumericValue(char32_t c);
// A word character as the regular expression "\b" sees it: alphabetic, a mark, a decimal digit,
// connector punctuation, or a joiner.
bool isWordCharacter(char32_t c);

}  // namespace web
