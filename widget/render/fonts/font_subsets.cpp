// Pure helpers of the font store: the subset choice and its negotiation text, unicode-range
// reading, the @font-face filter, offline file names in CSS, font signatures, and the pruning
// of the page-copy folder.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/hashes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {

using Range = GoogleFontCache::Range;

QList<Range> rangesOf(std::initializer_list<std::pair<char32_t, char32_t>> bounds) {
    QList<Range> ranges;
    for (const auto& [lower, upper] : bounds) ranges.append(Range{lower, upper});
    return ranges;
}

// Both ends are inclusive, so ranges that share a single code point overlap: 20–7E and 7E–A0 do,
// 20–7E and 7F–A0 do not.
bool overlaps(const Range& a, const Range& b) { return a.upper >= b.lower && b.upper >= a.lower; }

// Hexadecimal digits (upper case) with an optional leading "+", into 32 bits.
std::optional<char32_t> unicodeHexValue(QStringView text) {
    if (text.startsWith(QLatin1Char('+'))) text = text.mid(1);
    if (text.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
        // Tested after every digit, so a long run of digits is refused before the 64-bit value can
        // wrap.
        if (value > 0xFFFF'FFFFull) return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

}  // namespace

// The ranges wanted whatever the languages are; subsetNegotiation starts from these and adds to
// them.
const QList<GoogleFontCache::Range>& GoogleFontCache::baseRanges() {
    static const QList<Range> ranges = rangesOf({
        {0x0020, 0x007E}, {0x00A0, 0x024F}, {0x0300, 0x036F}, {0x1E00, 0x1EFF}, {0x2010, 0x2027},
        {0x2030, 0x203A}, {0x2070, 0x209F}, {0x20A0, 0x20C0}, {0x2116, 0x2116}, {0x2122, 0x2122},
        {0x2190, 0x2193}, {0x2212, 0x2212}, {0xFB00, 0xFB06},
    });
    return ranges;
}

// Keys are lower-case language codes without region or script, the form subsetNegotiation cuts its
// input down to. A code missing here adds no range.
const QMap<QString, QList<GoogleFontCache::Range>>& GoogleFontCache::languageRanges() {
    static const QMap<QString, QList<Range>> table = [] {
        QMap<QString, QList<Range>> map;
        const QList<Range> cyrillic = rangesOf({{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}});
        for (const char* code : {"ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "mn", "tg", "tt", "ba", "cv"})
            map.insert(QString::fromLatin1(code), cyrillic);
        map.insert(QStringLiteral("el"), rangesOf({{0x0370, 0x03FF}, {0x1F00, 0x1FFF}}));
        map.insert(QStringLiteral("ka"), rangesOf({{0x10A0, 0x10FF}, {0x1C90, 0x1CBF}, {0x2D00, 0x2D2F}}));
        map.insert(QStringLiteral("hy"), rangesOf({{0x0530, 0x058F}}));
        map.insert(QStringLiteral("he"), rangesOf({{0x0590, 0x05FF}}));
        const QList<Range> arabic = rangesOf({{0x0600, 0x06FF}, {0x0750, 0x077F}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
        for (const char* code : {"ar", "fa", "ur", "ps"}) map.insert(QString::fromLatin1(code), arabic);
        for (const char* code : {"hi", "mr", "ne"}) map.insert(QString::fromLatin1(code), rangesOf({{0x0900, 0x097F}}));
        map.insert(QStringLiteral("bn"), rangesOf({{0x0980, 0x09FF}}));
        map.insert(QStringLiteral("ta"), rangesOf({{0x0B80, 0x0BFF}}));
        map.insert(QStringLiteral("th"), rangesOf({{0x0E00, 0x0E7F}}));
        map.insert(QStringLiteral("km"), rangesOf({{0x1780, 0x17FF}}));
        return map;
    }();
    return table;
}

GoogleFontCache::Negotiation GoogleFontCache::subsetNegotiation(const QString& text,
                                                               const QStringList& preferredLanguages) {
    // For these languages no ranges are returned at all, which keepNeededFontFaces takes as "keep
    // every block". One of them anywhere in the preferred list is enough, not just in first place.
    static const QSet<QString> everySubset{QStringLiteral("ja"), QStringLiteral("zh"), QStringLiteral("ko"),
                                           QStringLiteral("yue")};
    QStringList codes;
    for (const QString& language : preferredLanguages) {
        // Cuts at whichever separator comes first: "zh-Hans_CN" gives "zh", and "ru" without a
        // separator stays whole.
        qsizetype end = language.size();
        for (const QChar separator : {QLatin1Char('-'), QLatin1Char('_')}) {
            const qsizetype at = language.indexOf(separator);
            if (at >= 0) end = std::min(end, at);
        }
        codes.append(language.left(end).toLower());
    }
    for (const QString& code : codes)
        if (everySubset.contains(code)) return Negotiation{std::nullopt, QStringLiteral("all")};

    QStringList chosen;
    for (const QString& code : codes)
        if (languageRanges().contains(code) && !chosen.contains(code)) chosen.append(code);
    // Sorted so that the negotiation text does not depend on the order of the user's languages.
    chosen.sort();

    QList<Range> ranges = baseRanges();
    for (const QString& code : chosen) ranges.append(languageRanges().value(code));

    QList<char32_t> extra;
    // Works on whole code points, so a character stored as a surrogate pair is looked up once by
    // its real value. Only those outside the chosen ranges are gathered, each once.
    for (const char32_t scalar : text.toUcs4()) {
        const bool covered = std::any_of(ranges.begin(), ranges.end(),
                                         [&](const Range& range) { return scalar >= range.lower && scalar <= range.upper; });
        if (!covered && !extra.contains(scalar)) extra.append(scalar);
    }
    std::sort(extra.begin(), extra.end());

    QStringList parts = chosen;
    // Each leftover character becomes a range of its own and a hexadecimal part of the text. With
    // languages "ru-RU" and "en-US" and the text "Ж☃", Ж (U+0416) is covered by "ru" and ☃
    // (U+2603) is not, so the text is "ru,2603". "en" has no table entry and leaves no trace.
    for (const char32_t scalar : extra) {
        ranges.append(Range{scalar, scalar});
        parts.append(QString::number(static_cast<quint32>(scalar), 16));
    }
    return Negotiation{ranges, parts.join(QLatin1Char(','))};
}

std::optional<GoogleFontCache::Range> GoogleFontCache::parseUnicodeRange(const QString& item) {
    qsizetype start = 0;
    qsizetype end = item.size();
    const auto horizontalSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && horizontalSpace(item.at(start))) ++start;
    while (end > start && horizontalSpace(item.at(end - 1))) --end;
    const QString upper = item.mid(start, end - start).toUpper();
    if (!upper.startsWith(QLatin1String("U+"))) return std::nullopt;
    const QString rest = upper.mid(2);

    if (rest.contains(QLatin1Char('?'))) {
        QString low = rest;
        QString high = rest;
        // Each "?" stands for any digit, so the lowest value has 0 in its place and the highest
        // has F.
        low.replace(QLatin1Char('?'), QLatin1Char('0'));
        high.replace(QLatin1Char('?'), QLatin1Char('F'));
        const std::optional<char32_t> lower = unicodeHexValue(low);
        const std::optional<char32_t> higher = unicodeHexValue(high);
        if (!lower || !higher) return std::nullopt;
        return Range{*lower, *higher};
    }
    const QStringList pieces = rest.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return std::nullopt;
    const std::optional<char32_t> first = unicodeHexValue(pieces.at(0));
    if (!first) return std::nullopt;
    std::optional<char32_t> second = pieces.size() > 1 ? unicodeHexValue(pieces.at(1)) : std::nullopt;
    const char32_t other = second.value_or(*first);
    // Taking the smaller and the larger keeps lower ≤ upper even when the item is written
    // backwards, which overlaps relies on.
    return Range{std::min(*first, other), std::max(*first, other)};
}

// Reads the list up to the first ";" or "}" after the descriptor. Items that cannot be read are
// skipped; if none is left, the result is the same as for a block without the descriptor.
std::optional<QList<GoogleFontCache::Range>> GoogleFontCache::unicodeRanges(const QString& fontFaceBlock) {
    const QLatin1String descriptor("unicode-range:");
    const qsizetype at = fontFaceBlock.indexOf(descriptor);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + descriptor.size();
    qsizetype to = fontFaceBlock.size();
    for (const QChar stop : {QLatin1Char(';'), QLatin1Char('}')}) {
        const qsizetype found = fontFaceBlock.indexOf(stop, from);
        if (found >= 0) to = std::min(to, found);
    }
    QList<Range> ranges;
    for (const QString& piece : fontFaceBlock.mid(from, to - from).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const std::optional<Range> range = parseUnicodeRange(piece)) ranges.append(*range);
    if (ranges.isEmpty()) return std::nullopt;
    return ranges;
}

// Drops the @font-face blocks whose ranges meet none of the needed ones. With no needed ranges
// given, the CSS comes back untouched.
QString GoogleFontCache::keepNeededFontFaces(const QString& css, const std::optional<QList<Range>>& needed) {
    if (!needed) return css;
    static const QRegularExpression fontFace(QStringLiteral(R"(@font-face\s*\{[^}]*\})"));
    QList<std::pair<qsizetype, qsizetype>> marked;
    qsizetype blocks = 0;
    for (auto it = fontFace.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ++blocks;
        const std::optional<QList<Range>> ranges = unicodeRanges(match.captured());
        // A block without a readable range may cover any character, so it is kept.
        if (!ranges) continue;
        const bool used = std::any_of(ranges->begin(), ranges->end(), [&](const Range& range) {
            return std::any_of(needed->begin(), needed->end(), [&](const Range& want) { return overlaps(range, want); });
        });
        if (!used) marked.append({match.capturedStart(), match.capturedLength()});
    }
    // When every block would go, the CSS is returned whole, since removing them all would leave
    // the font with no face.
    if (marked.isEmpty() || marked.size() == blocks) return css;
    QString kept = css;
    // Removed from the last to the first, because each removal shifts the text after it and would
    // spoil the later offsets.
    for (auto it = marked.crbegin(); it != marked.crend(); ++it) kept.remove(it->first, it->second);
    return kept;
}

// The pattern accepts just the name form fontFileName builds, 64 hexadecimal digits and ".font",
// so a captured name cannot contain a path separator. Names come back sorted and without repeats.
QStringList GoogleFontCache::fontFileNames(const QString& css) {
    static const QRegularExpression offlineFile(QStringLiteral(R"(\.\./Fonts/([a-f0-9]{64}\.font))"));
    QStringList names;
    for (auto it = offlineFile.globalMatch(css); it.hasNext();) names.append(it.next().captured(1));
    names.removeDuplicates();
    names.sort();
    return names;
}

// Looks at the size and the four-byte signature only; the font tables are not parsed.
bool GoogleFontCache::isFontFile(const QByteArray& bytes) {
    if (bytes.size() <= 12) return false;
    const QByteArray head = bytes.left(4);
    // The length is given because this signature starts with a zero byte, which would end an
    // ordinary C string at once.
    return head == "wOF2" || head == "wOFF" || head == "OTTO" || head == "ttcf" ||
           head == QByteArray::fromRawData("\x00\x01\x00\x00", 4);
}

QString GoogleFontCache::fontFileName(const QByteArray& bytes) {
    return sha256Hex(bytes) + QStringLiteral(".font");
}

// The name is the hash of the contents, so hashing the bytes again shows a cut or altered file
// without any stored checksum. This reads the whole file, which is why font saving calls it from a
// pool thread.
bool GoogleFontCache::isIntactFile(const QString& container, const QString& name) {
    QFile file(QDir(container).filePath(QStringLiteral("Fonts/") + name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    return isFontFile(bytes) && fontFileName(bytes) == name;
}

// Missing and damaged files are both simply left out, so a caller compares sizes to learn whether
// all were intact.
QSet<QString> GoogleFontCache::intactFiles(const QString& container, const QStringList& names) {
    QSet<QString> intact;
    for (const QString& name : names)
        if (isIntactFile(container, name)) intact.insert(name);
    return intact;
}

void GoogleFontCache::pruneFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) return;
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Nothing happens up to 120 items; above that the folder is cut to the 100 newest. With 121
    // items, 21 go, and the gap spares the next calls from deleting again for each added item.
    if (items.size() <= 120) return;
    QList<std::pair<QDateTime, QFileInfo>> dated;
    for (const QFileInfo& item : items) {
        const QDateTime modified = item.lastModified();
        // An item without a valid time gets one in the far past, which puts it among the first to
        // be deleted.
        dated.append({modified.isValid() ? modified : QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2), item});
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 100; i < dated.size(); ++i) {
        const QFileInfo& item = dated.at(i).second;
        // isDir follows links, so a link to a folder needs the second test: the link itself is
        // then removed, not the contents of the folder it points to.
        if (item.isDir() && !item.isSymLink())
            QDir(item.filePath()).removeRecursively();
        else
            QFile::remove(item.filePath());
    }
}
