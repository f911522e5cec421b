// Data sources for the hub, loading and catalog tests: each behaves as its options say (answers,
// refuses access, fails, hangs until cancelled, loads by parts) and counts its calls.
#pragma once

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/widget_data_error.h"
#include "platform/foundation/continuous_clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <chrono>
#include <memory>

// A payload that is any JSON object.
struct FakePayload {
    QJsonObject fields;
    QJsonObject toJson() const { return fields; }
};

struct FakeCounters {
    std::atomic<int> loads{0};
    std::atomic<int> partLoads{0};
    std::atomic<int> authorizations{0};
    std::atomic<int> accessRequests{0};
    std::atomic<int> performs{0};
    std::atomic<int> cancelledLoads{0};
    // Loads that have ended, whatever their outcome.
    std::atomic<int> endedLoads{0};
    std::atomic<int> merges{0};

    QSet<QString> lastParts() const {
        QMutexLocker locker(&mutex);
        return partsAsked.isEmpty() ? QSet<QString>() : partsAsked.last();
    }
    QList<QSet<QString>> allParts() const {
        QMutexLocker locker(&mutex);
        return partsAsked;
    }
    void recordParts(const QSet<QString>& parts) {
        QMutexLocker locker(&mutex);
        partsAsked.append(parts);
    }

private:
    mutable QMutex mutex;
    QList<QSet<QString>> partsAsked;
};

struct FakeOptions {
    enum class Load { answers, fails, hangs };

    QString key;
    WidgetDataAuthorization access = WidgetDataAuthorization::authorized;
    Load load = Load::answers;
    QJsonObject payload;
    // Keys the comparable form leaves out.
    QStringList unsteadyKeys;
    QList<Instant> moments;
    std::chrono::milliseconds delay{0};
    // Loads by parts: the payload's top-level fields are its parts, and these are maps whose
    // entries load one by one.
    bool loadsParts = false;
    QSet<QString> partMaps;
    QStringList notifications;
    QString title = QStringLiteral("Fake");
    QString summary = QStringLiteral("Made-up values.");
    QList<WidgetActionDescriptor> actions;
    QStringList requirements;
    QStringList notes;
    std::optional<QString> details;
    std::optional<Schema> options;
    QList<Schema::Field> fields;
    QString schemaName = QStringLiteral("Fake");
};

class FakeSource final : public WidgetDataSource<FakePayload> {
public:
    explicit FakeSource(FakeOptions options)
        : options_(std::move(options)), counters_(std::make_shared<FakeCounters>()) {}

    const std::shared_ptr<FakeCounters>& counters() const { return counters_; }

    QString key() const override { return options_.key; }
    WidgetDataDescriptor descriptor() const override {
        return WidgetDataDescriptor(options_.title, options_.summary,
                                    Schema::object(options_.schemaName, options_.fields), options_.options,
                                    options_.actions, options_.requirements, options_.notes, options_.details);
    }
    FakePayload sample(const WidgetDataContext&) const override { return {options_.payload}; }
    QCoro::Task<WidgetDataAuthorization> authorization() const override {
        ++counters_->authorizations;
        co_return options_.access;
    }
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override {
        ++counters_->accessRequests;
        co_return WidgetDataAuthorization::authorized;
    }
    bool loadsParts() const override { return options_.loadsParts; }
    QSet<QString> partMaps() const override { return options_.partMaps; }
    FakePayload merging(const FakePayload& old, const FakePayload& fresh, const QSet<QString>& parts) const override {
        ++counters_->merges;
        FakePayload merged = old;
        for (const QString& part : parts) {
            const QString map = part.section(QLatin1Char('.'), 0, 0);
            const QString entry = part.section(QLatin1Char('.'), 1);
            if (entry.isEmpty()) {
                merged.fields.insert(part, fresh.fields.value(part));
            } else {
                QJsonObject entries = merged.fields.value(map).toObject();
                entries.insert(entry, fresh.fields.value(map).toObject().value(entry));
                merged.fields.insert(map, entries);
            }
        }
        return merged;
    }
    FakePayload comparable(const FakePayload& payload) const override {
        FakePayload steady = payload;
        for (const QString& key : options_.unsteadyKeys) steady.fields.remove(key);
        return steady;
    }
    QList<Instant> moments(const FakePayload&, const WidgetDataContext&) const override { return options_.moments; }
    QStringList changeNotifications() const override { return options_.notifications; }
    QCoro::Task<Result<void>> perform(WidgetAction action, WidgetDataContext, CancellationToken) const override {
        ++counters_->performs;
        if (action.name == QStringLiteral("fail"))
            co_return failure(WidgetDataError::invalidArgument(action.rawValue()).error());
        co_return Result<void>();
    }

protected:
    QCoro::Task<Result<FakePayload>> loadPayload(WidgetDataContext, CancellationToken token) const override {
        ++counters_->loads;
        co_return co_await answer(options_.payload, token);
    }
    QCoro::Task<Result<FakePayload>> loadPayloadParts(QSet<QString> parts, WidgetDataContext context,
                                                      CancellationToken token) const override {
        if (!options_.loadsParts) co_return co_await loadPayload(std::move(context), std::move(token));
        ++counters_->partLoads;
        counters_->recordParts(parts);
        // Only the named parts; an entry of a part map brings that entry alone.
        QJsonObject fields;
        for (const QString& part : std::as_const(parts)) {
            const QString map = part.section(QLatin1Char('.'), 0, 0);
            const QString entry = part.section(QLatin1Char('.'), 1);
            if (entry.isEmpty()) {
                fields.insert(part, options_.payload.value(part));
            } else {
                QJsonObject entries = fields.value(map).toObject();
                entries.insert(entry, options_.payload.value(map).toObject().value(entry));
                fields.insert(map, entries);
            }
        }
        co_return co_await answer(fields, token);
    }

private:
    QCoro::Task<Result<FakePayload>> answer(QJsonObject fields, CancellationToken token) const {
        Result<FakePayload> answered = co_await answerAfterDelay(std::move(fields), std::move(token));
        ++counters_->endedLoads;
        co_return answered;
    }
    QCoro::Task<Result<FakePayload>> answerAfterDelay(QJsonObject fields, CancellationToken token) const {
        if (options_.delay.count() > 0 || options_.load == FakeOptions::Load::hangs) {
            const auto wait = options_.load == FakeOptions::Load::hangs ? std::chrono::milliseconds(std::chrono::hours(1))
                                                                       : options_.delay;
            const Result<void> slept = co_await ContinuousClock::sleep(wait, token);
            if (!slept) {
                ++counters_->cancelledLoads;
                co_return failure(slept.error());
            }
        }
        if (options_.load == FakeOptions::Load::fails)
            co_return failure(WidgetDataError::notFound(options_.key).error());
        co_return FakePayload{fields};
    }

    FakeOptions options_;
    std::shared_ptr<FakeCounters> counters_;
};

// A source for a hub, with its counters.
struct Fake {
    AnyWidgetDataSource source;
    std::shared_ptr<FakeCounters> counters;
};

inline Fake makeFake(FakeOptions options) {
    auto source = std::make_shared<const FakeSource>(std::move(options));
    auto counters = source->counters();
    return Fake{AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<FakePayload>>(source)), counters};
}
