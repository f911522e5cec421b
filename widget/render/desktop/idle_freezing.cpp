// An idle renderer costs nothing: while no turn, preview work, load, snapshot or script holds it
// awake, its view is hidden and its page frozen, with the loaded page and its records kept.
#include "widget/render/bridge/html_widget_renderer.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class AwakeToken {
public:
    explicit AwakeToken(std::function<void()> release) : release_(std::move(release)) {}
    ~AwakeToken() { release_(); }
    AwakeToken(const AwakeToken&) = delete;
    AwakeToken& operator=(const AwakeToken&) = delete;

private:
    std::function<void()> release_;
};

}  // namespace

HTMLWidgetRenderer::AwakeHold HTMLWidgetRenderer::keepAwake() {
    awake_ += 1;
    idleCheck_->stop();
    wake();
    const QPointer<HTMLWidgetRenderer> self(this);
    return std::make_shared<AwakeToken>([self] {
        if (self)
            self->releaseAwake();
    });
}

void HTMLWidgetRenderer::releaseAwake() {
    awake_ -= 1;
    // Work that follows at once (the next turn, the next preview) finds the page awake.
    if (awake_ == 0)
        idleCheck_->start();
}

void HTMLWidgetRenderer::wake() {
    if (!idle_)
        return;
    idle_ = false;
    webView_->show();
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void HTMLWidgetRenderer::sleepIfIdle() {
    if (awake_ > 0 || idle_)
        return;
    idle_ = true;
    // A visible page cannot be frozen.
    webView_->hide();
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}
