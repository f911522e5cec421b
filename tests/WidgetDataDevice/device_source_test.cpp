// The device source: descriptor, sample, comparable form, access, actions and loads.
#include "WidgetDataDevice/device_source.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataKit/schema.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

namespace device_source_test {

// Takes whole or fractional seconds, while the payload fields hold milliseconds, so expected
// values are a thousand times larger.
WidgetDataContext contextAt(double seconds) {
    return WidgetDataContext(Instant::fromSecondsSince1970(seconds),
                             WidgetCalendar(QCalendar(), QTimeZone("Europe/Berlin"), 2), QStringLiteral("en-US"));
}

// A reading that counts its calls and hands back a fixed payload stamped with the context.
DeviceSource::Read fixedRead(std::shared_ptr<int> calls, std::shared_ptr<const WidgetDataCache>* seenCache = nullptr) {
    // The parameters are taken by value, so they live in the coroutine's frame. The captures live
    // in the lambda object, which therefore has to outlast the task. `seenCache` is a bare pointer
    // to the caller's variable and must stay valid while reads can run.
    return [calls, seenCache](WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache) -> QCoro::Task<DeviceData> {
        ++*calls;
        if (seenCache) *seenCache = cache;
        DeviceData data;
        // Taken from the context so that two loads for the same instant give equal payloads.
        data.asOf = context.now.millisecondsSince1970();
        data.thermalState = QStringLiteral("nominal");
        data.timeZone = QStringLiteral("UTC");
        co_return data;
    };
}

// Access is granted in all three calls, as the source asks for none. The order of the notification
// names is part of the check, and `loadsParts` being false matters for the load test below.
TEST(DeviceSource, DescriptorAndNotifications) {
    const DeviceSource source(QStringLiteral("device"), nullptr, fixedRead(std::make_shared<int>()));
    const WidgetDataDescriptor descriptor = source.descriptor();
    EXPECT_EQ(descriptor.title, QStringLiteral("Device"));
    EXPECT_EQ(descriptor.schema, DeviceData::schema());
    EXPECT_FALSE(descriptor.options.has_value());
    EXPECT_TRUE(descriptor.actions.isEmpty());
    EXPECT_EQ(descriptor.requirements.size(), 1);
    EXPECT_EQ(descriptor.notes.size(), 6);
    EXPECT_TRUE(descriptor.notes.first().contains(QStringLiteral("(\"82 % \u00B7 10:40\")")));
    EXPECT_FALSE(descriptor.details.has_value());
    EXPECT_EQ(source.changeNotifications(), (QStringList{"NSProcessInfoPowerStateDidChangeNotification",
                                                         "NSProcessInfoThermalStateDidChangeNotification"}));
    EXPECT_EQ(runTask(source.authorization()), WidgetDataAuthorization::authorized);
    EXPECT_EQ(runTask(source.loadAuthorization()), WidgetDataAuthorization::authorized);
    EXPECT_EQ(runTask(source.requestAuthorization()), WidgetDataAuthorization::authorized);
    EXPECT_FALSE(source.loadsParts());
}

// Offsets count back from the context's time: the reading lies 4 minutes before it, the load's
// start 15 minutes before that, and the boot 77 hours before now. The storage figures agree with
// each other: 184.6 of 256 is 72.1 %, shown as 72.
TEST(DeviceSource, SampleIsLaidOutAroundNow) {
    const DeviceSource source(QStringLiteral("device"), nullptr, fixedRead(std::make_shared<int>()));
    const DeviceData sample = source.sample(contextAt(1'700'000'000));
    EXPECT_EQ(sample.asOf, 1'699'999'760'000.0);
    EXPECT_EQ(sample.cpu.usageSince, 1'699'998'860'000.0);
    EXPECT_EQ(sample.bootedAt, 1'699'722'800'000.0);
    EXPECT_EQ(sample.timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(sample.storage, (DeviceStorage{256.0, 71.4, 72}));
    EXPECT_EQ(sample.network->interfaces->first().addresses,
              (QStringList{"192.168.1.20", "fe80::1%en0"}));
    EXPECT_EQ(DeviceData::schema().validate(sample), QStringList());
    // With nothing configured, this form of the sample has to be the same payload.
    EXPECT_EQ(source.configuredSample(contextAt(1'700'000'000)), sample);
}

// The boot time is rounded to the nearest whole minute of 60,000 ms. 1,700,000,009,999 is
// 28,333,333.49998 minutes and goes down; one millisecond more makes it exactly .5 and goes up.
// The reading time becomes 0, so it has no part in the comparison.
TEST(DeviceSource, ComparableFormSteadiesAsOfAndBootedAt) {
    const DeviceSource source(QStringLiteral("device"), nullptr, fixedRead(std::make_shared<int>()));
    const struct {
        double bootedAt;
        double expected;
    } cases[] = {
        {1'700'000'009'999, 1'699'999'980'000},
        {1'699'999'980'000, 1'699'999'980'000},
        {1'700'000'010'000, 1'700'000'040'000},  // half a minute rounds away from zero
    };
    for (const auto& c : cases) {
        DeviceData data;
        data.asOf = 123;
        data.bootedAt = c.bootedAt;
        const DeviceData steady = source.comparable(data);
        EXPECT_EQ(steady.bootedAt, c.expected);
        EXPECT_EQ(steady.asOf, 0);
    }
    DeviceData a;
    a.asOf = 1;
    DeviceData b = a;
    b.asOf = 2;
    EXPECT_EQ(source.comparable(a), source.comparable(b));
    // Shows the limit of the steadying: a real value such as the load still makes two readings
    // differ.
    b.cpu.usage = 5;
    EXPECT_NE(source.comparable(a), source.comparable(b));
}

// The refusal comes back as a result and is not thrown. Its text joins the parts that are present:
// `device.refresh:now` for source, name and value, and plain `refresh` when the other two are
// absent, with no stray dot or colon.
TEST(DeviceSource, ActionsAreUnsupported) {
    // Goes through the type-erased wrapper, so this also checks that the wrapper passes the
    // source's error on unchanged.
    const AnyWidgetDataSource source = makeDataSource<DeviceSource>(QStringLiteral("device"), nullptr,
                                                                    fixedRead(std::make_shared<int>()));
    const struct {
        WidgetAction action;
        const char* text;
    } cases[] = {
        {WidgetAction{std::nullopt, QStringLiteral("refresh"), std::nullopt}, "refresh"},
        {WidgetAction{QStringLiteral("device"), QStringLiteral("refresh"), QStringLiteral("now")}, "device.refresh:now"},
    };
    for (const auto& c : cases) {
        const Result<void> done = runTask(source.perform(c.action, contextAt(1'700'000'000), {}));
        ASSERT_FALSE(done.has_value());
        EXPECT_EQ(done.error(), WidgetDataError::unsupportedAction(QString::fromLatin1(c.text)).error());
    }
}

// Both ways of loading run the same read and hand it the very cache the source was built with.
// Asking for `cpu` and an unknown part still yields the whole record.
TEST(DeviceSource, LoadsRunTheReadWithTheCache) {
    auto calls = std::make_shared<int>();
    std::shared_ptr<const WidgetDataCache> seen;
    const auto cache = std::make_shared<MemoryCache>();
    const DeviceSource source(QStringLiteral("device"), cache, fixedRead(calls, &seen));
    const Result<DeviceData> whole = runTask(source.load(contextAt(1'700'000'000), {}));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->asOf, 1'700'000'000'000.0);
    EXPECT_EQ(seen, cache);
    const Result<DeviceData> parts = runTask(source.load(QSet<QString>{"cpu", "other"}, contextAt(1'700'000'000), {}));
    EXPECT_EQ(parts, whole);
    // One read for each load: the second result was not taken from the first, even though they are
    // equal.
    EXPECT_EQ(*calls, 2);
    DeviceData older;
    // Merging takes the newly loaded record whole and keeps nothing of the older one.
    EXPECT_EQ(source.merging(older, *whole, {}), *whole);
}

}  // namespace device_source_test
