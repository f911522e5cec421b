/*
 * Keeps one registered maker for each view type and calls it whenever a widget is asked for, with
 * a new empty `QWidget` in place of a missing maker or a null result.
 */
#include "widget/app/windows/scene_views.h"

#include <QWidget>

namespace {

template <typename View>
typename View::Make& maker() {
    // Each instantiation has its own static, so the two registrations stay separate.
    static typename View::Make registered;
    return registered;
}

template <typename View>
QWidget* makeOrEmpty() {
    QWidget* made = maker<View>() ? maker<View>()() : nullptr;
    return made ? made : new QWidget;
}

}  // namespace

void ContentView::setMaker(Make make) { maker<ContentView>() = std::move(make); }
QWidget* ContentView::make() { return makeOrEmpty<ContentView>(); }

void MacSettingsView::setMaker(Make make) { maker<MacSettingsView>() = std::move(make); }
QWidget* MacSettingsView::make() { return makeOrEmpty<MacSettingsView>(); }
