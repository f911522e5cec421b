/*
 * Pins down how chart settings are repaired on reading: limits for numbers, cleaning of lists,
 * maximum lengths and row ids. Most cases go through a read-then-write chain and compare the
 * written text. Lengths and ids are checked on the decoded chart instead, since fresh ids differ
 * from one read to the next and cannot be spelled out in expected text.
 */
#include "widget/document/coding/chart_coding.h"

#include "platform/foundation/uuid.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace chart_coding_test {

using namespace document;
using namespace coding_test;

namespace {
const RoundTrip kChart = through<ChartSpec>(decodeChartSpec, encodeChartSpec);
}  // namespace

TEST(ChartCoding, ClampsAndCleansOnReading) {
    // Each number is limited by itself: min 1e13 becomes 1e12 and max -1e13 becomes -1e12, with no
    // swap although min now exceeds max. Where position carries meaning, a bad entry leaves a gap:
    // colours [null, red, 5, {}] keep four places, and the own name 1 becomes "". Plain name lists
    // simply drop bad entries. An empty list stays, while "lists":"x" is left out.
    const ReadWriteCase cases[] = {
        {"empty settings", kChart, "{}", "{}"},
        {"unknown type, others kept", kChart, R"({"type":"area","curve":"step"})", R"({"curve":"step"})"},
        {"empty metric and range, empty style kept", kChart,
         R"({"metric":"","range":"","style":"","centerText":"","palette":""})",
         R"({"style":"","centerText":"","palette":""})"},
        {"low clamps", kChart,
         R"({"lineWidth":0.2,"barWidth":5,"barRadius":-3,"hole":-1,"decimals":-1,"goal":-5e13})",
         R"({"lineWidth":1,"barWidth":15,"barRadius":0,"hole":0,"decimals":0,"goal":-1e12})"},
        {"high clamps", kChart, R"({"lineWidth":20,"barWidth":500,"barRadius":120,"hole":95,"decimals":7,
             "goal":1e15,"min":1e13,"max":-1e13})",
         R"({"lineWidth":8,"barWidth":100,"barRadius":99,"hole":90,"decimals":3,"goal":1e12,"min":1e12,
             "max":-1e12})"},
        {"fractional decimals", kChart, R"({"decimals":1.5})", "{}"},
        {"name lists", kChart, R"({"calendars":["Work","",3,"Home"],"lists":"x","activities":[]})",
         R"({"calendars":["Work","Home"],"activities":[]})"},
        {"colours keep their places", kChart, R"({"colors":[null,{"color":"#FF0000"},5,{}]})",
         R"({"colors":[null,{"color":"#FF0000","angle":180},null,{"color":"#FFFFFF","angle":180}]})"},
        {"further measurements", kChart,
         R"({"also":[3,{"metric":"heartRate"},{"source":"hours","metric":"","axis":"right","color":"red"}]})",
         R"({"also":[{"source":"health","metric":"heartRate"},{"source":"hours","axis":"right"}]})"},
        {"bad web chart", kChart, R"({"web":{"value":"x"},"unit":true})", R"({"unit":true})"},
        {"own numbers", kChart,
         R"({"own":{"names":[1,"","B"],"rows":[{"id":"r1","label":"Mon","values":[1,"x",null]},7]}})",
         R"({"own":{"names":["","B"],"rows":[{"id":"r1","label":"Mon","values":[1,null,null]}]}})"},
        {"own without names", kChart, R"({"own":{}})", R"({"own":{"names":["Value"],"rows":[]}})"},
        {"not an object", kChart, "[]", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(ChartCoding, ListsAreCut) {
    QJsonArray also;
    // Nine usable entries for a list that holds seven; the metric is the index, so the last one
    // kept shows which end was cut.
    for (int i = 0; i < 9; ++i) also.append(QJsonObject{{"metric", QString::number(i)}});
    also.append(QJsonValue(3));
    QJsonArray names;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) names.append(QString::fromLatin1(name));
    QJsonArray rows;
    for (int i = 0; i < 30; ++i) rows.append(QJsonObject{{"id", QString::number(i)}});
    const Result<ChartSpec> chart =
        decodeChartSpec(QJsonObject{{"also", also}, {"own", QJsonObject{{"names", names}, {"rows", rows}}}});
    ASSERT_TRUE(chart.has_value());
    // Size first, as a fatal check, because last() on an empty list is invalid. Metric "6" in last
    // place means entries 0 to 6 stayed and the tail went.
    ASSERT_EQ(chart->also->size(), 7);
    EXPECT_EQ(chart->also->last().metric, QStringLiteral("6"));
    EXPECT_EQ(chart->own->names, (QStringList{"a", "b", "c", "d"}));
    // Of 30 rows the first 24 stay, so the last id is "23".
    ASSERT_EQ(chart->own->rows.size(), 24);
    EXPECT_EQ(chart->own->rows.last().id, QStringLiteral("23"));
}

// Rows are removed by id, so every row of a table must have its own.
TEST(ChartCoding, RowsWithoutADistinctIdGetFreshOnes) {
    // Row 0 keeps "r"; row 1 repeats it, row 2 has an empty id and row 3 has none, so those three
    // need new ids. Row 4 is distinct and keeps "r2".
    const QJsonValue own = json(R"({"rows":[{"id":"r"},{"id":"r"},{"id":""},{"label":"x"},{"id":"r2"}]})");
    const Result<ChartOwn> first = decodeChartOwn(own);
    const Result<ChartOwn> second = decodeChartOwn(own);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->rows.size(), 5);
    EXPECT_EQ(first->rows[0].id, QStringLiteral("r"));
    EXPECT_EQ(first->rows[4].id, QStringLiteral("r2"));
    for (int i : {1, 2, 3}) EXPECT_TRUE(isUUIDString(first->rows[i].id)) << i;
    // Reading the same input twice gives different ids, so a new id is not derived from the row's
    // content or position.
    EXPECT_NE(first->rows[3].id, second->rows[3].id);
    QSet<QString> ids;
    for (const ChartRow& row : first->rows) ids.insert(row.id);
    // A set drops repeats, so five entries for five rows proves that no two share an id.
    EXPECT_EQ(ids.size(), 5);
}

}  // namespace chart_coding_test
