// Whether the onboarding shows when a main window opens, from the application's own defaults and
// the launch arguments, and the keys it reads and writes.
#pragma once

inline constexpr char onboardingDoneKey[] = "onboardingDone";
inline constexpr char onboardingKey[] = "onboarding";

// A value stored under "onboarding" alone decides; otherwise an option that begins with "-" but
// neither with "-NS" nor with "-Apple" keeps it away; otherwise it shows until it was done.
bool shouldShowOnboarding();
