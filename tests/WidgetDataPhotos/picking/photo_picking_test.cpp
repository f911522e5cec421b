// Picking over fixed candidates, names and period starts. The expected seeds and positions were
// worked out apart from this code, from FNV-1a and SplitMix64 as published.
#include "WidgetDataPhotos/picking/photo_picking.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/widget_calendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace photo_picking_test {

namespace {

using PhotoPicking::Pick;

// Candidates held as a plain list of dates, where the index in the list is the position that a
// pick returns. A date may be missing, which lets the tests cover undated photos without a photo
// library.
class ListCandidates : public PhotoCandidates {
public:
    explicit ListCandidates(QList<std::optional<Instant>> dates) : dates_(std::move(dates)) {}
    // A QList built from a count holds default values, here empty optionals, so each candidate
    // exists but has no date.
    static ListCandidates undated(qint64 count) { return ListCandidates(QList<std::optional<Instant>>(count)); }

    qint64 count() const override { return dates_.size(); }
    // The position must lie in 0 to count() - 1, as QList::at requires.
    std::optional<Instant> creationDate(qint64 position) const override { return dates_.at(position); }

private:
    QList<std::optional<Instant>> dates_;
};

// Built in UTC so that the expected midnights don't depend on the time zone of the machine running
// the test.
Instant utc(int year, int month, int day, int hour = 0) {
    return Instant::fromSecondsSince1970(
        double(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch()));
}

// UTC, weeks beginning on Monday.
WidgetDataContext contextAt(Instant now) {
    return WidgetDataContext(now, WidgetCalendar(QCalendar(), QTimeZone::utc(), 2), QStringLiteral("en-GB"));
}

// Not a whole hour: 1,700,000,000 leaves 800 when divided by 3600. A pick that rounded the
// caller's period start down, rather than using it as given, would get another seed and fail
// below.
const Instant hourStart = Instant::fromSecondsSince1970(1'700'000'000);  // Tuesday 14 November 2023, 22:13:20 UTC

}  // namespace

// At 0 seconds the xor changes nothing, so the "random" row shows the bare hash of the name.
// Fractions are cut towards zero, so -1.5 becomes -1 and not -2. These values must stay stable:
// another seed would give a random list other photos for the same period.
TEST(PhotoPicking, SeedsAreFnvOfTheNameXorTheSeconds) {
    const struct {
        const char* name;
        double seconds;
        quint64 seed;
    } cases[] = {
        {"lists.favourites", 1'700'000'000, 0x632dc3e8cac224e8ULL},
        {"random", 0, 0xaab5ce126d477a82ULL},
        {"favorites", -1.5, 0xdb2ba9d80e16a085ULL},  // -1 as two's complement
        {"lists.Café", 1'774'857'600, 0x18408fb57b41354eULL},  // UTF-8 bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoPicking::seed(QString::fromUtf8(c.name), Instant::fromSecondsSince1970(c.seconds)), c.seed)
            << c.name;
}

// The positions are compared in order, so the sequence counts as well as the selection. None
// repeats, and k is held to n: 12 of 7 gives all seven in shuffled order. A k or n of zero, or a
// negative k, gives an empty list.
TEST(PhotoPicking, RandomIndicesDrawOrShuffle) {
    // The seed of "lists.favourites" at 1,700,000,000 from the test above. The row of 9 out of 50
    // therefore returns as the literal pick of the favourites list further down.
    const quint64 seed = 0x632dc3e8cac224e8ULL;
    const struct {
        qint64 k, n;
        quint64 seed;
        QList<qint64> positions;
    } cases[] = {
        {5, 100, seed, {29, 96, 59, 66, 18}},
        {9, 50, seed, {29, 46, 9, 16, 18, 12, 0, 49, 4}},
        {10, 10, seed, {6, 4, 2, 7, 1, 8, 0, 9, 3, 5}},
        {12, 7, seed, {4, 3, 2, 5, 0, 6, 1}},
        {3, 4, 0, {3, 0, 2}},
        {0, 4, seed, {}},
        {-2, 4, seed, {}},
        {3, 0, seed, {}},
        {1, 1, seed, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoPicking::randomIndices(c.k, c.n, c.seed), c.positions) << c.k << " of " << c.n;
}

// The n positions are cut into k equal shares and the middle of each is rounded down. For 3 of 10
// a share is 3.33 long, with middles at 1.67, 5 and 8.33, which gives 1, 5 and 8. When k exceeds n
// each position is taken once.
TEST(PhotoPicking, SpreadTakesTheMiddleOfEachShare) {
    const struct {
        qint64 k, n;
        QList<qint64> positions;
    } cases[] = {
        {3, 10, {1, 5, 8}}, {4, 4, {0, 1, 2, 3}}, {6, 4, {0, 1, 2, 3}}, {0, 5, {}}, {1, 7, {3}}, {2, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoPicking::spread(c.k, c.n), c.positions) << c.k << " of " << c.n;
}

// Years take turns from the newest down, and within a year the items keep their given order. The
// input lists 2022 before 2023, yet b1 comes before c1, so the order of the years doesn't follow
// first appearance. A year that has run out is passed over: after a2 and b2, 2022 has nothing left
// and a3 is next.
TEST(PhotoPicking, ByYearTakesOneYearAtATime) {
    const QList<std::pair<int, QString>> items{
        {2024, "a1"}, {2024, "a2"}, {2024, "a3"}, {2022, "c1"}, {2023, "b1"}, {2023, "b2"},
    };
    const struct {
        qint64 k;
        QStringList taken;
    } cases[] = {
        {5, {"a1", "b1", "c1", "a2", "b2"}},
        {9, {"a1", "b1", "c1", "a2", "b2", "a3"}},
        {2, {"a1", "b1"}},
        {0, {}},
        {-1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoPicking::byYear(items, c.k), c.taken) << c.k;
}

// Rounding goes down, not towards zero: -1 belongs to the hour that starts at -3600, where a plain
// integer division would give 0. An instant exactly on a boundary is its own start. A length of 0
// hands the instant back unchanged instead of dividing by it.
TEST(PhotoPicking, PeriodStartsFloorAlsoBefore1970) {
    const struct {
        double seconds, length, start;
    } cases[] = {
        {1'700'001'234, 3600, 1'699'999'200}, {3600, 3600, 3600}, {-1, 3600, -3600}, {-3600, 3600, -3600}, {5.5, 0, 5.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoPicking::periodStart(Instant::fromSecondsSince1970(c.seconds), c.length).secondsSince1970, c.start)
            << c.seconds;
}

TEST(PhotoPicking, RandomListsKeepTheirPickForTheirShufflePeriod) {
    // 1234 seconds into the period, so a seed taken from the current time instead of the period
    // start would show up as a different pick.
    const Instant now = hourStart.addingSeconds(1234);
    const auto randomList = [](std::optional<PhotoQuery::Shuffle> shuffle) {
        return PhotoQuery{.order = PhotoQuery::Order::random, .shuffle = shuffle};
    };
    const struct {
        const char* name;
        std::optional<PhotoQuery::Shuffle> shuffle;
        // The instant whose seconds must go into the seed. Day and week work theirs out from the
        // context's calendar and ignore the caller's hourStart; never uses 0, so the seed depends
        // on the name alone.
        Instant periodStart;
    } cases[] = {
        {"no shuffle: the caller's period", std::nullopt, hourStart},
        {"hour: the caller's period", PhotoQuery::Shuffle::hour, hourStart},
        {"day: local midnight", PhotoQuery::Shuffle::day, utc(2023, 11, 14)},
        {"week: Monday's midnight", PhotoQuery::Shuffle::week, utc(2023, 11, 13)},
        {"never: 1970", PhotoQuery::Shuffle::never, Instant::fromSecondsSince1970(0)},
    };
    const ListCandidates candidates = ListCandidates::undated(50);
    for (const auto& c : cases) {
        const Pick pick = PhotoPicking::pick(candidates, randomList(c.shuffle), "favourites", contextAt(now), hourStart);
        // The query has no count, so nine are drawn. The "lists." prefix is added by pick, which
        // receives only the bare name.
        const QList<qint64> expected =
            PhotoPicking::randomIndices(9, 50, PhotoPicking::seed(QStringLiteral("lists.favourites"), c.periodStart));
        EXPECT_EQ(pick, (Pick{expected, std::nullopt})) << c.name;
    }
    // The caller's next hour gives another pick; the default lists' bare names pick differently.
    const PhotoQuery hourly = randomList(std::nullopt);
    // Literal positions as well, because the loop above compares pick with its own building blocks
    // and wouldn't notice if both changed together.
    EXPECT_EQ(PhotoPicking::pick(candidates, hourly, "favourites", contextAt(now), hourStart).positions,
              (QList<qint64>{29, 46, 9, 16, 18, 12, 0, 49, 4}));
    EXPECT_EQ(PhotoPicking::pick(candidates, hourly, "favourites", contextAt(now), hourStart.addingSeconds(3600)).positions,
              (QList<qint64>{37, 49, 22, 4, 11, 15, 1, 38, 32}));
    EXPECT_NE(PhotoPicking::pick(candidates, hourly, "random", contextAt(now), hourStart).positions,
              PhotoPicking::randomIndices(9, 50, PhotoPicking::seed(QStringLiteral("random"), hourStart)));
}

// The candidates are already in order, newest first, and pick doesn't sort them: newest and oldest
// both take the first positions, so ordering them is left to whoever supplies the candidates. For
// byYear, 2024 holds positions 0, 1, 2, 2023 holds 3 and 5, and 2022 holds 6, while the undated 4
// belongs to no year. Taking turns gives 0, 3, 6, then 1, 5.
TEST(PhotoPicking, EveryOrderOverItsCandidates) {
    const ListCandidates dated({utc(2024, 8, 1), utc(2024, 5, 1), utc(2024, 1, 1), utc(2023, 9, 1), std::nullopt,
                                utc(2023, 2, 1), utc(2022, 7, 1)});
    const Instant now = utc(2025, 1, 1);
    const struct {
        const char* name;
        PhotoQuery query;
        // Replaces the query's count when set. A 0 is a real override and gives nothing, unlike an
        // empty optional.
        std::optional<qint64> countOverride;
        QList<qint64> positions;
    } cases[] = {
        {"newest: the first count", PhotoQuery{.order = PhotoQuery::Order::newest, .count = 3}, std::nullopt, {0, 1, 2}},
        {"oldest: the first count", PhotoQuery{.order = PhotoQuery::Order::oldest, .count = 3}, std::nullopt, {0, 1, 2}},
        {"no order and no count: nine at most", PhotoQuery{}, std::nullopt, {0, 1, 2, 3, 4, 5, 6}},
        {"the override replaces the count", PhotoQuery{.count = 3}, 5, {0, 1, 2, 3, 4}},
        {"spread", PhotoQuery{.order = PhotoQuery::Order::spread, .count = 3}, std::nullopt, {1, 3, 5}},
        {"byYear leaves undated candidates out", PhotoQuery{.order = PhotoQuery::Order::byYear, .count = 5}, std::nullopt,
         {0, 3, 6, 1, 5}},
        {"byYear with count 0", PhotoQuery{.order = PhotoQuery::Order::byYear}, 0, {}},
    };
    for (const auto& c : cases) {
        const Pick pick = PhotoPicking::pick(dated, c.query, "list", contextAt(now), now, c.countOverride);
        EXPECT_EQ(pick, (Pick{c.positions, std::nullopt})) << c.name;
    }
}

// With a walk, the start is a remainder by the number of candidates, so the empty case has to be
// settled before that division. The result must equal Pick{}, which also means that no walk start
// is reported.
TEST(PhotoPicking, NoCandidatesGiveNothingInEveryOrder) {
    const ListCandidates none = ListCandidates::undated(0);
    const PhotoQuery::Walk walk{.every = PhotoQuery::Walk::Every::day, .by = 3};
    for (PhotoQuery::Order order : allCases<PhotoQuery::Order>()) {
        for (const std::optional<PhotoQuery::Walk>& walking : {std::optional<PhotoQuery::Walk>(), std::optional(walk)}) {
            const PhotoQuery query{.order = order, .walk = walking};
            EXPECT_EQ(PhotoPicking::pick(none, query, "list", contextAt(hourStart), hourStart), Pick{})
                << rawValue(order);
        }
    }
}

TEST(PhotoPicking, AWalkMovesItsWindowAndWrapsAround) {
    // Day 19673 since 1970 (12 November 2023) times 3 leaves 9 over 10 candidates.
    const Instant day = Instant::fromSecondsSince1970(19673.0 * 86400 + 3600);
    const ListCandidates ten = ListCandidates::undated(10);
    // Builds a query for a window of four photos that moves by the given number of positions each
    // day.
    const auto walking = [](qint64 by, PhotoQuery::Order order) {
        return PhotoQuery{.order = order, .count = 4, .walk = PhotoQuery::Walk{.every = PhotoQuery::Walk::Every::day, .by = by}};
    };
    const struct {
        const char* name;
        PhotoQuery query;
        Instant now;
        // The positions in the window, then the position at which it starts. That start is the day
        // number times the step, brought into 0 to 9. With step -1, -19673 becomes 7; day -5 times
        // 3 is -15 and becomes 5. The largest step ends in 7 and the day number in 3, so 21 leaves
        // 1, which only comes out if the product is never formed in 64 bits.
        Pick pick;
    } cases[] = {
        {"start 9 takes the window over the end", walking(3, PhotoQuery::Order::newest), day, {{9, 0, 1, 2}, 9}},
        {"the next midnight moves it by 3", walking(3, PhotoQuery::Order::newest), day.addingSeconds(86400), {{2, 3, 4, 5}, 2}},
        {"oldest walks the same positions", walking(3, PhotoQuery::Order::oldest), day, {{9, 0, 1, 2}, 9}},
        {"a negative step counts back", walking(-1, PhotoQuery::Order::newest), day, {{7, 8, 9, 0}, 7}},
        {"before 1970 the steps count down", walking(3, PhotoQuery::Order::newest),
         Instant::fromSecondsSince1970(-5 * 86400 + 100), {{5, 6, 7, 8}, 5}},
        {"a huge step does not overflow", walking(std::numeric_limits<qint64>::max(), PhotoQuery::Order::newest), day,
         {{1, 2, 3, 4}, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoPicking::pick(ten, c.query, "walk", contextAt(c.now), c.now), c.pick) << c.name;
}

}  // namespace photo_picking_test
