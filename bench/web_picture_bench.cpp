// Storing a large photo for the web picture store against decoding it whole: the store shrinks
// while it decodes, so it must take at most half the time.
#include "WidgetDataWeb/source/web_images.h"
#include "bench/ratio_reporter.h"

#include <QBuffer>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Compares storing a 4000 x 3000 JPEG at 500 pixels with decoding it at full size. Both benchmarks
// read the same in-memory bytes, which are encoded once on the first call and kept for the life of
// the process. main prints the ratio of the two times against a budget of one half.
const QByteArray& photo() {
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        // The rectangles add edges to the smooth gradient. They reach at most x = 3899 + 80 and y
        // = 2899 + 60, so none is cut off.
        for (int i = 0; i < 400; ++i) painter.fillRect((i * 97) % 3900, (i * 61) % 2900, 80, 60, QColor::fromHsv(i % 360, 200, 200));
        // Painting has to end before the image is handed to the JPEG writer.
        painter.end();
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return encoded;
    }();
    return bytes;
}

void BM_StoreAt500(benchmark::State& state) {
    QTemporaryDir folder;
    for (auto _ : state) {
        const std::optional<QString> stored =
            QCoro::waitFor(web::WebImages::storePicture(photo(), 500, folder.filePath("k-500")));
        if (!stored) state.SkipWithError("the picture is stored");
    }
}

void BM_DecodeWhole(benchmark::State& state) {
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(photo());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        const QImage image = reader.read();
        // A failed read gives a null image of width 0, so this check also catches decoding errors.
        if (image.width() != 4000) state.SkipWithError("the picture is read");
        benchmark::DoNotOptimize(image);
    }
}

BENCHMARK(BM_StoreAt500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The timed loops call photo() themselves, so it is made here to keep the encoding out of the
    // first iteration.
    photo();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_StoreAt500", "BM_DecodeWhole", "store 4000 x 3000 JPEG at 500 px / decode it whole", 0.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
