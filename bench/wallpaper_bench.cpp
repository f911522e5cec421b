// The frosted copy of a 3024 × 1964 screenshot against a smooth QImage::scaled of the same
// screenshot to 1512 × 982, both on one thread (Qt's smooth scaling uses the global pool).
// Budget: the frost takes at most 10 × the scaling; the ratio is checked in the same run.
#include "widget/renderstore/frost.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QImage& screenshot() {
    static const QImage image = [] {
        QImage made(3024, 1964, QImage::Format_RGB32);
        QPainter painter(&made);
        QLinearGradient gradient(0, 0, made.width(), made.height());
        gradient.setColorAt(0, QColor::fromHsvF(0.58f, 0.45f, 0.85f));
        gradient.setColorAt(1, QColor::fromHsvF(0.08f, 0.5f, 0.9f));
        painter.fillRect(made.rect(), gradient);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 3));
        for (int y = 0; y < made.height(); y += 12) painter.drawLine(0, y, made.width(), y + 40);
        return made;
    }();
    return image;
}

void singleThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

void BM_SmoothScaled(benchmark::State& state) {
    singleThread();
    for (auto _ : state) {
        QImage scaled = screenshot().scaled(1512, 982, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(BM_SmoothScaled)->Unit(benchmark::kMillisecond);

void BM_FrostedImage(benchmark::State& state) {
    singleThread();
    for (auto _ : state) {
        QImage frosted = Frost::frostedImage(screenshot(), 2, 1);
        benchmark::DoNotOptimize(frosted.constBits());
    }
}
BENCHMARK(BM_FrostedImage)->Unit(benchmark::kMillisecond);

// Both measured here, best of five each; fails when the frost takes more than ten times as long.
void BM_FrostBudget(benchmark::State& state) {
    singleThread();
    const auto best = [](auto&& work) {
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            work();
            fastest = std::min(fastest, timer.nsecsElapsed());
        }
        return double(fastest);
    };
    double ratio = 0;
    for (auto _ : state) {
        const double scaling = best([] {
            benchmark::DoNotOptimize(screenshot().scaled(1512, 982, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).constBits());
        });
        const double frost = best([] { benchmark::DoNotOptimize(Frost::frostedImage(screenshot(), 2, 1).constBits()); });
        ratio = frost / scaling;
    }
    state.counters["frost_over_scaling"] = ratio;
    if (ratio > 10) state.SkipWithError("the frost takes more than 10 times a smooth scaling");
}
BENCHMARK(BM_FrostBudget)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
