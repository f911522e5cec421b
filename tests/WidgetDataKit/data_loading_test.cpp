// Sharing the loads of one draw between its snapshots.
#include "WidgetDataKit/data_loading.h"

#include "WidgetDataKit/data_hub.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

namespace data_loading_test {

using namespace std::chrono_literals;

namespace {

const Instant now = Instant::fromSecondsSince1970(1'768'484'400);

WidgetDataContext context() { return WidgetDataContext(now, WidgetCalendar(), QStringLiteral("en-US")); }

// Readers whose loads wait until the test answers them, recording every call in order.
class ScriptedReaders {
public:
    // Copies of a call share one answer: the waiting load holds one copy, the list another, and
    // answering the one in the list resumes the load.
    struct Call {
        QString key;
        std::optional<QSet<QString>> parts;  // none: a whole load
        std::optional<SourceResult> previous;
        SharedResult<SourceResult> answer;
    };

    // The names in `maps` decide how paths are split. None means that the source can only be
    // loaded whole, an empty set allows parts, and a name in the set makes the entries below it
    // parts of their own.
    WidgetDataLoading::Reader reader(const QString& key, std::optional<QSet<QString>> maps = std::nullopt) {
        WidgetDataLoading::Reader reader;
        reader.maps = std::move(maps);
        // Both functions keep a pointer to this object, so it has to outlive the loading. The
        // tests declare it first for that reason.
        reader.whole = [this, key](CancellationToken token) { return wait(key, std::nullopt, std::nullopt, token); };
        reader.parts = [this, key](QSet<QString> parts, std::optional<SourceResult> previous, CancellationToken token) {
            return wait(key, std::move(parts), std::move(previous), token);
        };
        return reader;
    }

    std::shared_ptr<WidgetDataLoading> loading(QHash<QString, WidgetDataLoading::Reader> readers) {
        // Results are composed with the fixed context and policy of these tests, so two snapshots
        // of the same results are equal.
        return WidgetDataLoading::create(std::move(readers), [](const QList<SourceResult>& results) {
            return composeWidgetDataSnapshot(results, context(), TimelinePolicy({}, 86400, false, 18), {});
        });
    }

    // Calls are stored in the order they start, and that position is the index used to answer
    // them.
    QList<Call> calls;

    // Answers the call with a result whose payload holds `fields`.
    void answer(qsizetype index, QJsonObject fields) {
        SourceResult result;
        // The key is copied from the call, because the snapshot files the result under the key it
        // carries.
        result.key = calls.at(index).key;
        result.payload = AnyWidgetPayload(FakePayload{fields});
        result.comparable = result.payload;
        calls[index].answer.fulfil(result);
    }
    // Answers the latest call for the key.
    void answer(const QString& key, QJsonObject fields) {
        // The search runs backwards, so after a repeated load the newest call is answered and not
        // one that is already done.
        for (qsizetype i = calls.size() - 1; i >= 0; --i)
            if (calls.at(i).key == key) return answer(i, std::move(fields));
    }
    void fail(qsizetype index, const QString& error) {
        calls[index].answer.fulfil(SourceResult::failed(calls.at(index).key, error));
    }

private:
    // A cancelled load ends at once, as a load under a time limit does.
    static void endOnCancel(const CancellationToken& token, const Call& call) {
        // The callback takes copies of the answer and the key, since the call it is given belongs
        // to a coroutine that may have ended by then.
        token.onCancel([answer = call.answer, key = call.key] {
            answer.fulfil(SourceResult::failed(key, cancellationError().message));
        });
    }

    // The parameters are passed by value because the coroutine is suspended until the answer
    // comes, when references to the caller's variables could be gone.
    QCoro::Task<SourceResult> wait(QString key, std::optional<QSet<QString>> parts,
                                   std::optional<SourceResult> previous, CancellationToken token) {
        Call call{key, std::move(parts), std::move(previous), SharedResult<SourceResult>()};
        // The call is recorded before the first suspension, so a test can count the loads started
        // by a snapshot without running the event loop.
        calls.append(call);
        endOnCancel(token, call);
        co_return co_await call.answer.value();
    }
};

QSet<QString> setOf(QStringList names) { return QSet<QString>(names.cbegin(), names.cend()); }

TEST(DataLoading, SnapshotsShareEveryLoad) {
    ScriptedReaders script;
    auto loading = script.loading({{"a", script.reader("a")}, {"b", script.reader("b")}});

    // Two snapshots at the same time wait for the same loads.
    auto first = loading->snapshot(QStringList{"a", "b"});
    // The source b has no part maps, so "b.x" means all of b and joins the load that is already
    // running.
    auto second = loading->snapshot(QStringList{"b.x", "a"});
    // Two calls, not four, before anything has been answered: it is the running loads that are
    // shared, not just finished results.
    ASSERT_EQ(script.calls.size(), 2);
    script.answer("a", {{"v", 1}});
    script.answer("b", {{"v", 2}});
    const auto firstSnapshot = runTask(std::move(first));
    const auto secondSnapshot = runTask(std::move(second));
    EXPECT_EQ(firstSnapshot.snapshot.json, R"({"a":{"status":"ok","v":1},"b":{"status":"ok","v":2}})");
    EXPECT_EQ(secondSnapshot.snapshot, firstSnapshot.snapshot);
    EXPECT_EQ(firstSnapshot.loaded, setOf({"a", "b"}));

    // Later snapshots start nothing.
    EXPECT_EQ(runTask(loading->snapshot(QStringList{"a", "b"})).snapshot, firstSnapshot.snapshot);
    // Without paths a snapshot covers all the sources and comes back plain, without the set of
    // loaded names.
    EXPECT_EQ(runTask(loading->snapshot()), firstSnapshot.snapshot);
    EXPECT_EQ(script.calls.size(), 2);
    // Durations are kept by source key, so further snapshots add no entries.
    EXPECT_EQ(loading->durations().keys().size(), 2);
}

TEST(DataLoading, PlansWholeLoadsAndParts) {
    // The first piece of a path is the source and the second its part; a third counts only below a
    // part map. With series as the map, "h.series.steps.today.x" gives the part "series.steps",
    // but "h.other.steps" gives just "other". Empty pieces are dropped, so ".h..steps." is the
    // same as "h.steps".
    const struct {
        QStringList paths;
        QString key;
        std::optional<QSet<QString>> parts;  // of the one load started
        QSet<QString> loaded;
    } cases[] = {
        // A whole path and a part path of one source load it whole.
        {{"h.steps", "h"}, "h", std::nullopt, {"h"}},
        {{"h", "h.steps"}, "h", std::nullopt, {"h"}},
        {{"h.steps", "h.sleep"}, "h", setOf({"steps", "sleep"}), {"h.steps", "h.sleep"}},
        // An entry of a part map is its own part; pieces after the third are not used.
        {{"h.series.steps.today.x"}, "h", setOf({"series.steps"}), {"h.series.steps"}},
        {{"h.other.steps"}, "h", setOf({"other"}), {"h.other"}},
        {{".h..steps."}, "h", setOf({"steps"}), {"h.steps"}},
        // A source without part maps always loads whole.
        {{"w.now.temp"}, "w", std::nullopt, {"w"}},
        // Paths that name no source load nothing.
        {{"nothing.x", "", "..."}, "", std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.paths.join(", ").toStdString());
        ScriptedReaders script;
        auto loading = script.loading({{"h", script.reader("h", setOf({"series"}))}, {"w", script.reader("w")}});
        auto snapshot = loading->snapshot(testCase.paths);
        // An empty key marks the row in which no load may start.
        if (testCase.key.isEmpty()) {
            EXPECT_TRUE(script.calls.isEmpty());
        } else {
            ASSERT_EQ(script.calls.size(), 1);
            EXPECT_EQ(script.calls.at(0).key, testCase.key);
            EXPECT_EQ(script.calls.at(0).parts, testCase.parts);
            // The snapshot would wait forever without an answer. An empty payload is enough, as
            // the loaded names come from the request and not from the fields received.
            script.answer(0, {});
        }
        EXPECT_EQ(runTask(std::move(snapshot)).loaded, testCase.loaded);
    }
}

TEST(DataLoading, PartLoadsFormAChainThatGrowsAGoodResult) {
    ScriptedReaders script;
    auto loading = script.loading({{"h", script.reader("h", setOf({"series"}))}});

    auto first = loading->snapshot(QStringList{"h.steps"});
    auto second = loading->snapshot(QStringList{"h.steps", "h.sleep"});
    // The second load waits for the first and asks only for what is missing.
    ASSERT_EQ(script.calls.size(), 1);
    script.answer(0, {{"steps", 1}});
    EXPECT_EQ(runTask(std::move(first)).loaded, setOf({"h.steps"}));
    // The next load starts when the event loop continues the chain, not inside the answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.size() > 1; }, kEventWaitMs));
    ASSERT_EQ(script.calls.size(), 2);
    // The second request named steps as well, but the first load has brought it, so only sleep
    // remains.
    EXPECT_EQ(script.calls.at(1).parts, setOf({"sleep"}));
    ASSERT_TRUE(script.calls.at(1).previous.has_value());
    EXPECT_EQ(script.calls.at(1).previous->payload->toJson(), (QJsonObject{{"steps", 1}}));
    // These readers merge nothing, so the answer has to hold the earlier field along with the new
    // one.
    script.answer(1, {{"steps", 1}, {"sleep", 2}});
    const auto grown = runTask(std::move(second));
    EXPECT_EQ(grown.loaded, setOf({"h.steps", "h.sleep"}));
    EXPECT_EQ(grown.snapshot.json, R"({"h":{"sleep":2,"status":"ok","steps":1}})");

    // Parts already covered reuse the latest task; a loaded part map covers its entries.
    auto map = loading->snapshot(QStringList{"h.series"});
    // The earlier part loads are finished, so this request has started its call at once and it is
    // the third.
    script.answer(2, {{"series", QJsonObject{{"steps", 3}}}});
    runTask(std::move(map));
    const auto covered = runTask(loading->snapshot(QStringList{"h.sleep", "h.series.steps.x", "h.series"}));
    // Nothing new starts: sleep was loaded before, and the whole series map holds its entry steps.
    // The loaded names therefore list "h.series" and not the entry.
    EXPECT_EQ(script.calls.size(), 3);
    EXPECT_EQ(covered.loaded, setOf({"h.steps", "h.sleep", "h.series"}));
}

TEST(DataLoading, APartLoadAfterAFailedOneLoadsEveryPartAgain) {
    ScriptedReaders script;
    // The empty set allows part loads without making any name a part map.
    auto loading = script.loading({{"h", script.reader("h", QSet<QString>())}});
    auto first = loading->snapshot(QStringList{"h.steps"});
    script.fail(0, "Not found: steps");
    runTask(std::move(first));

    auto second = loading->snapshot(QStringList{"h.sleep"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.size() > 1; }, kEventWaitMs));
    ASSERT_EQ(script.calls.size(), 2);
    // The failed load left nothing to build on, so its part is asked for again together with the
    // new one. Asking only for sleep would leave steps missing from a result that looks good.
    EXPECT_EQ(script.calls.at(1).parts, setOf({"steps", "sleep"}));
    EXPECT_FALSE(script.calls.at(1).previous.has_value());
    script.answer(1, {{"steps", 1}, {"sleep", 2}});
    EXPECT_EQ(runTask(std::move(second)).snapshot.statuses.value("h"), WidgetDataStatus::ok);
}

TEST(DataLoading, AWholeLoadWinsOverPartLoads) {
    ScriptedReaders script;
    auto loading = script.loading({{"h", script.reader("h", QSet<QString>())}});

    auto part = loading->snapshot(QStringList{"h.steps"});
    auto whole = loading->snapshot(QStringList{"h"});
    // A whole load doesn't queue behind the part load; both are open at the same time.
    ASSERT_EQ(script.calls.size(), 2);
    EXPECT_FALSE(script.calls.at(1).parts.has_value());
    // The whole load is answered first on purpose, so that the part result arrives when there is
    // already a better one.
    script.answer(1, {{"whole", true}});
    EXPECT_EQ(runTask(std::move(whole)).loaded, setOf({"h"}));

    // The part result arrives later and is not kept, but its duration is.
    const auto before = loading->durations().value("h");
    script.answer(0, {{"steps", 1}});
    const auto partSnapshot = runTask(std::move(part));
    EXPECT_EQ(partSnapshot.loaded, setOf({"h.steps"}));
    // The snapshot that asked for the part still gets the part's own result, although the whole
    // one has arrived.
    EXPECT_EQ(partSnapshot.snapshot.json, R"({"h":{"status":"ok","steps":1}})");
    // The two durations may be equal when the clock doesn't advance between them, so only a
    // decrease is an error.
    EXPECT_GE(loading->durations().value("h"), before);
    // An empty list of paths starts no load and so shows which result was kept: the late part has
    // not replaced the whole one.
    const auto after = runTask(loading->snapshot(QStringList{}));
    EXPECT_EQ(after.snapshot.json, R"({"h":{"status":"ok","whole":true}})");
    EXPECT_EQ(after.loaded, setOf({"h"}));

    // Once there is a whole load, part requests wait for it and start nothing.
    const auto later = runTask(loading->snapshot(QStringList{"h.sleep"}));
    // The answer names "h" and not "h.sleep", because it is the whole load that served the
    // request.
    EXPECT_EQ(later.loaded, setOf({"h"}));
    EXPECT_EQ(script.calls.size(), 2);
}

TEST(DataLoading, AFailedWholeLoadStaysFailedForTheLoading) {
    ScriptedReaders script;
    // The readers are passed by value, so the same set can serve a second loading further down.
    QHash<QString, WidgetDataLoading::Reader> readers{{"a", script.reader("a")}};
    auto loading = script.loading(readers);
    auto first = loading->snapshot();
    script.fail(0, "Not found: a");
    EXPECT_EQ(runTask(std::move(first)).errors.value("a"), "Not found: a");
    // A part of the source is asked for after the failure. It gets the stored error, and no new
    // call is made.
    EXPECT_EQ(runTask(loading->snapshot(QStringList{"a.x"})).snapshot.errors.value("a"), "Not found: a");
    EXPECT_EQ(script.calls.size(), 1);

    auto fresh = script.loading(readers);
    auto again = fresh->snapshot();
    // Both loadings record in the same script, so the retry is the second call. Only a new loading
    // tries a failed source again.
    ASSERT_EQ(script.calls.size(), 2);
    script.answer(1, {});
    EXPECT_EQ(runTask(std::move(again)).statuses.value("a"), WidgetDataStatus::ok);
}

TEST(DataLoading, NoPathsStartNothingAndAnswerWhatHasArrived) {
    ScriptedReaders script;
    auto loading = script.loading({{"a", script.reader("a")}, {"b", script.reader("b")}});
    // An empty list is not the same as no argument: it asks for nothing, while a snapshot without
    // arguments loads the sources.
    const auto empty = runTask(loading->snapshot(QStringList{}));
    EXPECT_EQ(empty.snapshot.json, "{}");
    EXPECT_TRUE(empty.loaded.isEmpty());
    EXPECT_TRUE(script.calls.isEmpty());

    auto a = loading->snapshot(QStringList{"a"});
    script.answer(0, {{"v", 1}});
    runTask(std::move(a));
    const auto arrived = runTask(loading->snapshot(QStringList{}));
    // The source b was never asked for, so it has no entry at all, not even one with a failed
    // status.
    EXPECT_EQ(arrived.snapshot.json, R"({"a":{"status":"ok","v":1}})");
    EXPECT_EQ(arrived.loaded, setOf({"a"}));
}

TEST(DataLoading, CancelEndsRunningLoadsAndSnapshotsStillFinish) {
    ScriptedReaders script;
    auto loading = script.loading({{"a", script.reader("a")}, {"h", script.reader("h", QSet<QString>())}});
    auto snapshot = loading->snapshot(QStringList{"a", "h.steps"});
    ASSERT_EQ(script.calls.size(), 2);
    // The test answers neither call. The cancel callback of the readers does it, which is why the
    // snapshot can finish.
    loading->cancel();
    const auto cancelled = runTask(std::move(snapshot));
    EXPECT_EQ(cancelled.snapshot.errors.value("a"), cancellationError().message);
    EXPECT_EQ(cancelled.snapshot.errors.value("h"), cancellationError().message);
    // The names count as loaded even though both loads failed: the set tells which loads have
    // ended, not which succeeded.
    EXPECT_EQ(cancelled.loaded, setOf({"a", "h.steps"}));
}

TEST(DataLoading, CoversAsksWhetherEarlierNamesHoldAPath) {
    ScriptedReaders script;
    auto loading = script.loading({{"h", script.reader("h", setOf({"series"}))}, {"w", script.reader("w")}});
    // A path that names no source needs nothing and is covered from the start. Otherwise the path
    // is reduced to its part, so "h.steps.today" is covered by "h.steps", and a name higher up
    // covers what lies below it. The last row is false because w loads only whole: the path then
    // stands for "w", which the requested names don't hold.
    const struct {
        QSet<QString> requested;
        QString path;
        bool covered;
    } cases[] = {
        {{}, "nothing.x", true},
        {{"h"}, "h.steps", true},
        {{}, "h", false},
        {{"h.series"}, "h.series.steps", true},
        {{"h.series.steps"}, "h.series.steps.today", true},
        {{"h.q"}, "h.p", false},
        {{"h.steps"}, "h.steps.today", true},
        {{"w.now"}, "w.now", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path.toStdString());
        EXPECT_EQ(loading->covers(testCase.requested, testCase.path), testCase.covered);
    }
}

TEST(DataLoading, HubLoadingLoadsFakeSourcesByParts) {
    Fake health = makeFake({.key = "health",
                            .payload = {{"steps", 10}, {"series", QJsonObject{{"heart", 60}, {"steps", 9}}}},
                            .loadsParts = true,
                            .partMaps = {"series"}});
    // The delay keeps this load running while the second snapshot asks for it.
    Fake slow = makeFake({.key = "slow", .payload = {{"v", 1}}, .delay = 20ms});
    const WidgetDataHub hub({health.source, slow.source}, TimelinePolicy({}, 86400, false, 18), 10s);
    // Lazy loading matters here, since whole loads started in advance would take the place of the
    // part loads.
    auto loading = hub.loading(context(), true);

    auto one = loading->snapshot(QStringList{"health.series.heart", "slow"});
    // The source slow has no part maps, so "slow.v" shares the whole load that "slow" has started.
    auto two = loading->snapshot(QStringList{"slow.v"});
    const auto first = runTask(std::move(one));
    runTask(std::move(two));
    EXPECT_EQ(first.snapshot.json, R"({"health":{"series":{"heart":60},"status":"ok"},"slow":{"status":"ok","v":1}})");
    EXPECT_EQ(slow.counters->loads, 1);

    const auto second = runTask(loading->snapshot(QStringList{"health.steps", "health.series.heart"}));
    // The new part is merged into the earlier result. The entry steps of series stays out, as it
    // was never asked for, while the top-level steps is a different part.
    EXPECT_EQ(second.snapshot.json, R"({"health":{"series":{"heart":60},"status":"ok","steps":10},"slow":{"status":"ok","v":1}})");
    // The second request names heart again, but the source is asked only for steps.
    EXPECT_EQ(health.counters->allParts(), (QList<QSet<QString>>{setOf({"series.heart"}), setOf({"steps"})}));
    // This counter counts whole loads, and health was loaded by parts alone.
    EXPECT_EQ(health.counters->loads, 0);
    EXPECT_EQ(loading->durations().keys().size(), 2);
}

}  // namespace

}  // namespace data_loading_test
