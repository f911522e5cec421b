// The one interface every data source implements. A source is shared by every draw: the hub
// holds it by shared pointer and calls it from many tasks at once, so an implementation keeps
// what it shares (stores, caches, readers) behind references and is safe to call concurrently.
// Every asynchronous operation takes a CancellationToken and ends with the foundation's
// cancellation error when it fires.
#pragma once

#include "WidgetDataKit/widget_action.h"
#include "WidgetDataKit/widget_data_authorization.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataKit/widget_data_descriptor.h"
#include "WidgetDataKit/widget_data_error.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <concepts>

// A source's payload record: a value that encodes to a JSON object.
template <typename P>
concept WidgetDataPayload = std::copyable<P> && requires(const P& payload) {
    { payload.toJson() } -> std::convertible_to<QJsonObject>;
};

template <WidgetDataPayload P>
class WidgetDataSource {
public:
    using Payload = P;

    virtual ~WidgetDataSource() = default;

    // The name of the source's entry in the page data, such as "calendar".
    virtual QString key() const = 0;
    // Type-level: the same for every instance of one kind of source.
    virtual WidgetDataDescriptor descriptor() const = 0;
    // Type-level: made-up, representative values laid out around the context's clock.
    virtual Payload sample(const WidgetDataContext& context) const = 0;
    // The sample as this configured instance would show it.
    virtual Payload configuredSample(const WidgetDataContext& context) const {
        return sample(context);
    }

    // The current access state, without asking the user.
    virtual QCoro::Task<WidgetDataAuthorization> authorization() const = 0;
    // The access state that decides whether a load runs at all.
    virtual QCoro::Task<WidgetDataAuthorization> loadAuthorization() const {
        co_return co_await authorization();
    }
    // The access state after asking the platform and the user.
    virtual QCoro::Task<WidgetDataAuthorization> requestAuthorization() const = 0;

    // The whole current payload.
    QCoro::Task<Result<Payload>> load(WidgetDataContext context, CancellationToken token) const {
        return loadPayload(std::move(context), std::move(token));
    }
    // A payload holding at least the named parts.
    QCoro::Task<Result<Payload>> load(QSet<QString> parts, WidgetDataContext context,
                                      CancellationToken token) const {
        return loadPayloadParts(std::move(parts), std::move(context), std::move(token));
    }

    // Whether parts of the payload can be loaded separately.
    virtual bool loadsParts() const { return false; }
    // Type-level: top-level fields of the payload that are maps whose entries load one by one.
    virtual QSet<QString> partMaps() const { return {}; }
    // The new partial payload folded into the old one.
    virtual Payload merging(const Payload& old, const Payload& fresh,
                            const QSet<QString>& parts) const {
        Q_UNUSED(old);
        Q_UNUSED(parts);
        return fresh;
    }
    // The form change detection compares: what changes on every load without mattering to a
    // page is left out or made steady.
    virtual Payload comparable(const Payload& payload) const { return payload; }
    // Instants at which pages showing this payload must be drawn again.
    virtual QList<Instant> moments(const Payload& payload, const WidgetDataContext& context) const {
        Q_UNUSED(payload);
        Q_UNUSED(context);
        return {};
    }

    // Carries out a page action addressed to this source.
    virtual QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                              CancellationToken token) const {
        Q_UNUSED(context);
        Q_UNUSED(token);
        co_return failure(WidgetDataError::unsupportedAction(action.rawValue()).error());
    }

    // Notification-bus names after which this source's data may have changed.
    virtual QStringList changeNotifications() const { return {}; }

protected:
    // The two forms of load, one name each so that a source may override either alone.
    virtual QCoro::Task<Result<Payload>> loadPayload(WidgetDataContext context,
                                                     CancellationToken token) const = 0;
    // By default the parts are ignored and the whole payload is loaded.
    virtual QCoro::Task<Result<Payload>> loadPayloadParts(QSet<QString> parts,
                                                          WidgetDataContext context,
                                                          CancellationToken token) const {
        Q_UNUSED(parts);
        co_return co_await loadPayload(std::move(context), std::move(token));
    }
};
