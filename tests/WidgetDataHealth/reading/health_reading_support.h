// A real health store in a temporary folder for the reading tests, with a draw context in a
// fixed zone, the catalog's metrics and their store types, and the query counts.
#pragma once

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/reading/health_series_reading.h"
#include "WidgetDataHealth/reading/health_store_reading.h"
#include "tests/WidgetDataHealth/time/health_time_support.h"
#include "tests/platform/healthstore/health_store_fixture.h"

#include "platform/foundation/shared_container.h"
#include "platform/healthstore/model/batch.h"

#include <QString>
#include <memory>

namespace health_reading {

using healthstore::distanceType;
using healthstore::heartRateType;
using healthstore::sleepType;
using healthstore::stepType;

// Base of the reading tests. Tests may replace calendar_ between reads, as each context is built
// from its current value.
class HealthReadingTest : public healthstore::HealthStoreTest {
protected:
    void SetUp() override { store_ = openStore(); }

    WidgetDataContext contextAt(Instant now, const QString& locale = QStringLiteral("en-GB")) const {
        return WidgetDataContext(now, calendar_, locale);
    }
    Instant local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) const {
        return health_time::local(calendar_, y, mo, d, h, mi, s);
    }
    // The key has to name a metric of the catalog, since the result is dereferenced without a
    // check.
    static HealthMetric metric(const char* key) { return *HealthMetric::named(QString::fromLatin1(key)); }
    static healthstore::ObjectType typeOf(const HealthMetric& metric) { return *healthread::objectType(metric); }

    // The scope borrows the store and the cache as plain pointers, so it must not outlive the test
    // that made it.
    healthread::SeriesReadScope scopeAt(Instant now, const WidgetDataCache* cache = nullptr,
                                        std::shared_ptr<HealthReadTimes> times = nullptr,
                                        const QString& name = QString()) const {
        return {store_.get(), contextAt(now), cache, std::move(times), name, {}};
    }

    // Counts from the store's opening and gives 0 for a kind that was not asked yet. Tests compare
    // two calls to see what one read cost.
    int queries(const char* kind) const {
        return store_->answeredQueriesForTesting().value(QString::fromLatin1(kind));
    }

    // Seeds under the same default name as seedWeek. Tests that want samples beside the week
    // fixture call seed with a name of their own.
    void seedSamples(QList<healthstore::QuantitySample> quantities, QList<healthstore::CategorySample> categories = {}) {
        healthstore::Batch batch;
        batch.quantitySamples = std::move(quantities);
        batch.categorySamples = std::move(categories);
        seed(*store_, std::move(batch));
    }

    // The week fixture: 4 to 10 May 2026 in Europe/Berlin.
    void seedWeek() {
        const Result<QByteArray> text = readFile(QStringLiteral(HEALTHSTORE_FIXTURES "/week.json"));
        // A failing ASSERT leaves only this function; the test itself goes on, with a store that
        // was not seeded.
        ASSERT_TRUE(text.has_value());
        const Result<healthstore::Batch> week = healthstore::Batch::fromJson(*text);
        ASSERT_TRUE(week.has_value());
        seed(*store_, *week);
    }

    // The fixed zone keeps days and midnights the same on whatever machine the tests run.
    WidgetCalendar calendar_ = health_time::calendarIn("Europe/Berlin");
    std::unique_ptr<healthstore::HealthStore> store_;
};

// The source defaults to "Watch" here and to "Phone" for quantities, so the two kinds of sample
// come from different sources unless a test says otherwise.
inline healthstore::CategorySample category(const QString& type, Instant start, Instant end, qint64 value,
                                            const char* source = "Watch") {
    return {type, start, end, value, QString::fromLatin1(source)};
}

inline healthstore::QuantitySample quantityAt(const QString& type, Instant start, Instant end, double value,
                                              const char* source = "Phone") {
    return {type, start, end, value, QString::fromLatin1(source)};
}

}  // namespace health_reading
