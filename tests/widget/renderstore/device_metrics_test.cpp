/*
 * Checks which source a device measurement comes from: the primary screen, the values stored by an
 * earlier measurement, or built-in ones. The tests pretend a screen or take it away, then call
 * current(), which also stores what it measures. Both tests work on the shared defaults, so the
 * second clears the two keys before each case.
 */
#include "widget/renderstore/device_metrics.h"

#include "platform/appearance/system_appearance.h"
#include "platform/defaults/defaults_store.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/renderstore/metrics_test_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace device_metrics_test {

namespace {

class DeviceMetricsTest : public MetricsTest {
protected:
    DefaultsStore suite = DefaultsStore::shared();
};

}  // namespace

TEST_F(DeviceMetricsTest, MeasuresThePrimaryScreenAndStoresIt) {
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    const DeviceMetrics offscreen = DeviceMetrics::current();
    EXPECT_EQ(offscreen.size, QSizeF(800, 800));
    EXPECT_EQ(offscreen.scale, 1);
    EXPECT_EQ(offscreen.pixels, QSizeF(800, 800));
    EXPECT_EQ(offscreen.appearance, QStringLiteral("dark"));

    DeviceMetricsTesting::useScreen({402, 874}, 3);
    const DeviceMetrics phone = DeviceMetrics::current();
    // Pixels are points times scale: 402 × 3 = 1206 and 874 × 3 = 2622.
    EXPECT_EQ(phone.pixels, QSizeF(1206, 2622));
    EXPECT_EQ(suite.array(QStringLiteral("deviceMetrics")), (QJsonArray{402, 874, 3}));
    EXPECT_EQ(suite.array(QStringLiteral("devicePixels")), (QJsonArray{1206, 2622}));
    EXPECT_EQ(suite.string(QStringLiteral("deviceAppearance")), QStringLiteral("dark"));

    // Without a screen the last measurement comes back; the appearance is measured anew.
    SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
    // The stored appearance is still dark at this point, so a light result can only come from a
    // new measurement.
    DeviceMetricsTesting::useNoScreen();
    EXPECT_EQ(DeviceMetrics::current(), (DeviceMetrics{{402, 874}, 3, {1206, 2622}, QStringLiteral("light")}));
}

TEST_F(DeviceMetricsTest, WithoutScreenStoredValuesOrBuiltIns) {
    DeviceMetricsTesting::useNoScreen();
    const DeviceMetrics builtIn{{1512, 982}, 2, {3024, 1964}, QStringLiteral("light")};
    // Stored metrics count when they are exactly three numbers; otherwise the built-in set is used
    // whole and stored pixels are ignored, as with {1, 1}. Good metrics with absent or malformed
    // pixels get the product instead: 1440 × 2 = 2880 and 900 × 2 = 1800.
    const struct {
        QJsonValue metrics;
        QJsonValue pixels;
        DeviceMetrics expected;
    } cases[] = {
        {QJsonValue::Undefined, QJsonValue::Undefined, builtIn},
        {QJsonArray{1440, 900, 2}, QJsonValue::Undefined, {{1440, 900}, 2, {2880, 1800}, QStringLiteral("light")}},
        {QJsonArray{1440, 900}, QJsonArray{1, 1}, builtIn},
        {QJsonArray{1440, 900, 2, 1}, QJsonValue::Undefined, builtIn},
        {QJsonArray{1440, QStringLiteral("900"), 2}, QJsonValue::Undefined, builtIn},
        {QJsonArray{1440, 900, 2}, QJsonArray{1000, 700}, {{1440, 900}, 2, {1000, 700}, QStringLiteral("light")}},
        {QJsonArray{1440, 900, 2}, QJsonArray{1000}, {{1440, 900}, 2, {2880, 1800}, QStringLiteral("light")}},
    };
    for (const auto& c : cases) {
        // Undefined stands for an absent key, so both keys are removed first; a value left from
        // the case before would otherwise be read.
        suite.remove(QStringLiteral("deviceMetrics"));
        suite.remove(QStringLiteral("devicePixels"));
        if (!c.metrics.isUndefined()) suite.setValue(QStringLiteral("deviceMetrics"), c.metrics);
        if (!c.pixels.isUndefined()) suite.setValue(QStringLiteral("devicePixels"), c.pixels);
        EXPECT_EQ(DeviceMetrics::current(), c.expected);
    }
}

}  // namespace device_metrics_test
