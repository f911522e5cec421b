/*
 * Measures the primary screen and remembers the result. current() starts from the built-in values
 * of DeviceMetrics, replaces them with the screen reading and stores that in the shared defaults;
 * with no screen it reads the stored numbers back instead. The test seam is process-wide state
 * that primaryScreen() consults first, so a test that sets it has to call reset() before the real
 * screen is seen again.
 */
#include "widget/renderstore/device_metrics.h"

#include "platform/appearance/system_appearance.h"
#include "platform/defaults/defaults_store.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

namespace {

struct ScreenReading {
    QSizeF size;
    double scale = 1;
};

enum class ScreenSeam { real, none, given };
ScreenSeam screenSeam = ScreenSeam::real;
ScreenReading givenScreen;

std::optional<ScreenReading> primaryScreen() {
    // The seam is settled before the application check, so a given screen works even where no GUI
    // application runs.
    switch (screenSeam) {
    case ScreenSeam::none:
        return std::nullopt;
    case ScreenSeam::given:
        return givenScreen;
    case ScreenSeam::real:
        break;
    }
    // A missing instance or a plain QCoreApplication makes the cast null and counts as no screen,
    // because screens exist only under a QGuiApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return ScreenReading{QSizeF(screen->size()), screen->devicePixelRatio()};
}

// An array of exactly `count` numbers, or none.
std::optional<QList<double>> numbers(const DefaultsStore& suite, const QString& key, qsizetype count) {
    const auto stored = suite.array(key);
    if (!stored || stored->size() != count) return std::nullopt;
    QList<double> values;
    for (const QJsonValue& value : *stored) {
        if (!value.isDouble()) return std::nullopt;
        values << value.toDouble();
    }
    return values;
}

}  // namespace

DeviceMetrics DeviceMetrics::current() {
    DeviceMetrics metrics;
    metrics.appearance = systemAppearance();
    const DefaultsStore suite = DefaultsStore::shared();
    if (const auto screen = primaryScreen()) {
        metrics.size = screen->size;
        metrics.scale = screen->scale;
        metrics.pixels = QSizeF(screen->size.width() * screen->scale, screen->size.height() * screen->scale);
        suite.setValue(QStringLiteral("deviceMetrics"),
                       QJsonArray{metrics.size.width(), metrics.size.height(), metrics.scale});
        suite.setValue(QStringLiteral("devicePixels"), QJsonArray{metrics.pixels.width(), metrics.pixels.height()});
        // The path without a screen does not read this back: the appearance comes from the system
        // in both cases.
        suite.setValue(QStringLiteral("deviceAppearance"), metrics.appearance);
        return metrics;
    }
    const auto stored = numbers(suite, QStringLiteral("deviceMetrics"), 3);
    if (!stored) return metrics;
    metrics.size = QSizeF(stored->at(0), stored->at(1));
    metrics.scale = stored->at(2);
    // Pixels are checked apart from the size, so a missing or malformed pair is rebuilt from size
    // and scale: 1512 × 982 at 2 gives 3024 × 1964.
    if (const auto pixels = numbers(suite, QStringLiteral("devicePixels"), 2))
        metrics.pixels = QSizeF(pixels->at(0), pixels->at(1));
    else
        metrics.pixels = QSizeF(metrics.size.width() * metrics.scale, metrics.size.height() * metrics.scale);
    return metrics;
}

namespace DeviceMetricsTesting {

void useNoScreen() { screenSeam = ScreenSeam::none; }

void useScreen(QSizeF size, double scale) {
    screenSeam = ScreenSeam::given;
    givenScreen = ScreenReading{size, scale};
}

void reset() { screenSeam = ScreenSeam::real; }

}  // namespace DeviceMetricsTesting
