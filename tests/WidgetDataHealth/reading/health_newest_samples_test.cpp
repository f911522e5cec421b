#include "WidgetDataHealth/reading/health_newest_samples.h"

#include "platform/foundation/shared_result.h"
#include "tests/support/run_task.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Answer = HealthNewestSamples::Answer;

// A search that waits until the test answers it, counting how often it was started.
struct HeldSearch {
    // Shared, so the copy inside the search's lambda and the test count on the same number, even
    // through a const HeldSearch.
    std::shared_ptr<int> started = std::make_shared<int>(0);
    SharedResult<Answer> answer;

    HealthNewestSamples::Search search() const {
        // The token is unnamed and ignored: only the test's answer ends this search, whatever a
        // caller cancels.
        return [started = started, answer = answer](CancellationToken) -> QCoro::Task<Answer> {
            ++*started;
            co_return co_await answer.value();
        };
    }
};

// Starts both calls before waiting for either. A QCoro task runs at once up to its first
// suspension, so the second call meets the first one's search still open.
QCoro::Task<QList<Answer>> both(HealthNewestSamples& searches, HealthNewestSamples::Search first,
                                HealthNewestSamples::Search second, const QString& secondKey) {
    QCoro::Task<Answer> a = searches.newest(QStringLiteral("k"), std::move(first), {});
    QCoro::Task<Answer> b = searches.newest(secondKey, std::move(second), {});
    Answer one = co_await std::move(a);
    Answer two = co_await std::move(b);
    co_return QList<Answer>{one, two};
}

TEST(HealthNewestSamples, EqualKeysShareOneSearch) {
    HealthNewestSamples searches;
    const HeldSearch held;
    const HeldSearch other;
    QTimer::singleShot(0, [answer = held.answer] { answer.fulfil(std::optional(HealthSample{.start = 1, .end = 2})); });
    const QList<Answer> answers = runTask(both(searches, held.search(), other.search(), QStringLiteral("k")));
    EXPECT_EQ(*held.started, 1);
    // The second caller's own search is dropped unused, because the first one under the same key
    // is still running.
    EXPECT_EQ(*other.started, 0);
    ASSERT_TRUE(answers.at(0).has_value() && answers.at(1).has_value());
    EXPECT_EQ(*answers.at(0), *answers.at(1));
    EXPECT_EQ((*answers.at(0))->end, 2);
}

TEST(HealthNewestSamples, OtherKeysSearchApartAndFailuresReachEveryCaller) {
    HealthNewestSamples searches;
    const HeldSearch failing;
    const HeldSearch empty;
    QTimer::singleShot(0, [f = failing.answer, e = empty.answer] {
        f.fulfil(failure(QStringLiteral("The health store couldn't answer the query.")));
        // A success without a sample, which must stay distinct from the failure given to the other
        // key.
        e.fulfil(std::optional<HealthSample>());
    });
    const QList<Answer> answers = runTask(both(searches, failing.search(), empty.search(), QStringLiteral("other")));
    EXPECT_EQ(*failing.started, 1);
    EXPECT_EQ(*empty.started, 1);
    EXPECT_FALSE(answers.at(0).has_value());
    ASSERT_TRUE(answers.at(1).has_value());
    EXPECT_FALSE(answers.at(1)->has_value());
    // A later caller of the failed key gets the same failure without a new search.
    const HeldSearch again;
    const Answer later = runTask(searches.newest(QStringLiteral("k"), again.search(), {}));
    EXPECT_EQ(*again.started, 0);
    ASSERT_FALSE(later.has_value());
    EXPECT_EQ(later.error().message, QStringLiteral("The health store couldn't answer the query."));
}

TEST(HealthNewestSamples, CancelledCallerLeavesWhileTheSearchGoesOn) {
    HealthNewestSamples searches;
    const HeldSearch held;
    CancellationToken starter;
    // The captured copy shares its state with the token passed below, so cancelling it reaches the
    // waiting caller.
    QTimer::singleShot(0, [starter] { starter.cancel(); });
    const Answer left = runTask(searches.newest(QStringLiteral("k"), held.search(), starter));
    ASSERT_FALSE(left.has_value());
    EXPECT_TRUE(left.error().isCancellation());

    QTimer::singleShot(0, [answer = held.answer] { answer.fulfil(std::optional(HealthSample{.start = 5, .end = 6})); });
    // The temporary search is never answered. The sample with start 5 can therefore come only from
    // the search that the cancelled caller started.
    const Answer waited = runTask(searches.newest(QStringLiteral("k"), HeldSearch().search(), {}));
    EXPECT_EQ(*held.started, 1);
    ASSERT_TRUE(waited.has_value() && waited->has_value());
    EXPECT_EQ((*waited)->start, 5);
}

}  // namespace
