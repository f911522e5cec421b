// A test fixture for code that reads the device metrics: a temporary container, a light
// appearance, and the metrics and appearance seams put back after each test.
#pragma once

#include "platform/appearance/system_appearance.h"
#include "tests/support/temporary_container.h"
#include "widget/renderstore/device_metrics.h"

#include <gtest/gtest.h>

class MetricsTest : public ::testing::Test {
protected:
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("light")); }
    void TearDown() override {
        DeviceMetricsTesting::reset();
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }
    TemporaryContainer container;
};
