/*
 * Keeps one process-wide maker function, which can be replaced at run time and is called to build
 * the screens; an empty one yields null.
 */
#include "widget/shell/onboarding_view.h"

namespace {

OnboardingView::Make& onboardingMaker() {
    static OnboardingView::Make make;
    return make;
}

}  // namespace

void OnboardingView::setMaker(Make make) { onboardingMaker() = std::move(make); }

bool OnboardingView::isRegistered() { return bool(onboardingMaker()); }

QWidget* OnboardingView::make(EditorHost& app, OnFinish onFinish) {
    return onboardingMaker() ? onboardingMaker()(app, std::move(onFinish)) : nullptr;
}
