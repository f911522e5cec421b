// The one shared record of the weather service's credit: its mark images for light and dark
// appearances and its legal page, fetched from the weather provider once per run. Lives on the
// GUI thread; its fields change only there and each change is announced once.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct WeatherReportAttribution;

class WeatherMark final : public QObject {
    Q_OBJECT

public:
    // Asks the weather service for its credit.
    using AttributionFetch = std::function<QCoro::Task<Result<WeatherReportAttribution>>()>;

    // Starts fresh: no mark addresses, the build's legal page and service name.
    explicit WeatherMark(AttributionFetch fetch, QObject* parent = nullptr);

    // The application's mark, over the application's weather provider; made on first use and
    // kept for the rest of the run.
    static WeatherMark* shared();

    const std::optional<QUrl>& lightURL() const { return lightURL_; }
    const std::optional<QUrl>& darkURL() const { return darkURL_; }
    const QUrl& legalURL() const { return legalURL_; }
    // The service's name, which the text mark shows and every mark is named by.
    const QString& serviceName() const { return serviceName_; }
    // A fetch has started, or has finished with success.
    bool loaded() const { return loaded_; }

    // Fetches the credit unless a fetch has started or succeeded; a failure puts the mark back
    // to fresh, without a word, so that the next mark on screen asks again.
    QCoro::Task<void> load();

Q_SIGNALS:
    void lightURLChanged();
    void darkURLChanged();
    void legalURLChanged();
    void serviceNameChanged();
    void loadedChanged();

private:
    void setLoaded(bool loaded);
    void apply(const WeatherReportAttribution& attribution);

    AttributionFetch fetch_;
    std::optional<QUrl> lightURL_;
    std::optional<QUrl> darkURL_;
    QUrl legalURL_;
    QString serviceName_;
    bool loaded_ = false;
};
