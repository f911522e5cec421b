// A waiting step of a draw that an arriving tap cuts short: the step and the tap race to resume
// the one waiting caller, and the first to arrive decides.
#pragma once

#include "widget/render/bridge/html_widget_renderer.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

template <typename T>
class HTMLWidgetRenderer::Race {
public:
    // Resumes the waiting caller with the outcome when nobody has yet; later outcomes are dropped.
    void resume(HTMLWidgetRenderer* renderer, std::optional<T> outcome) {
        if (!continuation)
            return;
        result = std::move(outcome);
        renderer->resumeLater(std::exchange(continuation, {}));
    }

    std::coroutine_handle<> continuation;
    std::optional<T> result;
};

template <typename T>
QCoro::Task<std::optional<T>> HTMLWidgetRenderer::unlessTapped(std::optional<RenderJob> job,
                                                               std::function<QCoro::Task<T>()> work) {
    if (tapWaiting(job))
        co_return std::nullopt;
    lastWatcher_ += 1;
    const int number = lastWatcher_;
    auto race = std::make_shared<Race<T>>();

    struct Wait {
        HTMLWidgetRenderer* renderer;
        int number;
        std::optional<RenderJob> job;
        std::function<QCoro::Task<T>()> work;
        std::shared_ptr<Race<T>> race;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> continuation) {
            race->continuation = continuation;
            const QPointer<HTMLWidgetRenderer> weak(renderer);
            renderer->tapWatchers_.insert(number, TapWatcher{job, [weak, number = number, race = race] {
                                                                if (!weak)
                                                                    return;
                                                                weak->removeTapWatcher(number);
                                                                race->resume(weak, std::nullopt);
                                                            }});
            // The step starts on a later turn of the event loop, as a task of its own.
            QMetaObject::invokeMethod(
                renderer, [weak, number = number, work = work, race = race] { runStep(weak, number, work, race); },
                Qt::QueuedConnection);
        }
        std::optional<T> await_resume() { return std::move(race->result); }

        static QCoro::Task<void> runStep(QPointer<HTMLWidgetRenderer> renderer, int number,
                                         std::function<QCoro::Task<T>()> work, std::shared_ptr<Race<T>> race) {
            QCoro::Task<T> step = work();
            T value = co_await step;
            if (!renderer)
                co_return;
            renderer->removeTapWatcher(number);
            race->resume(renderer, std::move(value));
        }
    };
    // A named awaiter: g++ 12 can destroy a temporary inside co_await twice.
    Wait wait{this, number, std::move(job), std::move(work), race};
    std::optional<T> outcome = co_await wait;
    co_return outcome;
}
