// The event store when the bus runs Evolution's source registry but has no calendar factory,
// until the factory comes up later.
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/private_evolution.h"

#include <gtest/gtest.h>

#include <libedataserver/libedataserver.h>

namespace evolution_no_factory_test {

namespace {

class NoFactoryTest : public PrivateEvolutionTest {
protected:
    static void SetUpTestSuite() { startBus(Parts::registryOnly); }
};

TEST_F(NoFactoryTest, ListsNoCalendarItCannotOpenUntilTheFactoryStarts) {
    // The registry knows the calendar of this computer all the same.
    ESource* personal = e_source_registry_ref_source(registry, "system-calendar");
    ASSERT_TRUE(personal);
    g_object_unref(personal);
    EXPECT_EQ(evolutionParts(), EvolutionParts::registryOnly);
    expectMissingPartsPickedUpLater(QStringLiteral("no calendar factory"));
}

}  // namespace

}  // namespace evolution_no_factory_test
