// The source protocol's defaults and the shared value types.
#include "WidgetDataKit/widget_data_source.h"
#include "WidgetDataKit/widget_data_status.h"
#include "tests/support/run_task.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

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
    CountPayload sample(const WidgetDataContext&) const override { return {7}; }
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
    const auto partial = runTask(source.load({QStringLiteral("series")}, context, {}));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(*partial, CountPayload{42});
    EXPECT_EQ(source.merging({1}, {2}, {QStringLiteral("series")}), CountPayload{2});
    EXPECT_EQ(source.comparable({5}), CountPayload{5});
    EXPECT_TRUE(source.moments({5}, context).isEmpty());
    EXPECT_TRUE(source.changeNotifications().isEmpty());

    const auto action = WidgetAction::parse(QStringLiteral("minimal.reset:all"));
    ASSERT_TRUE(action.has_value());
    const Result<void> performed = runTask(source.perform(*action, context, {}));
    ASSERT_FALSE(performed.has_value());
    EXPECT_EQ(performed.error().message, QStringLiteral("Unsupported action 'minimal.reset:all'"));
    EXPECT_EQ(widgetDataErrorKind(performed.error()), WidgetDataError::Kind::unsupportedAction);
}

}  // namespace
