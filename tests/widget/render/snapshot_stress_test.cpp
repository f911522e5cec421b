// Pictures under load: one page drawn again and again in its light and dark looks while every
// core is kept busy, each picture checked to have its own look's colour (or none) in every pixel.
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace snapshot_stress_test {

const QByteArray kLooksPage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; }
</style></head><body><script>
window.renderWidget = function (W) {
  document.body.style.background = W.appearance === 'dark' ? '#1C1C1E' : '#F2F2F7';
};
</script></body></html>)HTML";

// Clear in its light look (see-through, nothing painted), opaque in its dark one.
const QByteArray kClearAndOpaquePage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; background: transparent; }
</style></head><body><script>
window.renderWidget = function (W) {
  const dark = W.appearance === 'dark';
  document.body.style.background = dark ? '#1C1C1E' : 'transparent';
  window.__veSeeThrough = dark ? undefined : { light: { color: '#DCE6F0' }, dark: { color: '#1C2A3A' } };
};
</script></body></html>)HTML";

// Threads that spin until it goes, one per core.
class BusyCores {
public:
    BusyCores() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned k = 0; k < cores; ++k)
            threads_.emplace_back([this] {
                unsigned long long turns = 0;
                while (!done_.load(std::memory_order_relaxed))
                    ++turns;
                spun_ += turns;
            });
    }
    ~BusyCores() {
        done_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<unsigned long long> spun_{0};
    std::vector<std::thread> threads_;
};

// How many pixels are not fully clear.
int pixelsNotClear(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    int other = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            other += qAlpha(line[x]) != 0;
    }
    return other;
}

// How many pixels differ from the colour.
int pixelsOtherThan(const QImage& picture, QRgb colour) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    int other = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            other += (line[x] | 0xFF000000u) != colour;
    }
    return other;
}

struct StressCounts {
    int wrong = 0;
    int failed = 0;
};

// Draws the loaded page in turns of two looks (light, dark), every other turn with the snapshot's
// first corner armed by the draw, and snapshots each draw while every core is busy. A picture
// that `right` refuses is saved under `wrongName` and the draw's number.
template <typename Right>
StressCounts drawLooksInTurn(HTMLWidgetRenderer& renderer, HTMLWidgetSize size, QSizeF points, int draws,
                             const QString& wrongName, Right right) {
    DeviceMetrics metrics;
    metrics.scale = 2;
    const BusyCores busy;
    StressCounts counts;
    for (int draw = 0; draw < draws; ++draw) {
        const bool dark = draw % 2 == 1;
        const bool armed = draw / 2 % 2 == 1;
        const auto context = HTMLWidgetRenderer::PageContext::forJob(
            Instant::now(), std::nullopt, dark ? QStringLiteral("dark") : QStringLiteral("light"), size,
            points.width(), points.height(), metrics, RenderReason::app, std::nullopt);
        const auto drawn = runTask(renderer.draw(
            context, QStringLiteral("{}"), QStringLiteral("{}"), false, {},
            armed ? std::optional(HTMLWidgetRenderer::SnapshotFrame{points.width(), points.height(), 2}) : std::nullopt));
        if (!drawn) {
            ++counts.failed;
            ADD_FAILURE() << "draw " << draw << ": " << drawn.error().message.toStdString();
            continue;
        }
        const Result<QImage> picture = runTask(renderer.snapshot(points.width(), points.height(), 2));
        if (!picture) {
            ++counts.failed;
            ADD_FAILURE() << "snapshot " << draw << ": " << picture.error().message.toStdString();
            continue;
        }
        if (!right(*picture, dark)) {
            ++counts.wrong;
            savePicture(*picture, wrongName.arg(draw));
        }
    }
    return counts;
}

class SnapshotStress : public ::testing::Test {
protected:
    // Loads the page into the renderer from a file of its own.
    bool load(const QByteArray& page) {
        return runTask(renderer.load(writeTestFile(folder.filePath(QStringLiteral("page.html")), page))).has_value();
    }

    TemporaryContainer container;
    QTemporaryDir folder;
    HTMLWidgetRenderer renderer;
};

TEST_F(SnapshotStress, EveryPictureHasItsOwnLooksColourWhileEveryCoreIsBusy) {
    ASSERT_TRUE(load(kLooksPage));
    // 200 draws whose snapshot places the strip itself and 200 that arm its first corner.
    const StressCounts counts = drawLooksInTurn(
        renderer, HTMLWidgetSize::medium, QSizeF(344, 164), 400, QStringLiteral("snapshot-stress-wrong-%1"),
        [](const QImage& picture, bool dark) { return pixelsOtherThan(picture, dark ? 0xFF1C1C1Eu : 0xFFF2F2F7u) == 0; });
    EXPECT_EQ(counts.wrong, 0);
    EXPECT_EQ(counts.failed, 0);
}

// A page that turns see-through and back between draws: a clear picture keeps nothing of the
// opaque one before it, nor of the frame stamp.
TEST_F(SnapshotStress, ClearAndOpaqueLooksInTurnKeepNothingOfEachOther) {
    ASSERT_TRUE(load(kClearAndOpaquePage));
    const StressCounts counts = drawLooksInTurn(
        renderer, HTMLWidgetSize::small, QSizeF(164, 164), 120, QStringLiteral("snapshot-stress-clear-wrong-%1"),
        [this](const QImage& picture, bool dark) {
            return renderer.clear() == !dark &&
                   (dark ? pixelsOtherThan(picture, 0xFF1C1C1Eu) : pixelsNotClear(picture)) == 0;
        });
    EXPECT_EQ(counts.wrong, 0);
    EXPECT_EQ(counts.failed, 0);
}

}  // namespace snapshot_stress_test
