/*
 * Makes and checks photo set ids, and finds filters empty by comparing them with a default-built
 * value.
 */
#include "widget/document/model/photo_set.h"

#include <QRandomGenerator>

#include <algorithm>

namespace document {

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiLetterOrDigit(QChar c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

}  // namespace

bool PhotoFilters::isEmpty() const {
    return *this == PhotoFilters{};
}

bool PhotoSet::isValidID(const QString& id) {
    // The empty test must come first, since front() needs a character.
    if (id.isEmpty() || id.size() > 31 || !isAsciiLetter(id.front()))
        return false;
    return std::all_of(id.cbegin(), id.cend(), isAsciiLetterOrDigit);
}

QString PhotoSet::makeID() {
    static constexpr char16_t alphabet[] = u"abcdefghijkmnpqrstuvwxyz23456789";
    QString id = QStringLiteral("s");
    // The alphabet has 32 characters, so bounded(32) reaches each one but not the closing null.
    for (int index = 0; index < 5; ++index)
        id.append(QChar(alphabet[QRandomGenerator::system()->bounded(32)]));
    return id;
}

}  // namespace document
