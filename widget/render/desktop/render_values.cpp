/*
 * Makes the error that ends a render in favour of a tap, recognized later by code alone, whatever
 * its message.
 */
#include "widget/render/bridge/html_widget_renderer.h"

Error HTMLWidgetRenderer::SteppedAside::error() {
    return Error(QLatin1String(code), QStringLiteral("The render gave way to a tap."));
}

bool HTMLWidgetRenderer::SteppedAside::matches(const Error& error) { return error.code == QLatin1String(code); }
