/*
 * Checks length, padding and alphabet before handing the text to Qt's decoder.
 */
#include "platform/foundation/base64.h"

#include <QString>

namespace {

bool isBase64Character(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

}  // namespace

bool isStrictBase64(QStringView text) {
    if (text.size() % 4 != 0)
        return false;
    // For "QQ==" padding is 2, so only "QQ" is checked. An "=" further forward fails the alphabet
    // test, as in "====".
    qsizetype padding = 0;
    if (text.endsWith(QLatin1String("==")))
        padding = 2;
    else if (text.endsWith(QLatin1Char('=')))
        padding = 1;
    for (qsizetype index = 0; index < text.size() - padding; ++index) {
        if (!isBase64Character(text.at(index)))
            return false;
    }
    return true;
}

std::optional<QByteArray> strictBase64Decode(QStringView text) {
    if (!isStrictBase64(text))
        return std::nullopt;
    // The check above admits only ASCII, so toLatin1 loses nothing.
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}
