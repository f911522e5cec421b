/*
 * Checks that a JSON value reads as an integer when it is a whole number in range, however it was
 * spelled, and otherwise gives an empty optional.
 */
#include "platform/foundation/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace json_values_test {

TEST(JsonValues, IntegersReadOnlyWhenWholeAndInRange) {
    const QJsonArray parsed = QJsonDocument::fromJson("[3, 3.0, 9007199254740993, 2.5, 1e300, -0]").array();
    EXPECT_EQ(jsonInteger(parsed[0]), 3);
    EXPECT_EQ(jsonInteger(parsed[1]), 3);
    // As a double this would round to 9007199254740992, so the 64-bit integer must be read without
    // a detour.
    EXPECT_EQ(jsonInteger(parsed[2]), 9007199254740993LL);  // kept exact, beyond 2^53
    EXPECT_FALSE(jsonInteger(parsed[3]).has_value());
    EXPECT_FALSE(jsonInteger(parsed[4]).has_value());
    EXPECT_EQ(jsonInteger(parsed[5]), 0);
    EXPECT_FALSE(jsonInteger(QJsonValue(std::nan(""))).has_value());
    EXPECT_FALSE(jsonInteger(QJsonValue(INFINITY)).has_value());
    EXPECT_FALSE(jsonInteger(QJsonValue(QStringLiteral("3"))).has_value());
    EXPECT_FALSE(jsonInteger(QJsonValue(true)).has_value());
}

}  // namespace json_values_test
