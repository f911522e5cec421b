// The editor's live page: one page, "Drafts/visual-editor-live.html" in the shared container,
// kept loaded in the editor renderer and brought up to date through the page runtime's
// `__veSetFontConfiguration` and `__veUpdate`; written and loaded again only when the caller's
// key or the widget's point size changes.
#pragma once

#include "widget/render/bridge/draw_records.h"

#include <QString>

#include <functional>
#include <optional>

struct HTMLWidgetRenderer::EditorInputs {
    // Builds the live page's HTML; called only when the page must be written.
    std::function<QString()> pageMaker;
    // What an update cannot change; another key reloads the page.
    QString key;
    // Base64 of the document's UTF-8 JSON.
    QString doc;
    // JSON text of an object of symbol pictures.
    QString symbols;
    // JSON text of the document's font configuration; worked out from `doc` when absent.
    std::optional<QString> fontConfig;
    // "light" or "dark".
    QString appearance;
    // JSON text of `W.data`.
    QString data;
    // The smallest scale the picture should have.
    double scale = 1;
    HTMLWidgetSize size = HTMLWidgetSize::small;
    // Take the picture at the device's scale, ignoring `scale`.
    bool deviceScaleOnly = false;
};

namespace EditorLivePage {
inline constexpr char folder[] = "Drafts";
inline constexpr char fileName[] = "visual-editor-live.html";
inline constexpr char setFonts[] =
    "if (window.__veSetFontConfiguration) window.__veSetFontConfiguration(JSON.parse(fontConfig)); ";
inline constexpr char update[] = "if (window.__veUpdate) window.__veUpdate(doc, symbols); ";

}  // namespace EditorLivePage
