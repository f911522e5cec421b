#include "platform/foundation/text.h"

#include <QChar>
#include <QHashFunctions>
#include <QTextBoundaryFinder>

namespace {

// Orders UTF-16 units by the scalar values they belong to: units U+E000..U+FFFF move below
// the surrogates, which stand for U+10000 and above.
char32_t codePointOrderKey(char16_t unit) {
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

bool isDroppedMark(char32_t codePoint) {
    return QChar::category(codePoint) == QChar::Mark_NonSpacing;
}

}  // namespace

// QString::normalized hands back the text itself, without copying, when it is ASCII or already
// in the asked form; so these are cheap on the common path.
QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

QString nfd(const QString& text) {
    return text.normalized(QString::NormalizationForm_D);
}

bool textEquals(const QString& a, const QString& b) {
    if (a == b)
        return true;
    return nfc(a) == nfc(b);
}

size_t textHash(const QString& text, size_t seed) {
    return qHash(nfc(text), seed);
}

int codePointCompare(const QString& a, const QString& b) {
    const QString left = nfc(a);
    const QString right = nfc(b);
    const qsizetype common = std::min(left.size(), right.size());
    const char16_t* l = reinterpret_cast<const char16_t*>(left.constData());
    const char16_t* r = reinterpret_cast<const char16_t*>(right.constData());
    for (qsizetype i = 0; i < common; ++i) {
        if (l[i] == r[i])
            continue;
        // The first differing units decide. Both stand at the same position of well-formed
        // text, so two surrogates compare as their scalar values would.
        const char32_t x = codePointOrderKey(l[i]);
        const char32_t y = codePointOrderKey(r[i]);
        return x < y ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

// Only non-spacing marks (accents, cedillas, variation selectors...) are dropped. Spacing marks
// are vowel signs in Indic and other scripts, and enclosing marks (keycaps, circles) are not
// diacritics: dropping either would merge different words. The result is put back into NFC so
// that letters made of several parts (Hangul syllables) keep their usual form.
// Full-width and half-width forms take their plain decomposition ("Ｔ" is "T", "ｶ" is
// "カ"); the other compatibility decompositions (ligatures, super- and subscripts) stay.
static QString widthFolded(const QString& text) {
    QString folded;
    folded.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        const QChar::Decomposition tag = QChar::decompositionTag(codePoint);
        if (tag == QChar::Wide || tag == QChar::Narrow)
            folded.append(QChar::decomposition(codePoint));
        else
            folded.append(text.constData() + i, length);
        i += length;
    }
    return folded;
}

QString foldText(const QString& text) {
    const QString decomposed = nfd(widthFolded(text));
    QString kept;
    kept.reserve(decomposed.size());
    const qsizetype size = decomposed.size();
    for (qsizetype i = 0; i < size;) {
        const QChar unit = decomposed.at(i);
        char32_t codePoint = unit.unicode();
        qsizetype length = 1;
        if (unit.isHighSurrogate() && i + 1 < size && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, decomposed.at(i + 1));
            length = 2;
        }
        if (!isDroppedMark(codePoint))
            kept.append(decomposed.constData() + i, length);
        i += length;
    }
    return nfc(kept.toCaseFolded().trimmed());
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString graphemePrefix(const QString& text, qsizetype count) {
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
    }
    return text.left(end);
}

bool isAsciiAlphanumeric(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphanumeric =
            (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!alphanumeric)
            return false;
    }
    return true;
}
