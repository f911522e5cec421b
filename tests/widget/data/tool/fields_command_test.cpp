// The `fields` command: the families' counts in catalog order, one field's page entry and needs.
#include "widget/data/tool/fields_command.h"

#include <gtest/gtest.h>

namespace fields_command_test {

struct Answer {
    int code;
    QString out;
    QString err;
};

// Both streams write straight into the two strings, so each call starts with empty output and
// hands back only what that one command wrote.
Answer run(const QStringList& arguments) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runFieldsCommand(arguments, outStream, errStream);
    return {code, out, err};
}

TEST(FieldsCommand, CountsEachFamilyInCatalogOrder) {
    // With no field named, the command prints one line per family, its name, a space and its
    // count. The whole text is compared, so adding or removing a field, or reordering the
    // families, means changing this expectation.
    const Answer counts = run({QStringLiteral("fields")});
    EXPECT_EQ(counts.code, 0);
    EXPECT_EQ(counts.out, QStringLiteral("dateTimeFields 13\nhealthMetricFields 196\nhealthProfileFields 7\n"
                                         "weatherNowFields 9\nweatherMeasurementFields 144\ncalendarFields 6\n"
                                         "deviceStatusFields 6\ndeviceFields 53\nlocationFields 28\nwebFields 1\n"
                                         "photoFields 13\n"));
}

TEST(FieldsCommand, OneFieldsEntryAndNeeds) {
    const Answer age = run({QStringLiteral("fields"), QStringLiteral("health.profile.age")});
    EXPECT_EQ(age.code, 0);
    const QStringList lines = age.out.split(QLatin1Char('\n'));
    // Two lines, each ended by a newline, split into three parts, the last one empty. The assert
    // also guards the `at(0)` and `at(1)` below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("entry {range:null,percent:false,text:(W,o)=>{const d = veOk(W, \"health\");")));
    EXPECT_EQ(lines.at(1), QStringLiteral(R"(needs {"healthProfile":true,"sources":["health"]})"));
    // At its first range (latest) the heart rate field needs its series.
    const Answer heart = run({QStringLiteral("fields"), QStringLiteral("health.heartRate")});
    EXPECT_TRUE(heart.out.contains(QStringLiteral(
        R"(needs {"series":{"ve_heartRate_latest":{"bucket":"all","days":1,"metric":"heartRate"}},"sources":["health"]})")));

    // Field paths are matched by case, so the capital H alone makes this one unknown. An unknown
    // field gives 1, while an argument too many gives 2.
    const Answer unknown = run({QStringLiteral("fields"), QStringLiteral("Health.profile.age")});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("Unknown data field: Health.profile.age\n"));
    EXPECT_EQ(run({QStringLiteral("fields"), QStringLiteral("a"), QStringLiteral("b")}).code, 2);
}

}  // namespace fields_command_test
