/*
 * Keeps one maker for the whole process in a function-local static, created empty on first use;
 * installing replaces it, and asking for a title calls it.
 */
#include "widget/editor/preview/web_pick_title.h"

namespace editor {
namespace {

WebPickTitleMaker& installedMaker() {
    static WebPickTitleMaker maker;
    return maker;
}

}  // namespace

void installMakeTitle(WebPickTitleMaker maker) { installedMaker() = std::move(maker); }

std::optional<QString> makeTitle(const document::WebPick& pick, const VisualWidgetDocument& document) {
    const WebPickTitleMaker& maker = installedMaker();
    if (!maker)
        return std::nullopt;
    return maker(pick, document);
}

}  // namespace editor
