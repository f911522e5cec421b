/*
 * Decides from stored defaults first and launch arguments second whether the onboarding appears.
 */
#include "widget/app/main/onboarding_gate.h"

#include "platform/defaults/defaults_store.h"

#include <QStringList>

bool shouldShowOnboarding() {
    const DefaultsStore defaults = DefaultsStore::application();
    // A stored value that doesn't read as a boolean counts as false.
    if (defaults.value(QLatin1String(onboardingKey))) return defaults.boolean(QLatin1String(onboardingKey)).value_or(false);
    const QStringList arguments = DefaultsStore::launchArguments();
    // Starts at 1 to skip the program's name; "-demo" or "--demo" would suppress the onboarding.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("-NS")) &&
            !argument.startsWith(QLatin1String("-Apple")))
            return false;
    }
    return !defaults.boolean(QLatin1String(onboardingDoneKey)).value_or(false);
}
