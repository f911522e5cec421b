// The source protocol's defaults and the shared value types.
#include "WidgetDataKit/widget_data_source.h"
#include "WidgetDataKit/widget_data_status.h"
#include "WidgetDataKit/with_timeout.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <QJsonObject>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;
#include <gtest/gtest.h>

namespace widget_data_source_test {

namespace {

// Runs a source that supplies little more than fixed answers, to see what the inherited defaults
// do, and then runs loads and actions under a time limit. ScriptedSource replaces only the load of
// MinimalSource, and limitedLoad drives it to a value, an error or a wait that ends by
// cancellation. runTask turns each coroutine into a plain result. A cancelled load can end after
// its caller has the outcome, so the tests keep the source alive and wait for its flag.
struct CountPayload {
    int count = 0;
    QJsonObject toJson() const { return {{QStringLiteral("count"), count}}; }
    friend bool operator==(const CountPayload&, const CountPayload&) = default;
};

// Provides only the required members; everything else comes from the defaults.
class MinimalSource : public WidgetDataSource<CountPayload> {
public:
    QString key() const override { return QStringLiteral("minimal"); }
    WidgetDataDescriptor descriptor() const override {
        return WidgetDataDescriptor(
            QStringLiteral("Minimal"), QStringLiteral("A count."),
            Schema::object(QStringLiteral("Minimal"),
                           {Schema::Field::required(QStringLiteral("count"), Schema::integer(),
                                                    QStringLiteral("The count."))}),
            {}, {}, {});
    }
    // The sample is 7 and the load gives 42, so a test can tell which of the two a default went
    // through.
    CountPayload sample(const WidgetDataContext&) const override { return {7}; }
    // Differs from the answer of requestAuthorization on purpose: loadAuthorization must give
    // denied, which shows that it reads the state and doesn't ask for access.
    QCoro::Task<WidgetDataAuthorization> authorization() const override {
        co_return WidgetDataAuthorization::denied;
    }
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override {
        co_return WidgetDataAuthorization::authorized;
    }

protected:
    QCoro::Task<Result<CountPayload>> loadPayload(WidgetDataContext, CancellationToken) const override {
        co_return CountPayload{42};
    }
};

TEST(WidgetDataSource, MinimalSourceBehavesWithAllDefaults) {
    const MinimalSource source;
    const WidgetDataContext context;
    EXPECT_EQ(source.configuredSample(context), CountPayload{7});
    EXPECT_EQ(runTask(source.loadAuthorization()), WidgetDataAuthorization::denied);
    EXPECT_FALSE(source.loadsParts());
    EXPECT_TRUE(source.partMaps().isEmpty());
    // This source has no parts, so asking for the part "series" still runs loadPayload and gives
    // the whole payload.
    const auto partial = runTask(source.load({QStringLiteral("series")}, context, {}));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(*partial, CountPayload{42});
    // The default merge takes the second payload whole, whatever parts are named: {1} and {2} give
    // 2.
    EXPECT_EQ(source.merging({1}, {2}, {QStringLiteral("series")}), CountPayload{2});
    EXPECT_EQ(source.comparable({5}), CountPayload{5});
    EXPECT_TRUE(source.moments({5}, context).isEmpty());
    EXPECT_TRUE(source.changeNotifications().isEmpty());

    const auto action = WidgetAction::parse(QStringLiteral("minimal.reset:all"));
    ASSERT_TRUE(action.has_value());
    const Result<void> performed = runTask(source.perform(*action, context, {}));
    ASSERT_FALSE(performed.has_value());
    EXPECT_EQ(performed.error().message, QStringLiteral("Unsupported action 'minimal.reset:all'"));
    // The kind is read back from the general error, so callers can branch on it without comparing
    // message texts.
    EXPECT_EQ(widgetDataErrorKind(performed.error()), WidgetDataError::Kind::unsupportedAction);
}

// A source whose load behaves as the test says: answers, fails, or waits until cancelled.
class ScriptedSource : public MinimalSource {
public:
    enum class Behaviour { answers, fails, neverAnswers };
    explicit ScriptedSource(Behaviour behaviour) : behaviour_(behaviour) {}
    // Mutable because the const loadPayload sets it. It stays false until a cancelled load has
    // actually been resumed.
    mutable bool loadSawCancellation = false;

protected:
    QCoro::Task<Result<CountPayload>> loadPayload(WidgetDataContext, CancellationToken token) const override {
        switch (behaviour_) {
        case Behaviour::answers: co_return CountPayload{1};
        case Behaviour::fails: co_return failure(WidgetDataError::notFound(QStringLiteral("the list")).error());
        case Behaviour::neverAnswers: break;
        }
        // A day is far beyond every limit used here, so in practice only the token ends this
        // sleep, and it then gives an error.
        const Result<void> slept = co_await ContinuousClock::sleep(24h, token);
        loadSawCancellation = !slept.has_value();
        // By now the time limit or the caller's cancellation has settled the outcome, so this 2
        // reaches nobody.
        co_return CountPayload{2};
    }

private:
    Behaviour behaviour_;
};

// The operation keeps a reference to the source, which must therefore outlive the load, including
// the part that runs after a timeout. The context is a local of this function and is captured by
// copy, because the returned task outlives the call.
QCoro::Task<Result<CountPayload>> limitedLoad(const ScriptedSource& source, ContinuousClock::Duration limit,
                                              CancellationToken caller = {}) {
    const WidgetDataContext context;
    return withTimeout(
        limit, [&source, context](CancellationToken token) { return source.load(context, token); }, caller);
}

TEST(WidgetDataSource, LoadsUnderATimeLimit) {
    const ScriptedSource answers(ScriptedSource::Behaviour::answers);
    EXPECT_EQ(runTask(limitedLoad(answers, 1h)), Result<CountPayload>(CountPayload{1}));

    const ScriptedSource fails(ScriptedSource::Behaviour::fails);
    const auto failed = runTask(limitedLoad(fails, 1h));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, QStringLiteral("Not found: the list"));

    const ScriptedSource silent(ScriptedSource::Behaviour::neverAnswers);
    const auto timedOut = runTask(limitedLoad(silent, 30ms));
    // The outcome is the time limit's error and not the 2 that the cancelled load returns later.
    ASSERT_FALSE(timedOut.has_value());
    EXPECT_EQ(widgetDataErrorKind(timedOut.error()), WidgetDataError::Kind::timedOut);
    // The caller is resumed before the clean-up reaches the cancelled load.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.loadSawCancellation; }, kEventWaitMs));

    // Actions run under a limit too; the default refuses them.
    const auto action = *WidgetAction::parse(QStringLiteral("minimal.refresh"));
    // Within an hour the default perform refuses at once, and its error comes through the time
    // limit unchanged.
    const Result<void> performed = runTask(withTimeout(
        1h, [&answers, action](CancellationToken token) { return answers.perform(action, {}, token); }));
    ASSERT_FALSE(performed.has_value());
    EXPECT_EQ(performed.error(), WidgetDataError::unsupportedAction(QStringLiteral("minimal.refresh")).error());

    const ScriptedSource cancelled(ScriptedSource::Behaviour::neverAnswers);
    const CancellationToken caller;
    // Fires while runTask waits, long before the limit of an hour. The lambda holds a copy of the
    // token, and cancelling the copy cancels the original too.
    QTimer::singleShot(10ms, [caller] { caller.cancel(); });
    const auto stopped = runTask(limitedLoad(cancelled, 1h, caller));
    ASSERT_FALSE(stopped.has_value());
    // A caller that cancels gets a cancellation and not a timeout, so the two can be told apart.
    EXPECT_TRUE(stopped.error().isCancellation());
    // The load got its token from withTimeout and not from the caller, so this shows that the
    // caller's cancellation is passed on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled.loadSawCancellation; }, kEventWaitMs));
}

}  // namespace

}  // namespace widget_data_source_test
