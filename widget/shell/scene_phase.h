// The phase of the application's scene as its windows see it: active, inactive (shown but not in
// front) or background (no window shown).
#pragma once

#include <cstdint>

enum class ScenePhase : std::uint8_t { active, inactive, background };
