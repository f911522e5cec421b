/*
 * Checks the static helpers of GoogleFontCache one at a time, without a server or a font store.
 * They cover the steps of cutting a font down: text and languages become needed ranges,
 * unicode-range values are parsed, faces outside the needed ranges are dropped, and file names are
 * read from the CSS. Signature checks, error classes and folder pruning follow. Most tests run a
 * table of cases, with SCOPED_TRACE naming the failing row; only the pruning test touches the
 * disk.
 */
#include "widget/render/fonts/google_font_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace font_subsets_test {

using Range = GoogleFontCache::Range;

// Takes the list by value and appends to that copy, so the shared base ranges stay unchanged.
QList<Range> withRanges(QList<Range> ranges, std::initializer_list<Range> more) {
    for (const Range& range : more) ranges.append(range);
    return ranges;
}

// Languages count by their first part and once each: ru-RU, uk and ru give ru,uk and the Cyrillic
// ranges twice, unmerged. Code points outside the ranges gathered so far follow as lower-case hex.
// U+1F600 appears twice in the text but is listed once, and U+0105 not at all, because the base
// ranges cover it.
TEST(FontSubsets, Negotiation) {
    const QList<Range>& base = GoogleFontCache::baseRanges();
    const QList<Range> cyrillic{{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}};
    const struct {
        const char* name;
        QString text;
        QStringList languages;
        // No value means that no limit applies, which goes with the text all; it is not the same
        // as an empty list.
        std::optional<QList<Range>> ranges;
        QString negotiation;
    } cases[] = {
        {"latin only", QStringLiteral("Hello"), {"en-US", "de"}, base, QString()},
        {"cyrillic twice, sorted", QStringLiteral("Привет"), {"ru-RU", "uk", "ru"},
         base + cyrillic + cyrillic, QStringLiteral("ru,uk")},
        {"cjk switches off", QStringLiteral("abc"), {"de", "zh-Hans"}, std::nullopt, QStringLiteral("all")},
        {"underscore form", QStringLiteral("abc"), {"ja_JP"}, std::nullopt, QStringLiteral("all")},
        {"extra code points", QString::fromUcs4(U"\U0001F600\u0105\U0001F600"), {"en"},
         withRanges(base, {{0x1F600, 0x1F600}}), QStringLiteral("1f600")},
        {"control characters and order", QString::fromUcs4(U"\u4e00\n"), {"el"},
         withRanges(base + QList<Range>{{0x0370, 0x03FF}, {0x1F00, 0x1FFF}}, {{0x0A, 0x0A}, {0x4E00, 0x4E00}}),
         QStringLiteral("el,a,4e00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GoogleFontCache::Negotiation negotiation = GoogleFontCache::subsetNegotiation(c.text, c.languages);
        EXPECT_EQ(negotiation.ranges, c.ranges);
        // The code points are ordered by number, not as text: a stands before 4e00, although the
        // text holds them the other way round and a string sort would too.
        EXPECT_EQ(negotiation.text, c.negotiation);
    }
    // Pins the number of base ranges, since the cases above take the list from the code itself and
    // would follow a change unnoticed.
    EXPECT_EQ(base.size(), 13);
}

TEST(FontSubsets, ParseUnicodeRange) {
    const struct {
        const char* item;
        std::optional<Range> range;
    } cases[] = {
        {"U+0025-00FF", Range{0x25, 0xFF}},
        {"u+4??", Range{0x400, 0x4FF}},
        {" \tU+0131 ", Range{0x131, 0x131}},
        {"U+00FF-0025", Range{0x25, 0xFF}},
        {"U++41", Range{0x41, 0x41}},
        {"U+41-ZZ", Range{0x41, 0x41}},
        {"U+FFFFFFFF", Range{0xFFFFFFFF, 0xFFFFFFFF}},
        {"0131", std::nullopt},
        {"U+", std::nullopt},
        {"U+XYZ", std::nullopt},
        {"U+100000000", std::nullopt},
        {"U+4?G", std::nullopt},
        {"\nU+41", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(GoogleFontCache::parseUnicodeRange(QString::fromUtf8(c.item)), c.range);
    }
}

// The list may end at a semicolon or at the closing brace. When no item can be read, or a space
// stands before the colon, the result is no value rather than an empty list, just as for a block
// without the property.
TEST(FontSubsets, UnicodeRangesOfABlock) {
    const struct {
        const char* block;
        std::optional<QList<Range>> ranges;
    } cases[] = {
        {"@font-face { unicode-range: U+0000-00FF, U+0131; src: x }", QList<Range>{{0, 0xFF}, {0x131, 0x131}}},
        {"@font-face { unicode-range: U+0400-045F }", QList<Range>{{0x400, 0x45F}}},
        {"@font-face { unicode-range: nothing, here; }", std::nullopt},
        {"@font-face { unicode-range : U+0041; }", std::nullopt},
        {"@font-face { src: x }", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(GoogleFontCache::unicodeRanges(QString::fromUtf8(c.block)), c.ranges);
    }
}

// An overlap is enough to keep a face: U+0100-024F stays for English because the base ranges reach
// into it, as with U+0105. Only the face itself is cut out, so its comment and the line breaks
// around it remain in the expected text.
TEST(FontSubsets, KeepNeededFontFaces) {
    const QString cyrillic = QStringLiteral("@font-face {\n  unicode-range: U+0400-045F;\n}");
    const QString latinExt = QStringLiteral("@font-face {\n  unicode-range: U+0100-024F;\n}");
    const QString latin = QStringLiteral("@font-face {\n  unicode-range: U+0000-00FF;\n}");
    const QString noRange = QStringLiteral("@font-face {\n  src: url(x);\n}");
    const QString css = QStringLiteral("/* cyrillic */\n") + cyrillic + QStringLiteral("\n/* ext */\n") + latinExt +
                        QStringLiteral("\n") + latin + QStringLiteral("\n");
    const std::optional<QList<Range>> english = GoogleFontCache::baseRanges();
    const struct {
        const char* name;
        // With U+3000-3001 no face would be left, so the CSS comes back whole instead of empty. A
        // face that states no range is kept, as nothing shows that it is unneeded.
        QString css;
        std::optional<QList<Range>> needed;
        QString kept;
    } cases[] = {
        {"drops the unneeded block", css, english,
         QStringLiteral("/* cyrillic */\n\n/* ext */\n") + latinExt + QStringLiteral("\n") + latin + QStringLiteral("\n")},
        {"all would go: stays whole", css, QList<Range>{{0x3000, 0x3001}}, css},
        {"no ranges: unchanged", css, std::nullopt, css},
        {"block without ranges stays", cyrillic + noRange, english, noRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoogleFontCache::keepNeededFontFaces(c.css, c.needed), c.kept);
    }
}

// A name counts only in the folder ../Fonts/, spelled exactly so, and with its long lower-case
// form before .font. Anything else is passed over and gives an empty list, not an error. b begins
// with zeros and therefore sorts ahead of a.
TEST(FontSubsets, FontFileNames) {
    const QString a(64, QLatin1Char('a'));
    const QString b = QString(63, QLatin1Char('0')) + QLatin1Char('b');
    const struct {
        const char* name;
        QString css;
        QStringList names;
    } cases[] = {
        {"distinct and sorted", "url(../Fonts/" + b + ".font) url(../Fonts/" + a + ".font) url(../Fonts/" + b + ".font)",
         {b + ".font", a + ".font"}},
        {"upper-case digits", "url(../Fonts/" + a.toUpper() + ".font)", {}},
        {"lower-case folder", "url(../fonts/" + a + ".font)", {}},
        {"short name", "url(../Fonts/abc.font)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoogleFontCache::fontFileNames(c.css), c.names);
    }
}

// The limit lies between 12 and 13 bytes: a signature of 4 with 8 more is refused, with 9 more
// accepted. Signatures are compared with their case, so wof2 fails.
TEST(FontSubsets, IsFontFile) {
    const struct {
        // The signature that starts with a zero byte is given with its length of 4, as QByteArray
        // would otherwise stop at that zero and hold nothing.
        QByteArray bytes;
        bool font;
    } cases[] = {
        {QByteArray("wOF2") + QByteArray(8, 'x'), false},
        {QByteArray("wOF2") + QByteArray(9, 'x'), true},
        {QByteArray("wOFF") + QByteArray(9, 'x'), true},
        {QByteArray("OTTO") + QByteArray(9, 'x'), true},
        {QByteArray("ttcf") + QByteArray(9, 'x'), true},
        {QByteArray("\x00\x01\x00\x00", 4) + QByteArray(9, 'x'), true},
        {QByteArray("<htm") + QByteArray(9, 'x'), false},
        {QByteArray("wof2") + QByteArray(9, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(GoogleFontCache::isFontFile(c.bytes), c.font);
    }
}

// A cancelled request and a TLS failure do not count as connection errors, nor does a reply of not
// found. The negative codes do count.
TEST(FontSubsets, ConnectionErrors) {
    // The reply codes of QNetworkReply::NetworkError: connection refused 1, remote closed 2,
    // host not found 3, time-out 4, cancelled 5, TLS 6, temporary failure 7, session failed 8,
    // unknown network 99, not found 203.
    const struct {
        int code;
        bool connection;
    } cases[] = {
        {1, true}, {2, true}, {3, true}, {4, true}, {7, true}, {8, true}, {99, true},
        {5, false}, {6, false}, {203, false}, {-1, true}, {-2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Error error = GoogleFontCache::networkError(c.code);
        EXPECT_EQ(GoogleFontCache::isConnectionError(error), c.connection);
        EXPECT_FALSE(error.message.isEmpty());
    }
    EXPECT_FALSE(GoogleFontCache::isConnectionError(cancellationError()));
    // An error built by hand with the code timedOut is not one either, although reply code 4, a
    // time-out, is.
    EXPECT_FALSE(GoogleFontCache::isConnectionError(Error(QStringLiteral("timedOut"), QStringLiteral("x"))));
}

// A folder is left alone up to 120 files; above that only the newest 100 stay. With 125 files,
// numbered 0 to 124, those are 25 to 124, so 024.html, which is count - 101, is the newest one to
// go.
TEST(FontSubsets, PruneFolder) {
    for (const int count : {120, 121, 125}) {
        SCOPED_TRACE(count);
        QTemporaryDir dir;
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        for (int i = 0; i < count; ++i) {
            // The oldest file is a hidden one, so the test also shows that hidden files are
            // counted and removed.
            const QString name = i == 0 ? QStringLiteral(".hidden") : QStringLiteral("%1.html").arg(i, 3, 10, QLatin1Char('0'));
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The times lie one second apart, so the order by age is clear however fast the files
            // are made. The file has to be open for its time to be set.
            file.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime);
        }
        GoogleFontCache::pruneFolder(dir.path());
        // Hidden entries must be asked for here; without them a folder of 120 would seem to hold
        // 119.
        const QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(left.size(), count <= 120 ? count : 100);
        if (count > 120) {
            EXPECT_FALSE(left.contains(QStringLiteral(".hidden")));
            EXPECT_TRUE(left.contains(QStringLiteral("%1.html").arg(count - 1, 3, 10, QLatin1Char('0'))));
            EXPECT_FALSE(left.contains(QStringLiteral("%1.html").arg(count - 101, 3, 10, QLatin1Char('0'))));
        }
    }
}

}  // namespace font_subsets_test
