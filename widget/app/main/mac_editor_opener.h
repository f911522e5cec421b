// The opener of editor windows that a screen applies: when its trigger changes, and once when the
// screen is first shown, it asks for a target, opens an editor window for it and then clears
// what made the trigger fire. No target: nothing opens and nothing is cleared. The targets of a
// saved page and of a new widget, with their clears and triggers.
#pragma once

#include "widget/app/model/editor_window_target.h"

#include <QString>

#include <functional>
#include <optional>

class MacAppState;
struct WidgetPage;

class MacEditorOpener {
public:
    using Trigger = std::function<std::optional<QString>()>;
    using Target = std::function<std::optional<EditorWindowTarget>()>;
    using OpenWindow = std::function<void(const EditorWindowTarget& target)>;

    MacEditorOpener(Trigger trigger, Target target, std::function<void()> clear, OpenWindow openWindow);

    // The screen was first shown: the handler runs once, then follows the trigger.
    void appeared();
    // Runs the handler for every change of the trigger since it was last read.
    void update();

    // `pageEditorTarget`: the page's editor, none without a page; its clear empties the binding.
    static MacEditorOpener forPage(std::optional<WidgetPage>& page, OpenWindow openWindow);
    // `newWidgetEditorTarget`: while the flag is set, a fresh draft target from the window state;
    // its clear sets the flag back, and its trigger is "new" while the flag is set.
    static MacEditorOpener forNewWidget(bool& designing, MacAppState& state, OpenWindow openWindow);

private:
    void fire();

    Trigger trigger_;
    Target target_;
    std::function<void()> clear_;
    OpenWindow openWindow_;
    std::optional<QString> seen_;
    bool shown_ = false;
};
