// A health store on a real SQLite file in a temporary folder, with its grants in a defaults file
// of its own, and small makers of samples.
#pragma once

#include "platform/defaults/access_grants.h"
#include "platform/defaults/defaults_store.h"
#include "platform/healthstore/database/health_store.h"

#include "tests/support/run_task.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace healthstore {

inline const QString stepType = QStringLiteral("HKQuantityTypeIdentifierStepCount");
inline const QString heartRateType = QStringLiteral("HKQuantityTypeIdentifierHeartRate");
inline const QString distanceType = QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");
inline const QString sleepType = QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis");

#ifdef HEALTHSTORE_FIXTURES
// A file of tests/platform/healthstore/fixtures.
inline QString fixturePath(const char* name) { return QStringLiteral(HEALTHSTORE_FIXTURES "/") + QLatin1String(name); }
#endif

// An instant from an ISO 8601 text with its offset.
inline Instant at(const char* iso) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

inline QuantitySample quantity(const QString& type, const char* start, const char* end, double value,
                               const char* source = "Phone") {
    return QuantitySample{type, at(start), at(end), value, QString::fromLatin1(source)};
}

inline ObjectType typeNamed(const QString& identifier) { return *ObjectType::named(identifier); }

class HealthStoreTest : public ::testing::Test {
protected:
    QString databasePath() const { return dir_.filePath(QStringLiteral("HealthStore/health.sqlite")); }
    DefaultsStore defaults() const { return DefaultsStore::atPath(dir_.filePath(QStringLiteral("defaults.json"))); }

    // A store at the test's file keeping its grants in the test's defaults; with `granted`, every
    // type may be read.
    std::unique_ptr<HealthStore> openStore(bool granted = true) const {
        auto store = std::make_unique<HealthStore>(databasePath());
        store->keepGrantsIn(AccessGrants(defaults()), defaults());
        if (granted) store->setAuthorizationStatusForRun(HealthAccess::authorized);
        return store;
    }

    static void seed(HealthStore& store, Batch batch, const QString& origin = QStringLiteral("test")) {
        const Result<SaveCounts> saved = runTask(store.save(std::move(batch), origin));
        ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    }

    QTemporaryDir dir_;
};

}  // namespace healthstore
