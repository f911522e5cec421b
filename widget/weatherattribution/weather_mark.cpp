/*
 * Holds the credit, starting from the built-in Open-Meteo values. load() raises the loaded flag
 * and awaits the fetch, then either lowers the flag on failure or hands the answer to apply(),
 * which sets and announces only the fields that differ.
 */
#include "widget/weatherattribution/weather_mark.h"

#include "platform/weather/open_meteo.h"
#include "platform/weather/weather_report.h"

#include <QPointer>

namespace {

// Only missing text gives none; malformed text still gives a QUrl, though an invalid one.
std::optional<QUrl> markAddress(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return QUrl(*text);
}

QCoro::Task<Result<WeatherReportAttribution>> applicationAttribution() {
    co_return applicationWeatherProvider()->attribution();
}

}  // namespace

WeatherMark::WeatherMark(AttributionFetch fetch, QObject* parent)
    : QObject(parent),
      fetch_(std::move(fetch)),
      legalURL_(openMeteoAttribution().legalPageURL),
      serviceName_(openMeteoAttribution().serviceName) {}

WeatherMark* WeatherMark::shared() {
    // Never deleted, so it cannot be torn down before its users at exit.
    static WeatherMark* const mark = new WeatherMark(&applicationAttribution);
    return mark;
}

QCoro::Task<void> WeatherMark::load() {
    if (loaded_) co_return;
    // Set before the wait, so that marks coming on screen meanwhile start no second fetch.
    setLoaded(true);
    const QPointer<WeatherMark> self(this);
    // The coroutine holds its own copy, because the mark and its fetch_ may be destroyed during
    // the wait. After it, members are touched only once `self` is known to be alive.
    const AttributionFetch fetch = fetch_;
    const Result<WeatherReportAttribution> attribution = co_await fetch();
    if (!self) co_return;
    if (!attribution) {
        self->setLoaded(false);
        co_return;
    }
    self->apply(*attribution);
}

void WeatherMark::setLoaded(bool loaded) {
    if (loaded_ == loaded) return;
    loaded_ = loaded;
    Q_EMIT loadedChanged();
}

void WeatherMark::apply(const WeatherReportAttribution& attribution) {
    // Each field is set before its signal, so handlers read the new value; fields further down may
    // still be old.
    if (const std::optional<QUrl> light = markAddress(attribution.combinedMarkLightURL); light != lightURL_) {
        lightURL_ = light;
        Q_EMIT lightURLChanged();
    }
    if (const std::optional<QUrl> dark = markAddress(attribution.combinedMarkDarkURL); dark != darkURL_) {
        darkURL_ = dark;
        Q_EMIT darkURLChanged();
    }
    if (const QUrl legal(attribution.legalPageURL); legal != legalURL_) {
        legalURL_ = legal;
        Q_EMIT legalURLChanged();
    }
    // An empty name is ignored, so the mark keeps the one it had.
    if (attribution.serviceName != serviceName_ && !attribution.serviceName.isEmpty()) {
        serviceName_ = attribution.serviceName;
        Q_EMIT serviceNameChanged();
    }
}
