// What every settings test runs in: a private session bus and temporary configuration, data and
// cache folders, so that the application's defaults and stores never touch the user's.
#pragma once

#include "tests/support/session_bus.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

class SettingsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        bus_ = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus_->isRunning());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, (folder_.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
    }
    void TearDown() override { bus_.reset(); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<PrivateSessionBus> bus_;
};
