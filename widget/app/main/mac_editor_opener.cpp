/*
 * Turns a change of a polled trigger into one opened editor window. The owner calls appeared once
 * the screen shows and update after later changes; both go through fire, which reads the target,
 * opens the window and then clears the source.
 */
#include "widget/app/main/mac_editor_opener.h"

#include "widget/app/windows/mac_app_state.h"
#include "widget/pages/widget_page.h"

MacEditorOpener::MacEditorOpener(Trigger trigger, Target target, std::function<void()> clear, OpenWindow openWindow)
    : trigger_(std::move(trigger)), target_(std::move(target)), clear_(std::move(clear)),
      openWindow_(std::move(openWindow)) {}

void MacEditorOpener::appeared() {
    if (shown_) return;
    shown_ = true;
    // Remembered before firing, so the change made by the clear is noticed. With trigger "p1",
    // fire opens and clears, update then sees an empty trigger, fires without a target and stops.
    seen_ = trigger_();
    fire();
    update();
}

void MacEditorOpener::update() {
    if (!shown_) return;
    // A clear changes the trigger again; that change runs the handler too, which then finds no
    // target.
    while (trigger_() != seen_) {
        seen_ = trigger_();
        fire();
    }
}

void MacEditorOpener::fire() {
    const std::optional<EditorWindowTarget> target = target_();
    if (!target) return;
    openWindow_(*target);
    clear_();
}

// The closures hold the page by reference, so it must outlive the opener. The id is the trigger,
// so other edits to the page do not fire.
MacEditorOpener MacEditorOpener::forPage(std::optional<WidgetPage>& page, OpenWindow openWindow) {
    return MacEditorOpener(
        [&page]() -> std::optional<QString> {
            if (!page) return std::nullopt;
            return page->id;
        },
        [&page]() -> std::optional<EditorWindowTarget> {
            if (!page) return std::nullopt;
            return EditorWindowTarget{page->id, std::nullopt};
        },
        [&page] { page.reset(); }, std::move(openWindow));
}

MacEditorOpener MacEditorOpener::forNewWidget(bool& designing, MacAppState& state, OpenWindow openWindow) {
    return MacEditorOpener(
        [&designing]() -> std::optional<QString> {
            if (!designing) return std::nullopt;
            return QStringLiteral("new");
        },
        [&designing, &state]() -> std::optional<EditorWindowTarget> {
            if (!designing) return std::nullopt;
            return state.newDraftTarget();
        },
        [&designing] { designing = false; }, std::move(openWindow));
}
