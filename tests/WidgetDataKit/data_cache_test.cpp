/*
 * Checks how cache entries become bytes and come back, first on disk and then in memory. A key is
 * turned into a file name, an entry into a small JSON object with its storage time, an optional
 * tag and a value, and reading reverses both steps. Whatever can't be read back in the requested
 * type counts as a miss, and storing nothing removes the entry. The file tests work in temporary
 * directories, and the one for the app group also changes static container state that it has to
 * reset.
 */
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/memory_cache.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace data_cache_test {

namespace {

TEST(FileCacheTest, KeysMapToFileNames) {
    struct Case {
        QString key;
        QString fileName;
    };
    // Space, slash, colon and an emoji each become one underscore, while letters beyond ASCII,
    // dots and hyphens stay. Different keys can therefore share a file: "a b", "a/b" and "a:b" all
    // end in a_b.json. "../../etc" loses its slashes, so it names a single file and not a path.
    const Case cases[] = {
        {"a b", "a_b.json"},
        {"a/b", "a_b.json"},
        {"a:b", "a_b.json"},
        {"a.b", "a.b.json"},
        {"", ".json"},
        {"weather-52.520_13.405", "weather-52.520_13.405.json"},
        {QString::fromUtf8("photos-place-öst"), QString::fromUtf8("photos-place-öst.json")},
        {QString::fromUtf8("a🎉b"), "a_b.json"},
        {QString::fromUtf8("e\u0301x"), QString::fromUtf8("e\u0301x.json")},  // one character, kept
        {"../../etc", ".._.._etc.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileCache::fileName(c.key), c.fileName) << c.key.toStdString();
}

TEST(FileCacheTest, LongKeysKeepAPrefixAndAHash) {
    // Each ä takes two bytes in UTF-8, so this key has 13 + 600 = 613 bytes and has to be
    // shortened. The second key differs only in its last character, far behind the kept prefix, so
    // only a hash over the whole key can tell the two apart.
    const QString first = QStringLiteral("photos-place-") + QString(300, QChar(u'ä'));
    const QString second = QStringLiteral("photos-place-") + QString(299, QChar(u'ä')) + QStringLiteral("b");
    const QString name = FileCache::fileName(first);
    // The bound counts UTF-8 bytes and includes the five of ".json".
    EXPECT_LE(name.toUtf8().size(), 205);
    EXPECT_TRUE(name.startsWith(QStringLiteral("photos-place-ää")));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".json")));
    EXPECT_NE(name, FileCache::fileName(second));
    // The name must depend on the key alone, or a stored entry could not be found again.
    EXPECT_EQ(name, FileCache::fileName(first));

    QTemporaryDir dir;
    FileCache cache(dir.filePath(QStringLiteral("cache")));
    cache.setData(QByteArray("x"), first);
    EXPECT_EQ(cache.data(first), QByteArray("x"));
}

TEST(FileCacheTest, EntriesRoundTripInTheirJSONForm) {
    QTemporaryDir dir;
    // Neither folder exists yet. Reading then gives nothing, and the first write creates the path.
    const FileCache cache(dir.filePath(QStringLiteral("not/yet")));
    EXPECT_FALSE(cache.data(QStringLiteral("device-cpu")).has_value());

    // Half a second and a quarter are exact in binary, so the text and the values can be compared
    // for equality.
    const Instant stored = Instant::fromSecondsSince2001(800000000.5);
    cache.setEntry(std::optional(CacheEntry<double>{stored, std::nullopt, 0.25}), QStringLiteral("device-cpu"));
    const auto bytes = cache.data(QStringLiteral("device-cpu"));
    ASSERT_TRUE(bytes.has_value());
    // A missing tag is left out and not written as null.
    EXPECT_EQ(*bytes, QByteArray(R"({"storedAt":800000000.5,"value":0.25})"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("not/yet/device-cpu.json"))));

    const auto read = cache.entry<double>(QStringLiteral("device-cpu"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->storedAt, stored);
    EXPECT_FALSE(read->tag.has_value());
    EXPECT_EQ(read->value, 0.25);

    // A value of another shape reads as nothing and leaves the file.
    EXPECT_FALSE(cache.entry<QString>(QStringLiteral("device-cpu")).has_value());
    EXPECT_TRUE(cache.data(QStringLiteral("device-cpu")).has_value());

    cache.setEntry(std::optional(CacheEntry<QList<Instant>>{stored, QStringLiteral("52.520,13.405,C"), {stored}}),
                   QStringLiteral("weather-x"));
    const auto list = cache.entry<QList<Instant>>(QStringLiteral("weather-x"));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->tag, QStringLiteral("52.520,13.405,C"));
    EXPECT_EQ(list->value, QList<Instant>{stored});

    // An empty optional removes the entry. Removing a key that was never stored has to pass
    // quietly too.
    cache.setEntry(std::optional<CacheEntry<double>>{}, QStringLiteral("device-cpu"));
    EXPECT_FALSE(cache.entry<double>(QStringLiteral("device-cpu")).has_value());
    cache.setData(std::nullopt, QStringLiteral("never-stored"));
}

TEST(FileCacheTest, UnreadableEntriesAreMisses) {
    QTemporaryDir dir;
    const FileCache cache(dir.path());
    struct Case {
        const char* bytes;
        bool readable;
    };
    // Member order and unknown members don't matter. The time must be a number and the value must
    // be there; the tag may be absent or null, but a tag of another type spoils the entry.
    const Case cases[] = {
        {R"({"storedAt":1,"tag":null,"value":"x"})", true},
        {R"({"value":"x","storedAt":1,"other":[]})", true},
        {R"({"storedAt":"1","value":"x"})", false},
        {R"({"storedAt":1})", false},
        {R"({"storedAt":1,"tag":5,"value":"x"})", false},
        {R"(["storedAt",1])", false},
        {"not json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Every case writes to the same key, so a miss also shows that nothing of the case before
        // is left.
        cache.setData(QByteArray(c.bytes), QStringLiteral("k"));
        const auto entry = cache.entry<QString>(QStringLiteral("k"));
        EXPECT_EQ(entry.has_value(), c.readable) << c.bytes;
        if (entry) {
            EXPECT_FALSE(entry->tag.has_value());
        }
    }
    // A folder in the place of the file.
    QDir(dir.path()).mkpath(QStringLiteral("folder.json"));
    // The key "folder" maps to folder.json, which exists but can't be read as a file.
    EXPECT_FALSE(cache.data(QStringLiteral("folder")).has_value());
    EXPECT_FALSE(cache.entry<QString>(QStringLiteral("folder")).has_value());
}

TEST(FileCacheTest, AValueThatCannotBeWrittenRemovesTheOldEntry) {
    QTemporaryDir dir;
    const FileCache cache(dir.path());
    // A good entry comes first, so that its absence afterwards proves a removal and not just a
    // write that did nothing.
    cache.setEntry(std::optional(CacheEntry<double>{Instant{}, std::nullopt, 1.0}), QStringLiteral("k"));
    ASSERT_TRUE(cache.data(QStringLiteral("k")).has_value());
    // JSON has no form for NaN. Keeping the old entry would let a reader take 1.0 for the latest
    // value.
    cache.setEntry(std::optional(CacheEntry<double>{Instant{}, std::nullopt, std::numeric_limits<double>::quiet_NaN()}),
                   QStringLiteral("k"));
    EXPECT_FALSE(cache.data(QStringLiteral("k")).has_value());
    cache.setEntry(std::optional(CacheEntry<QJsonValue>{Instant{}, std::nullopt, QJsonValue(1.0)}), QStringLiteral("k"));
    // The number that can't be written sits inside an array here, so looking at the top value
    // alone would not find it.
    cache.setEntry(std::optional(CacheEntry<QJsonValue>{Instant{}, std::nullopt,
                                                        QJsonArray{1, std::numeric_limits<double>::infinity()}}),
                   QStringLiteral("k"));
    EXPECT_FALSE(cache.data(QStringLiteral("k")).has_value());
}

TEST(FileCacheTest, AppGroupCacheLivesInTheContainer) {
    {
        // The block ends the temporary container before the unavailable state is set below.
        TemporaryContainer container;
        const auto cache = FileCache::forAppGroup(QStringLiteral("group.com.pellavin.widget-ios"));
        ASSERT_TRUE(cache.has_value());
        EXPECT_EQ(QDir::cleanPath(cache->directory()),
                  QDir::cleanPath(container.path(QStringLiteral("WidgetDataCache"))));
        EXPECT_FALSE(FileCache::forAppGroup(QStringLiteral("group.other")).has_value());
    }
    SharedContainer::setUnavailableForTesting();
    EXPECT_FALSE(FileCache::forAppGroup(QStringLiteral("group.com.pellavin.widget-ios")).has_value());
    // The state is static and would otherwise reach later tests in the same process.
    SharedContainer::resetForTesting();
}

TEST(CacheEntryTest, AgeCountsFromStorage) {
    const Instant now = Instant::fromSecondsSince1970(1000);
    // Stored at 910 and read at 1000, the entry is 90 seconds old. The other is stored at 1030, so
    // its age is -30: it is not clamped to zero, and the entry counts as future-dated.
    const CacheEntry<int> past{now.addingSeconds(-90), std::nullopt, 0};
    const CacheEntry<int> future{now.addingSeconds(30), std::nullopt, 0};
    EXPECT_EQ(past.age(now), 90);
    EXPECT_FALSE(past.isFutureDated(now));
    EXPECT_EQ(future.age(now), -30);
    EXPECT_TRUE(future.isFutureDated(now));
}

TEST(MemoryCacheTest, KeepsBytesPerInstance) {
    MemoryCache first;
    MemoryCache second;
    first.setData(QByteArray("abc"), QStringLiteral("k"));
    EXPECT_EQ(first.data(QStringLiteral("k")), QByteArray("abc"));
    EXPECT_FALSE(second.data(QStringLiteral("k")).has_value());
    // Entries and raw bytes share one store, so this replaces "abc" under the same key, and
    // clearing the bytes below removes the entry.
    first.setEntry(std::optional(CacheEntry<QString>{Instant{}, QStringLiteral("t"), QStringLiteral("a/b")}),
                   QStringLiteral("k"));
    EXPECT_EQ(first.entry<QString>(QStringLiteral("k"))->value, QStringLiteral("a/b"));
    first.setData(std::nullopt, QStringLiteral("k"));
    EXPECT_FALSE(first.data(QStringLiteral("k")).has_value());
}

}  // namespace

}  // namespace data_cache_test
