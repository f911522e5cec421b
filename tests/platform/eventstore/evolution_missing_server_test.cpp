// The event store on a bus where Evolution Data Server cannot start, until it comes up later.
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/private_evolution.h"

#include <gtest/gtest.h>

namespace evolution_missing_server_test {

namespace {

class MissingServerTest : public PrivateEvolutionTest {
protected:
    static void SetUpTestSuite() { startBus(Parts::none); }
};

TEST_F(MissingServerTest, SaysOnceThatNoServerRunsAndPicksItUpWhenItStarts) {
    EXPECT_EQ(evolutionParts(), EvolutionParts::none);
    expectMissingPartsPickedUpLater(QStringLiteral("not running"));
}

}  // namespace

}  // namespace evolution_missing_server_test
