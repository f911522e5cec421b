// The onboarding screens as the main window hosts them: the onboarding library registers its
// maker; until then there is no onboarding screen to show.
#pragma once

#include <functional>
#include <optional>

class EditorHost;
class QWidget;
struct WidgetPage;

struct OnboardingView {
    // `app`: the application model; `onFinish`: called once the user leaves the last scene, with
    // the page saved or none.
    using OnFinish = std::function<void(const std::optional<WidgetPage>& page)>;
    using Make = std::function<QWidget*(EditorHost& app, OnFinish onFinish)>;

    // Registers the maker; an empty one removes it.
    static void setMaker(Make make);
    static bool isRegistered();
    // The screens, or none while no maker is registered.
    static QWidget* make(EditorHost& app, OnFinish onFinish);
};
