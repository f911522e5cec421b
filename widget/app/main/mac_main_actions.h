// The closures through which the main window's controls start the main ways of making a widget.
// The main window's content makes the record once; the screens only call it. Copies share the
// same closures.
#pragma once

#include <QUrl>

#include <functional>
#include <optional>

struct WidgetPage;

struct MacMainActions {
    // A new, unsaved widget in an editor window.
    std::function<void()> newWidget;
    // The new-widget-with-AI sheet.
    std::function<void()> newWithAI;
    // The step-by-step flow.
    std::function<void()> zindle;
    // The import sheet for the file, or empty.
    std::function<void(const std::optional<QUrl>& file)> importJSON;
    // An editor window on the saved page.
    std::function<void(const WidgetPage& page)> edit;
};
