// The switch and the asked types: request status, requests through a prompt answered in code,
// what reads answer, and what is written back.
#include "health_store_fixture.h"

#include "platform/healthstore/model/health_errors.h"

#include <QJsonArray>

namespace healthstore {
namespace {

using HealthGrantsTest = HealthStoreTest;

// A prompt that answers in code and remembers what it was asked.
struct CodePrompt {
    // Empty stands for a prompt closed without an answer.
    std::optional<HealthAccess> answer;
    // One entry for each time the prompt ran, so its size tells how often the store asked.
    QList<QList<ObjectType>> asked;

    // The returned function keeps a pointer to this object, which must therefore stay alive and in
    // place for as long as the store may call it.
    HealthStore::AccessPrompt prompt() {
        return [this](QList<ObjectType> types) -> QCoro::Task<std::optional<HealthAccess>> {
            asked.append(types);
            co_return answer;
        };
    }
};

// A read needs two things: an answer from the switch and a mark that its type was asked for. The
// test moves them one at a time, with steps and heart rate first and sleep later.
TEST_F(HealthGrantsTest, TheFirstRequestPromptsLaterOnesOnlyMarkTypesAsked) {
    const auto store = openStore(false);
    Batch batch;
    batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
    seed(*store, batch);  // writes ignore grants
    const QList<ObjectType> steps = {typeNamed(stepType), typeNamed(heartRateType)};
    const QList<ObjectType> sleep = {typeNamed(sleepType)};

    EXPECT_EQ(runTask(store->requestStatus(steps)).status, RequestStatus::shouldRequest);
    const SampleQuery stepSamples{stepType, {}, {}, {}, {}};
    const auto unasked = runTask(store->quantitySamples(stepSamples, CancellationToken()));
    ASSERT_FALSE(unasked.has_value());
    // The same number that a forced authorizationNotDetermined error carries in the query tests.
    EXPECT_EQ(errorNumber(unasked.error()), 5);

    CodePrompt prompt{HealthAccess::authorized, {}};
    store->setAccessPrompt(prompt.prompt());
    ASSERT_TRUE(runTask(store->requestAuthorization(steps)).has_value());
    ASSERT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.asked.first(), steps);
    EXPECT_EQ(store->authorizationStatus(), HealthAccess::authorized);
    EXPECT_EQ(runTask(store->requestStatus(steps)).status, RequestStatus::unnecessary);
    // One type not yet asked for is enough to make the whole list worth a request.
    EXPECT_EQ(runTask(store->requestStatus(steps + sleep)).status, RequestStatus::shouldRequest);
    EXPECT_EQ(runTask(store->quantitySamples(stepSamples, CancellationToken()))->size(), 1);
    // The switch is already authorized here, yet sleep still fails with 5 because its type hasn't
    // been asked for.
    const auto sleepRead = runTask(store->categorySamples(SampleQuery{sleepType, {}, {}, {}, {}}, CancellationToken()));
    ASSERT_FALSE(sleepRead.has_value());
    EXPECT_EQ(errorNumber(sleepRead.error()), 5);

    // One switch answers for all health data: no second question.
    ASSERT_TRUE(runTask(store->requestAuthorization(sleep)).has_value());
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(runTask(store->requestStatus(steps + sleep)).status, RequestStatus::unnecessary);

    // Both were written back: a new store reads them.
    EXPECT_EQ(AccessGrants(defaults()).grant(QStringLiteral("health")), QStringLiteral("authorized"));
    // Opened without the run-only grant, which would otherwise hide whether the answers came from
    // the defaults file.
    const auto reopened = openStore(false);
    EXPECT_EQ(reopened->authorizationStatus(), HealthAccess::authorized);
    EXPECT_EQ(runTask(reopened->requestStatus(steps + sleep)).status, RequestStatus::unnecessary);
    // Distance was in neither request, so what was kept is the list of asked types and not just
    // the switch.
    EXPECT_EQ(runTask(reopened->requestStatus({typeNamed(distanceType)})).status, RequestStatus::shouldRequest);
}

// Covers a store with no prompt set and one whose prompt gives no answer. Both requests succeed,
// but neither the switch nor the asked types change, so a later request can still prompt.
TEST_F(HealthGrantsTest, AClosedOrMissingPromptRecordsNothing) {
    const auto store = openStore(false);
    const QList<ObjectType> steps = {typeNamed(stepType)};
    ASSERT_TRUE(runTask(store->requestAuthorization(steps)).has_value());
    CodePrompt closed{std::nullopt, {}};
    store->setAccessPrompt(closed.prompt());
    ASSERT_TRUE(runTask(store->requestAuthorization(steps)).has_value());
    EXPECT_EQ(closed.asked.size(), 1);
    EXPECT_FALSE(store->authorizationStatus().has_value());
    EXPECT_EQ(runTask(store->requestStatus(steps)).status, RequestStatus::shouldRequest);
    EXPECT_FALSE(defaults().value(QString::fromLatin1(HealthGrants::askedTypesKey)).has_value());
}

// Unlike a type that was never asked for, which fails with 5, a denied type reads as if the store
// were empty. The seeded sample makes the empty answers mean something.
TEST_F(HealthGrantsTest, DeniedReadsAnswerNoDataAndNoError) {
    const auto store = openStore(false);
    Batch batch;
    batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
    seed(*store, batch);
    CodePrompt prompt{HealthAccess::denied, {}};
    store->setAccessPrompt(prompt.prompt());
    ASSERT_TRUE(runTask(store->requestAuthorization({typeNamed(stepType)})).has_value());
    EXPECT_EQ(runTask(store->requestStatus({typeNamed(stepType)})).status, RequestStatus::unnecessary);
    const auto samples = runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, CancellationToken()));
    ASSERT_TRUE(samples.has_value());
    EXPECT_TRUE(samples->isEmpty());
    const auto sum = runTask(store->statistics(StatisticsQuery{stepType, {}, StatisticsOption::cumulativeSum, {}}, CancellationToken()));
    ASSERT_TRUE(sum.has_value());
    // The outer value says that the query succeeded, the inner one that there is no sum; a denied
    // sum is absent rather than 0.
    EXPECT_FALSE(sum->has_value());
}

// The setter works without a prompt and covers types nobody requested; its ForRun counterpart does
// the same in memory only.
TEST_F(HealthGrantsTest, TheDataAccessSetterMarksEveryTypeAskedAndWritesBack) {
    const auto store = openStore(false);
    store->setAuthorizationStatus(HealthAccess::authorized);
    EXPECT_EQ(runTask(store->requestStatus(ObjectType::all())).status, RequestStatus::unnecessary);
    EXPECT_EQ(defaults().array(QString::fromLatin1(HealthGrants::askedTypesKey))->size(), ObjectType::all().size());
    EXPECT_EQ(runTask(openStore(false)->requestStatus(ObjectType::all())).status, RequestStatus::unnecessary);

    // For this run only: nothing is written.
    QTemporaryDir other;
    // A separate defaults file, since the first half of the test has already written grants to the
    // usual one and the emptiness check below would fail there.
    const DefaultsStore otherDefaults = DefaultsStore::atPath(other.filePath(QStringLiteral("defaults.json")));
    HealthStore runOnly(databasePath());
    runOnly.keepGrantsIn(AccessGrants(otherDefaults), otherDefaults);
    runOnly.setAuthorizationStatusForRun(HealthAccess::authorized);
    EXPECT_EQ(runTask(runOnly.requestStatus({typeNamed(sleepType)})).status, RequestStatus::unnecessary);
    EXPECT_TRUE(otherDefaults.dictionary().isEmpty());
}

TEST_F(HealthGrantsTest, TheRequestStatusHookAnswersUnknownWithAnError) {
    const auto store = openStore(false);
    store->setForcedRequestStatusErrorForTesting(true);
    const RequestStatusAnswer answer = runTask(store->requestStatus({typeNamed(stepType)}));
    EXPECT_EQ(answer.status, RequestStatus::unknown);
    EXPECT_TRUE(answer.error.has_value());
    // An answer forced to fail is still counted as an answered query.
    EXPECT_EQ(store->answeredQueriesForTesting().value(QStringLiteral("requestStatus")), 1);
}

}  // namespace
}  // namespace healthstore
