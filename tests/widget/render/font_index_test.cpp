/*
 * Takes GoogleFontCache::Index to JSON and back, and reads it from a container. decode() gives a
 * whole index or fails, encode() writes a fixed form without absent fields, and readIndex() turns
 * a missing or undecodable file into an empty index. A damaged index therefore reads like a fresh
 * cache instead of giving the caller an error.
 */
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"
#include "widget/render/fonts/google_font_cache.h"

#include <QDir>

namespace font_index_test {

TEST(FontIndex, Decoding) {
    // Optional keys may be null or missing, but a value of the wrong type, such as a number for
    // negotiation, fails the whole index instead of counting as absent. Unknown keys such as other
    // don't stop the decoding.
    const struct {
        const char* name;
        const char* json;
        bool reads;
    } cases[] = {
        {"full", R"({"entries":{"k":{"css":"c","files":["a"],"licenses":{"F":"L"},"negotiation":"n",
                      "sourceDigest":"d","sources":{"u":"a"}}},"kept":["k"],"other":1})", true},
        {"optional keys null", R"({"entries":{"k":{"css":"c","files":[],"licenses":{},"negotiation":null,
                      "sourceDigest":null,"sources":null}},"kept":null})", true},
        {"no entries", R"({"kept":[]})", false},
        {"entry without css", R"({"entries":{"k":{"files":[],"licenses":{}}}})", false},
        {"files not texts", R"({"entries":{"k":{"css":"","files":[1],"licenses":{}}}})", false},
        {"negotiation a number", R"({"entries":{"k":{"css":"","files":[],"licenses":{},"negotiation":1}}})", false},
        {"not JSON", "{", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoogleFontCache::Index::decode(QByteArray(c.json)).has_value(), c.reads);
    }
}

TEST(FontIndex, EncodingLeavesOutAbsentFieldsAndSortsKept) {
    GoogleFontCache::Index index;
    index.entries.insert(QStringLiteral("https://a/css2?family=X"),
                         GoogleFontCache::Entry{QStringLiteral("url(../Fonts/x.font)"), {QStringLiteral("x.font")}, {}, {}, {}, {}});
    const QByteArray bare = index.encode();
    EXPECT_FALSE(bare.contains("null"));
    EXPECT_FALSE(bare.contains("kept"));
    EXPECT_FALSE(bare.contains("negotiation"));
    // The encoder escapes each forward slash as \/, so the expected texts do too.
    EXPECT_TRUE(bare.contains(R"(https:\/\/a\/css2)")) << bare;
    EXPECT_TRUE(bare.contains(R"(..\/Fonts\/x.font)")) << bare;

    // The list b, a, b must come back as a, b: sorted and without the duplicate.
    index.kept = QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
    index.entries.first().negotiation = QStringLiteral("n");
    index.entries.first().sources = QMap<QString, QString>{{QStringLiteral("u"), QStringLiteral("x.font")}};
    const Result<GoogleFontCache::Index> back = GoogleFontCache::Index::decode(index.encode());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kept, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(back->entries, index.entries);
}

TEST(FontIndex, MissingOrBrokenReadsAsEmpty) {
    TemporaryContainer container;
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), GoogleFontCache::Index());
    // This is valid JSON but has no entries, so the kept list isn't rescued on its own.
    ASSERT_TRUE(writeFileAtomically(container.path(QStringLiteral("Fonts/index.json")), R"({"kept":["a"]})"));
    EXPECT_EQ(GoogleFontCache::readIndex(container.root()), GoogleFontCache::Index());
    ASSERT_TRUE(writeFileAtomically(container.path(QStringLiteral("Fonts/index.json")), R"({"entries":{}})"));
    const GoogleFontCache::Index read = GoogleFontCache::readIndex(container.root());
    EXPECT_TRUE(read.entries.isEmpty());
    // An absent kept list stays absent instead of becoming an empty one, which lets the index
    // encode back to the same bytes.
    EXPECT_FALSE(read.kept.has_value());
    EXPECT_EQ(read.encode(), QByteArray(R"({"entries":{}})"));
}

}  // namespace font_index_test
