// The "web" entry of the page data: each named request of a page fetched fresh through the web
// client, equal requests once, with the answer's shape, the last good answer from the data cache
// when a fetch fails, and the pictures the page draws from the picture store.
#pragma once

#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/source/web_payload.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "platform/foundation/continuous_clock.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace web {

class WebClient;
class WebImages;
struct Endpoint;

class WebSource final : public WidgetDataSource<WebData> {
public:
    using Duration = ContinuousClock::Duration;

    WebSource(QString key, QMap<QString, WebRequestQuery> requests, ServiceCatalog catalog,
              std::shared_ptr<WebClient> client, std::shared_ptr<const WidgetDataCache> cache, Duration timeout,
              std::shared_ptr<const WebImages> images);

    // The application's source: "web", no requests, the built-in catalog, the shared client, the
    // container's data cache (none without a container), the default time limit and the shared
    // picture store. Made on the GUI thread.
    static WebSource application();

    // The copy with other requests.
    WebSource withRequests(QMap<QString, WebRequestQuery> requests) const;

    // 5 s in the widget extension, else 10 s; this process is never the extension unless a test
    // says so.
    static Duration defaultTimeout(bool inExtension = false);
    // How long the pictures of one load may take, from its start.
    static constexpr Duration pictureWait = std::chrono::milliseconds(7500);

    const QMap<QString, WebRequestQuery>& requests() const { return requests_; }
    const ServiceCatalog& catalog() const { return catalog_; }
    Duration timeout() const { return timeout_; }

    // Every name's answer, equal requests fetched once, all under one picture deadline. Ends with
    // the cancellation error when the token fires; no request fails the load.
    QCoro::Task<Result<WebData>> load(WidgetDataContext context, CancellationToken token = {}) const;
    // One request's answer with its pictures, fetched until the deadline on the continuous clock.
    QCoro::Task<Result<WebAnswer>> answer(WebRequestQuery request, WidgetDataContext context, Duration deadline,
                                          CancellationToken token = {}) const;
    // One request's answer without pictures: fresh, else the stored one marked stale.
    QCoro::Task<Result<WebAnswer>> fetchAnswer(WebRequestQuery request, WidgetDataContext context,
                                               CancellationToken token = {}) const;

    static WebAnswerShape makeShape(const std::optional<JSONValue>& value, const Service& service,
                                    const Endpoint& endpoint);
    // The sentence of a failed fetch; time-outs name the service, never a host.
    static QString errorSentence(const Error& error, const Service& service);
    // "web-" and the base-36 FNV-1a hash of the identity's UTF-8 bytes.
    static QString cacheKey(const QString& identity);
    // Names in code-point order, each "name=" and the identity, then the picture needs' text form
    // whenever "images" is present; joined with ";".
    static QString requestsKey(const QMap<QString, WebRequestQuery>& requests);
    // The text form of a picture need and of a list of them: compact sorted-key JSON.
    static QString needText(const WebImageNeed& need);
    static QString needsText(const QList<WebImageNeed>& needs);

    // The made-up answer of one request; never stored.
    static WebAnswer sampleAnswer(const WebRequestQuery& request, const ServiceCatalog& catalog,
                                  const WidgetDataContext& context);
    WebData samples(const WidgetDataContext& context) const;
    static WebData staticSample(const WidgetDataContext& context);
    // The fixed sample's one request, "rates": USD to EUR, GBP and JPY.
    static WebRequestQuery staticSampleRequest();
    // The made-up answers with the pictures the requests' needs name.
    QCoro::Task<WebData> samplesWithPictures(WidgetDataContext context) const;

    static const WidgetDataDescriptor& reference();
    // The summary as this build's reachable services make it true.
    static QString referenceSummary(const QStringList& unreachableServices);

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override { return reference(); }
    WebData sample(const WidgetDataContext& context) const override { return staticSample(context); }
    WebData configuredSample(const WidgetDataContext& context) const override { return samples(context); }
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    WebData comparable(const WebData& payload) const override;
    QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                      CancellationToken token) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<WebData>> loadPayload(WidgetDataContext context, CancellationToken token) const override {
        return load(std::move(context), std::move(token));
    }

private:
    QCoro::Task<WebAnswer> picturesFor(WebAnswer answer, WebRequestQuery request, WidgetDataContext context,
                                       Duration deadline) const;

    QString key_;
    QMap<QString, WebRequestQuery> requests_;
    ServiceCatalog catalog_;
    std::shared_ptr<WebClient> client_;
    std::shared_ptr<const WidgetDataCache> cache_;
    Duration timeout_;
    std::shared_ptr<const WebImages> images_;
};

// Sets the "web" page options: a copy of the shared source with a page's coded requests, and the
// key of coded requests. Once per process.
void installWebSourceOptions();

// The JSON object of named coded requests read into requests (unreadable ones left out).
QMap<QString, WebRequestQuery> webRequestsFromJson(const QJsonObject& requests);

}  // namespace web
