// Reading the version feed and comparing version texts.
#include "platform/updater/update_feed.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateFeed, ComparesVersionsPartByPart) {
    struct Case {
        const char* left;
        const char* right;
        std::partial_ordering expected;
    };
    // Parts compare as numbers, so 10 beats 9, and a part left off counts as zero. An empty part,
    // a sign or a letter makes the texts unordered, which is neither less, equal nor greater; a
    // caller must allow for that fourth answer.
    const Case cases[] = {
        {"1.2.0", "1.2", std::partial_ordering::equivalent},
        {"1.10.0", "1.9.9", std::partial_ordering::greater},
        {"0.1.0", "0.2", std::partial_ordering::less},
        {"2", "1.99.99", std::partial_ordering::greater},
        {"1.2.a", "1.2", std::partial_ordering::unordered},
        {"1..2", "1.2", std::partial_ordering::unordered},
        {"+1", "1", std::partial_ordering::unordered},
        {"", "1", std::partial_ordering::unordered},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.left), QString::fromLatin1(c.right)), c.expected)
            << c.left << " vs " << c.right;
}

TEST(UpdateFeed, ReadsOnlyAVersionWithAWebPage) {
    const Result<UpdateFeed> feed = readUpdateFeed(R"({"version":"1.4.2","page":"https://example.org/download/"})");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->version, QStringLiteral("1.4.2"));
    EXPECT_EQ(feed->page, QUrl(QStringLiteral("https://example.org/download/")));

    const char* refused[] = {
        "",
        "[]",
        R"({"version":"1.4.2"})",
        R"({"version":1.4,"page":"https://example.org/"})",
        R"({"version":"next","page":"https://example.org/"})",
        R"({"version":"1.4.2","page":"file:///etc/passwd"})",
        R"({"version":"1.4.2","page":"javascript:void"})",
        R"({"version":"1.4.2","page":"https://"})",
    };
    for (const char* body : refused) {
        const Result<UpdateFeed> read = readUpdateFeed(body);
        // The error is read on the next line, which is only valid when there is no value. The
        // cause doesn't show in the message: all bodies give the same sentence.
        ASSERT_FALSE(read) << body;
        EXPECT_EQ(read.error().message, QStringLiteral("The update information couldn't be read.")) << body;
    }
}

}  // namespace
