// Every tray kit test runs with animations off (springs land at once) and the toolkit's own
// colour dialog.
#include "widget/traykit/controls/color_panel.h"
#include "widget/traykit/style/spring_animation.h"

#include <gtest/gtest.h>

namespace traykit_environment {

class TrayKitEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        traykit::SpringAnimation::setAnimationsEnabled(false);
        traykit::ColorPanel::setNativeDialogAllowed(false);
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TrayKitEnvironment);

}  // namespace traykit_environment
