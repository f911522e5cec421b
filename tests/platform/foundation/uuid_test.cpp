/*
 * Holds generated identifiers and the text validator against each other: a hundred fresh strings
 * must satisfy the validator, and a table of hand-written texts pins the shapes it accepts, lower
 * case included.
 */
#include "platform/foundation/uuid.h"

#include <gtest/gtest.h>

#include <QSet>

namespace uuid_test {

namespace {

TEST(Uuid, FreshStringsAreUpperCaseWithoutBraces) {
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = freshUUIDString();
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id, id.toUpper());
        EXPECT_FALSE(id.contains(u'{'));
        EXPECT_TRUE(isUUIDString(id));
        // Index 14 is the first digit of the third group, after 8 digits, a hyphen, 4 digits and
        // another hyphen.
        EXPECT_EQ(id.at(14), u'4');   // random version
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100);
}

struct UuidCase {
    const char* text;
    bool valid;
};

TEST(Uuid, IsUUIDString) {
    // The all-zero text passes although its version digit is 0. The text with a leading space has
    // the right length, 1 + 35 = 36, and must fail on its characters.
    const UuidCase cases[] = {
        {"3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F8", true},
        {"3f2a1b4c-5d6e-4f70-8192-a3b4c5d6e7f8", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"{3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F8}", false},
        {"3F2A1B4C5D6E4F708192A3B4C5D6E7F8", false},
        {"3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F", false},
        {"3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F80", false},
        {"3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7FG", false},
        {"3F2A1B4C5-D6E-4F70-8192-A3B4C5D6E7F8", false},
        {"3F2A1B4C-5D6E-4F70-8192_A3B4C5D6E7F8", false},
        {" 3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F", false},
        {"", false},
    };
    for (const UuidCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isUUIDString(QString::fromLatin1(c.text)), c.valid);
    }
}

}  // namespace

}  // namespace uuid_test
