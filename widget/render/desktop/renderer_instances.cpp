// The four shared renderers: one per use, each made on its first use with its own profile and
// view, so that work on one never waits for another. They are deleted before the application
// object (when its event loop ends, or by the main that runs none): a web view that outlives it
// brings the engine down at exit.
#include "widget/render/bridge/html_widget_renderer.h"

#include <QCoreApplication>

#include <array>

namespace {

enum class RendererUse { desktop, previews, editor, library };

std::array<HTMLWidgetRenderer*, 4>& rendererInstances() {
    static std::array<HTMLWidgetRenderer*, 4> instances{};
    return instances;
}

HTMLWidgetRenderer& rendererInstance(RendererUse use) {
    Q_ASSERT(QCoreApplication::instance());
    HTMLWidgetRenderer*& instance = rendererInstances()[std::size_t(use)];
    if (!instance) {
        instance = new HTMLWidgetRenderer();
        // The application's event loop ends before the application object goes. A main that
        // runs no event loop calls releaseInstances itself: the post routines of the
        // application object run after its top-level windows are gone, too late for a view.
        static const QMetaObject::Connection quitting =
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             &HTMLWidgetRenderer::releaseInstances);
        Q_UNUSED(quitting);
    }
    return *instance;
}

}  // namespace

void HTMLWidgetRenderer::releaseInstances() {
    for (HTMLWidgetRenderer*& instance : rendererInstances()) {
        delete instance;
        instance = nullptr;
    }
}

HTMLWidgetRenderer& HTMLWidgetRenderer::desktop() { return rendererInstance(RendererUse::desktop); }
HTMLWidgetRenderer& HTMLWidgetRenderer::previews() { return rendererInstance(RendererUse::previews); }
HTMLWidgetRenderer& HTMLWidgetRenderer::editor() { return rendererInstance(RendererUse::editor); }
HTMLWidgetRenderer& HTMLWidgetRenderer::library() { return rendererInstance(RendererUse::library); }
