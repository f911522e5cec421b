// A configured data source with its payload type erased, as the hub holds it, and the erased
// payload that travels in a source's result. Every operation keeps the source alive for as
// long as it runs, so a load outlives the hub value that started it.
#pragma once

#include "WidgetDataKit/widget_data_source.h"

#include <QJsonObject>
#include <memory>
#include <type_traits>
#include <typeinfo>

// One source's payload, whatever its type: encodable to a JSON object and, for the source that
// made it, readable back as its own type.
class AnyWidgetPayload {
public:
    // The first condition keeps this constructor from taking an AnyWidgetPayload and wrapping it a
    // second time; copies and moves go to the implicit constructors instead. The payload is moved
    // into a shared, constant holder.
    template <typename P>
        requires(!std::is_same_v<P, AnyWidgetPayload> &&
                 requires(const P& payload) { payload.toJson(); } && WidgetDataPayload<P>)
    explicit AnyWidgetPayload(P payload) : holder_(std::make_shared<const Typed<P>>(std::move(payload))) {}

    // The payload's own JSON object.
    QJsonObject toJson() const { return holder_->toJson(); }

    // The payload as P when it is one, otherwise none.
    template <typename P>
    const P* as() const {
        // The match is on the exact type, so a base class of the stored payload isn't found. This
        // check is what makes the static_cast below valid. The returned pointer lasts only as long
        // as some copy of this payload holds the value.
        if (holder_->type() != typeid(P)) return nullptr;
        return &static_cast<const Typed<P>&>(*holder_).value;
    }

private:
    // The part of a stored payload that can be used without knowing its type. type() is what lets
    // as() decide whether a cast back is allowed.
    struct Holder {
        virtual ~Holder() = default;
        virtual QJsonObject toJson() const = 0;
        virtual const std::type_info& type() const = 0;
    };
    template <typename P>
    struct Typed final : Holder {
        explicit Typed(P payload) : value(std::move(payload)) {}
        QJsonObject toJson() const override { return value.toJson(); }
        const std::type_info& type() const override { return typeid(P); }
        P value;
    };

    // Copies of a payload share this one value, which is cheap and sound because it is const. It
    // is null after a move, so a moved-from payload must not be read.
    std::shared_ptr<const Holder> holder_;
};

// Works like a plain value: callers see one class, while the calls go through Concept to a Model
// that knows the payload type. Payloads are wrapped on the way out and unwrapped with as() on the
// way in. Copies share the same model and so the same source.
class AnyWidgetDataSource {
public:
    // P is deduced only from a pointer to exactly const WidgetDataSource<P>. A pointer to a
    // concrete source class has to be converted first, as makeDataSource does.
    template <WidgetDataPayload P>
    AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<P>> source)  // NOLINT: implicit by design
        : model_(std::make_shared<const Model<P>>(std::move(source))) {}

    QString key() const { return model_->key(); }
    WidgetDataDescriptor descriptor() const { return model_->descriptor(); }
    AnyWidgetPayload configuredSample(const WidgetDataContext& context) const {
        return model_->configuredSample(context);
    }

    // These functions aren't coroutines themselves; they pass on the model's task. That task holds
    // the source rather than this object, so this object may be destroyed while the task is
    // pending.
    QCoro::Task<WidgetDataAuthorization> authorization() const { return model_->authorization(); }
    QCoro::Task<WidgetDataAuthorization> loadAuthorization() const { return model_->loadAuthorization(); }
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const {
        return model_->requestAuthorization();
    }

    QCoro::Task<Result<AnyWidgetPayload>> load(WidgetDataContext context, CancellationToken token) const {
        return model_->load(std::move(context), std::move(token));
    }
    // Loads only the named parts. It goes to a separately named virtual, loadParts, but yields the
    // same erased result as a full load.
    QCoro::Task<Result<AnyWidgetPayload>> load(QSet<QString> parts, WidgetDataContext context,
                                               CancellationToken token) const {
        return model_->loadParts(std::move(parts), std::move(context), std::move(token));
    }

    bool loadsParts() const { return model_->loadsParts(); }
    QSet<QString> partMaps() const { return model_->partMaps(); }
    // Whether the payload is of this source's payload type.
    bool holdsPayloadType(const AnyWidgetPayload& payload) const { return model_->holdsPayloadType(payload); }
    // The source's merge when the old payload is of its type; otherwise the fresh payload.
    AnyWidgetPayload merging(const AnyWidgetPayload& old, const AnyWidgetPayload& fresh,
                             const QSet<QString>& parts) const {
        return model_->merging(old, fresh, parts);
    }
    AnyWidgetPayload comparable(const AnyWidgetPayload& payload) const { return model_->comparable(payload); }
    QList<Instant> moments(const AnyWidgetPayload& payload, const WidgetDataContext& context) const {
        return model_->moments(payload, context);
    }

    QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                      CancellationToken token) const {
        return model_->perform(std::move(action), std::move(context), std::move(token));
    }
    QStringList changeNotifications() const { return model_->changeNotifications(); }

private:
    // The interface without a payload type. Whatever depends on the type is expressed with
    // AnyWidgetPayload, so an operation added to the outer class needs a virtual here and an
    // override in Model.
    struct Concept {
        virtual ~Concept() = default;
        virtual QString key() const = 0;
        virtual WidgetDataDescriptor descriptor() const = 0;
        virtual AnyWidgetPayload configuredSample(const WidgetDataContext& context) const = 0;
        virtual QCoro::Task<WidgetDataAuthorization> authorization() const = 0;
        virtual QCoro::Task<WidgetDataAuthorization> loadAuthorization() const = 0;
        virtual QCoro::Task<WidgetDataAuthorization> requestAuthorization() const = 0;
        virtual QCoro::Task<Result<AnyWidgetPayload>> load(WidgetDataContext context,
                                                           CancellationToken token) const = 0;
        virtual QCoro::Task<Result<AnyWidgetPayload>> loadParts(QSet<QString> parts,
                                                                WidgetDataContext context,
                                                                CancellationToken token) const = 0;
        virtual bool loadsParts() const = 0;
        virtual QSet<QString> partMaps() const = 0;
        virtual bool holdsPayloadType(const AnyWidgetPayload& payload) const = 0;
        virtual AnyWidgetPayload merging(const AnyWidgetPayload& old, const AnyWidgetPayload& fresh,
                                         const QSet<QString>& parts) const = 0;
        virtual AnyWidgetPayload comparable(const AnyWidgetPayload& payload) const = 0;
        virtual QList<Instant> moments(const AnyWidgetPayload& payload,
                                       const WidgetDataContext& context) const = 0;
        virtual QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                                  CancellationToken token) const = 0;
        virtual QStringList changeNotifications() const = 0;
    };

    // Binds the interface to one payload type. Operations that are given a payload first try to
    // read it as P and have a defined answer when it is something else, so a payload made by
    // another source is never cast wrongly.
    template <typename P>
    struct Model final : Concept {
        using Source = std::shared_ptr<const WidgetDataSource<P>>;
        explicit Model(Source source_) : source(std::move(source_)) {}

        QString key() const override { return source->key(); }
        WidgetDataDescriptor descriptor() const override { return source->descriptor(); }
        AnyWidgetPayload configuredSample(const WidgetDataContext& context) const override {
            return AnyWidgetPayload(source->configuredSample(context));
        }
        QCoro::Task<WidgetDataAuthorization> authorization() const override {
            // All three authorization calls share one coroutine and differ only in the member
            // pointer they pass. The source is copied into that coroutine.
            return authorizationOf(source, &WidgetDataSource<P>::authorization);
        }
        QCoro::Task<WidgetDataAuthorization> loadAuthorization() const override {
            return authorizationOf(source, &WidgetDataSource<P>::loadAuthorization);
        }
        QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override {
            return authorizationOf(source, &WidgetDataSource<P>::requestAuthorization);
        }
        QCoro::Task<Result<AnyWidgetPayload>> load(WidgetDataContext context,
                                                   CancellationToken token) const override {
            // The source makes its typed task here, and erased takes it over together with a copy
            // of the source pointer. The model itself is needed only until this call returns.
            return erased(source, source->load(std::move(context), std::move(token)));
        }
        QCoro::Task<Result<AnyWidgetPayload>> loadParts(QSet<QString> parts, WidgetDataContext context,
                                                        CancellationToken token) const override {
            return erased(source, source->load(std::move(parts), std::move(context), std::move(token)));
        }
        bool loadsParts() const override { return source->loadsParts(); }
        QSet<QString> partMaps() const override { return source->partMaps(); }
        bool holdsPayloadType(const AnyWidgetPayload& payload) const override {
            return payload.as<P>() != nullptr;
        }
        AnyWidgetPayload merging(const AnyWidgetPayload& old, const AnyWidgetPayload& fresh,
                                 const QSet<QString>& parts) const override {
            const P* oldPayload = old.as<P>();
            const P* freshPayload = fresh.as<P>();
            // A merge needs both sides as P. If either is of another type, the fresh payload
            // replaces the old one entirely.
            if (!oldPayload || !freshPayload) return fresh;
            return AnyWidgetPayload(source->merging(*oldPayload, *freshPayload, parts));
        }
        AnyWidgetPayload comparable(const AnyWidgetPayload& payload) const override {
            const P* typed = payload.as<P>();
            // A payload of another type comes back unchanged, so it can still be compared by its
            // own content.
            return typed ? AnyWidgetPayload(source->comparable(*typed)) : payload;
        }
        QList<Instant> moments(const AnyWidgetPayload& payload,
                               const WidgetDataContext& context) const override {
            const P* typed = payload.as<P>();
            // A payload of another type has no moments here, which gives an empty list rather than
            // an error.
            return typed ? source->moments(*typed, context) : QList<Instant>();
        }
        QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext context,
                                          CancellationToken token) const override {
            return keptAlive(source, source->perform(std::move(action), std::move(context), std::move(token)));
        }
        QStringList changeNotifications() const override { return source->changeNotifications(); }

        // The source is held in each coroutine's frame until its task ends.
        static QCoro::Task<WidgetDataAuthorization> authorizationOf(
            Source held, QCoro::Task<WidgetDataAuthorization> (WidgetDataSource<P>::*member)() const) {
            // The parameter is taken by value on purpose: a reference would not keep the source
            // alive across the suspension.
            co_return co_await ((*held).*member)();
        }
        static QCoro::Task<Result<AnyWidgetPayload>> erased(Source held, QCoro::Task<Result<P>> task) {
            Result<P> loaded = co_await std::move(task);
            // This only silences the unused-parameter warning. The parameter itself does the work,
            // as it lives in the coroutine frame while the source's task is awaited.
            Q_UNUSED(held);
            // The error is passed on as it is; only a successful payload is moved into the erased
            // wrapper.
            if (!loaded) co_return failure(loaded.error());
            co_return AnyWidgetPayload(std::move(*loaded));
        }
        // The counterpart of erased for a result without a payload: nothing to convert, only the
        // source to hold until the action is done.
        static QCoro::Task<Result<void>> keptAlive(Source held, QCoro::Task<Result<void>> task) {
            Result<void> done = co_await std::move(task);
            Q_UNUSED(held);
            co_return done;
        }

        // Shared with the coroutines started above, so the source can outlive this model.
        Source source;
    };

    // Constant and shared between copies, which is why every operation of this class is const.
    std::shared_ptr<const Concept> model_;
};

// A configured source of type S, made with the given arguments, ready for a hub.
template <typename S, typename... Arguments>
AnyWidgetDataSource makeDataSource(Arguments&&... arguments) {
    using P = typename S::Payload;
    // S has to name its Payload and derive from WidgetDataSource of that type. The conversion to
    // the base pointer is spelled out so that the constructor can deduce P.
    return AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<P>>(
        std::make_shared<const S>(std::forward<Arguments>(arguments)...)));
}
