// Every canvas test runs with animations off, so springs land at once.
#include "widget/traykit/style/spring_animation.h"

#include <gtest/gtest.h>

namespace canvas_environment {

class CanvasEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { traykit::SpringAnimation::setAnimationsEnabled(false); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new CanvasEnvironment);

}  // namespace canvas_environment
