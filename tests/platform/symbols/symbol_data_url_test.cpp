// Page pictures: data URLs, their cache, the "#" layer suffix and concurrent callers.
#include "platform/symbols/symbol_data_url.h"

#include <QImage>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace symbol_data_url_test {

namespace {

const QString prefix = QStringLiteral("data:image/png;base64,");

// A missing URL or a wrong prefix gives a null image, so callers fail on its size and need no
// separate check.
QImage decoded(const std::optional<QString>& url) {
    if (!url || !url->startsWith(prefix))
        return {};
    return QImage::fromData(QByteArray::fromBase64(url->mid(prefix.size()).toLatin1()), "PNG");
}

}  // namespace

TEST(SymbolDataURL, DrawsSquarePicturesAtTwoPixelsAPoint) {
    struct Case {
        const char* name;
        double size;
        int pixels;
    };
    // Pixels are twice the points, so 48 gives 96. A layer is capped at 32 points, so "#2" at 48
    // gives 64, while "#1" at 20 stays below the cap and gives 40. A suffix that is not a layer
    // number is ignored and escapes the cap.
    const Case cases[] = {
        {"heart.fill", 48, 96},
        {"star.fill#2", 48, 64},  // a layer, at no more than 32 points
        {"star.fill#1", 20, 40},
        {"star.fill#7", 48, 96},  // not a layer number: the whole symbol
        {"star.fill#x", 48, 96},
        {"star.fill#", 48, 96},
        {"cloud.sun.xyz.fill", 10, 20},  // falls back to "cloud.sun.fill"
    };
    for (const Case& c : cases) {
        const auto url = renderSymbolDataURL(QString::fromUtf8(c.name), QStringLiteral("semibold"), c.size);
        ASSERT_TRUE(url) << c.name;
        const QImage image = decoded(url);
        EXPECT_EQ(image.size(), QSize(c.pixels, c.pixels)) << c.name;
        EXPECT_TRUE(image.hasAlphaChannel()) << c.name;
    }
}

TEST(SymbolDataURL, LayerPicturesDifferFromTheWholeSymbol) {
    const auto whole = renderSymbolDataURL(QStringLiteral("cloud.sun.fill"), QStringLiteral("bold"), 32);
    const auto first = renderSymbolDataURL(QStringLiteral("cloud.sun.fill#1"), QStringLiteral("bold"), 32);
    const auto second = renderSymbolDataURL(QStringLiteral("cloud.sun.fill#2"), QStringLiteral("bold"), 32);
    const auto third = renderSymbolDataURL(QStringLiteral("cloud.sun.fill#3"), QStringLiteral("bold"), 32);
    // All four must exist before they are dereferenced below, including the third layer, which
    // this symbol leaves empty.
    ASSERT_TRUE(whole && first && second && third);
    EXPECT_NE(*whole, *first);
    EXPECT_NE(*first, *second);
    const QImage empty = decoded(third);
    // An empty layer is a transparent picture of full size, not a missing one, so a page can still
    // stack all three. The middle pixel stands for the rest.
    EXPECT_EQ(empty.size(), QSize(64, 64));
    EXPECT_EQ(empty.pixelColor(32, 32).alpha(), 0);
}

TEST(SymbolDataURL, CachesOnlyPicturesUnderTheirOwnKeys) {
    // The cache is shared by the whole process and earlier tests may have filled it, so counts are
    // compared with this starting value. The keys used below must not be drawn by an earlier test,
    // or the added counts come out too low.
    const qsizetype before = symbolDataURLCacheCount();
    // An unknown name, an empty one or a suffix with no name before it gives no picture.
    for (const char* name : {"no.such.symbol", "", "#", "#2", "##"})
        EXPECT_FALSE(renderSymbolDataURL(QString::fromUtf8(name), QStringLiteral("regular"), 48)) << name;
    // Zero and NaN sizes are refused even for a known symbol, and none of these failures may leave
    // an entry in the cache.
    EXPECT_FALSE(renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("regular"), 0));
    EXPECT_FALSE(renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("regular"), qQNaN()));
    EXPECT_EQ(symbolDataURLCacheCount(), before);

    const auto regular = renderSymbolDataURL(QStringLiteral("heart.fill"), QStringLiteral("regular"), 48);
    const auto bold = renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("bold"), 48);
    const auto boldAgain = renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("bold"), 48);
    const auto regularOutline = renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("regular"), 48);
    ASSERT_TRUE(regular && bold && boldAgain && regularOutline);
    EXPECT_EQ(*bold, *boldAgain);
    EXPECT_NE(*bold, *regularOutline);
    // Four calls add three entries, because the second bold call repeats the key of the first.
    EXPECT_EQ(symbolDataURLCacheCount(), before + 3);

    // The size text and any suffix are part of the key.
    renderSymbolDataURL(QStringLiteral("heart"), QStringLiteral("bold"), 48.2);
    // "#9" is no layer number and draws the whole heart, yet it gets an entry separate from plain
    // "heart". With the 48.2 size that makes two more.
    renderSymbolDataURL(QStringLiteral("heart#9"), QStringLiteral("bold"), 48);
    EXPECT_EQ(symbolDataURLCacheCount(), before + 5);
}

TEST(SymbolDataURL, ThreadsHittingAndMissingTheCacheAtOnce) {
    const QStringList names = {"sun.max.fill", "moon.fill", "cloud.rain.fill", "wind", "tornado", "snowflake",
                               "no.such.thing", "sparkles#2"};
    const QStringList weights = {"thin", "regular", "bold"};
    // Eight rounds of eight names in three weights give 192 calls over only 24 distinct ones, so
    // threads meet both new and already cached pictures.
    QList<std::pair<QString, QString>> calls;
    for (int round = 0; round < 8; ++round)
        for (const QString& name : names)
            for (const QString& weight : weights)
                calls << std::pair{name, weight};

    // blockingMapped waits for all calls and keeps their order, so results[i] belongs to calls[i].
    const QList<std::optional<QString>> results =
        QtConcurrent::blockingMapped(calls, [](const std::pair<QString, QString>& call) {
            return renderSymbolDataURL(call.first, call.second, 44);
        });
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // Asked again from this thread once the others are done; each concurrent answer must equal
        // this one.
        const auto expected = renderSymbolDataURL(calls[i].first, calls[i].second, 44);
        EXPECT_EQ(results[i], expected) << calls[i].first << " " << calls[i].second;
        // Only the unknown name may come back empty, so two matching failures cannot pass for
        // success.
        EXPECT_EQ(results[i].has_value(), calls[i].first != "no.such.thing");
    }
}

}  // namespace symbol_data_url_test
