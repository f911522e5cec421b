// Strict Base64: the standard alphabet, padded, nothing else.
#include "platform/foundation/base64.h"

#include <gtest/gtest.h>

#include <QString>

namespace base64_test {

TEST(Base64, StrictDecoding) {
    const struct {
        const char* text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"eyJhIjoxfQ==", QByteArray(R"({"a":1})")},
        {"WzFd", QByteArray("[1]")},
        {"", QByteArray()},
        {"eyJhIjoxfQ", std::nullopt},       // unpadded
        {"eyJhIjox\nfQ==", std::nullopt},   // line break
        {" WzFd", std::nullopt},            // blank
        {"Wz=d", std::nullopt},             // padding inside
        {"W===", std::nullopt},             // three padding characters
        {"-_8=", std::nullopt},             // URL-safe alphabet
        {"/+8=", QByteArray("\xFF\xEF", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strictBase64Decode(QString::fromLatin1(c.text)), c.bytes);
        EXPECT_EQ(isStrictBase64(QString::fromLatin1(c.text)), c.bytes.has_value());
    }
}

}  // namespace base64_test
