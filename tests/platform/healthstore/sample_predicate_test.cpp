// Which samples a window takes, at its edges.
#include "platform/healthstore/model/sample_predicate.h"

#include <gtest/gtest.h>

namespace healthstore {
namespace {

// The window takes in its start and leaves out its end. A sample ending at 100 still matches 100
// to 200, while one starting at 200 does not, so of two windows that meet at an instant just the
// later one takes a zero-length sample there.
TEST(HealthSamplePredicate, Edges) {
    const std::optional<Instant> none;
    const struct {
        const char* what;
        // An absent bound leaves its side open, even for a start of -1e9 or 1e12.
        std::optional<Instant> from, to;
        // Strict tests the start of the sample and not its end: 100 to 300 matches, 99 to 150 does
        // not.
        bool strict;
        double start, end;
        bool matches;
    } cases[] = {
        {"inside", Instant{100}, Instant{200}, false, 120, 130, true},
        {"ends exactly at the start", Instant{100}, Instant{200}, false, 50, 100, true},
        {"ends just before the start", Instant{100}, Instant{200}, false, 50, 99.999, false},
        {"starts exactly at the end", Instant{100}, Instant{200}, false, 200, 250, false},
        {"starts before, ends after", Instant{100}, Instant{200}, false, 50, 250, true},
        {"zero length at the start", Instant{100}, Instant{200}, false, 100, 100, true},
        {"zero length at the end", Instant{100}, Instant{200}, false, 200, 200, false},
        {"strict: starts before", Instant{100}, Instant{200}, true, 99, 150, false},
        {"strict: starts at the start", Instant{100}, Instant{200}, true, 100, 300, true},
        {"strict: starts at the end", Instant{100}, Instant{200}, true, 200, 200, false},
        {"no start", none, Instant{200}, false, -1e9, -1e9, true},
        {"no end", Instant{100}, none, false, 1e12, 1e12, true},
        {"no bounds", none, none, true, 0, 0, true},
    };
    for (const auto& each : cases)
        EXPECT_EQ((SamplePredicate{each.from, each.to, each.strict}.matches(Instant{each.start}, Instant{each.end})), each.matches)
            << each.what;
}

}  // namespace
}  // namespace healthstore
