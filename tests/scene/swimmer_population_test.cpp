// SwimmerPopulation: populating, growing and shrinking with the grid following, removal of
// everything, and the safe handling of a second populate and of adding without an index.
#include <gtest/gtest.h>

#include <vector>

#include "scene/random.h"
#include "scene/swimmer_population.h"

using driftglow::scene::RandomSequence;
using driftglow::scene::Swimmer;
using driftglow::scene::SwimmerPopulation;

namespace {

// Checks that a population and its neighbour index stay in step while swimmers are added, removed
// and moved to a new index. The index appears with the first populate or added swimmer and goes
// with removeAll, while removing swimmers one by one leaves it in place. Its count covers placed
// tickets only, so it can lag behind the population until the next swim. Addresses taken with
// members() are compared to show that the surviving swimmers are the same objects; they are not
// dereferenced, as some may already be destroyed.
std::vector<const Swimmer*> members(const SwimmerPopulation& population) {
    std::vector<const Swimmer*> list;
    for (std::int32_t i = 0; i < population.count(); ++i) {
        list.push_back(&population.swimmer(i));
    }
    return list;
}

TEST(SwimmerPopulation, PopulateZeroLeavesAnEmptyPopulationWithAnIndex) {
    RandomSequence random;
    SwimmerPopulation population(random);
    EXPECT_EQ(population.neighbourIndex(), nullptr);
    population.populate(0);
    EXPECT_EQ(population.count(), 0);
    ASSERT_NE(population.neighbourIndex(), nullptr);
    // With no swimmers, a swim must leave the new index empty.
    population.swimAll(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(population.neighbourIndex()->count(), 0);
}

TEST(SwimmerPopulation, GrowingAppendsAndShrinkingDestroysTheLast) {
    RandomSequence random;
    random.seedRandom(3);
    SwimmerPopulation population(random);
    population.populate(3);
    population.swimAll(0.0f, 1.0f / 60.0f);
    const std::vector<const Swimmer*> firstThree = members(population);

    population.addSwimmer();
    population.addSwimmer();
    EXPECT_EQ(population.count(), 5);
    EXPECT_EQ(population.neighbourIndex()->count(), 5);
    std::vector<const Swimmer*> all = members(population);
    // Equal addresses show that growing neither moves nor replaces the swimmers already there.
    EXPECT_EQ(std::vector<const Swimmer*>(all.begin(), all.begin() + 3), firstThree);

    population.removeSwimmer();
    population.removeSwimmer();
    // Removal must take from the end: dropping any of the first three would change this list.
    EXPECT_EQ(members(population), firstThree);
    EXPECT_EQ(population.neighbourIndex()->count(), 3);
    population.swimAll(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(population.neighbourIndex()->count(), 3);
}

TEST(SwimmerPopulation, RemovingFromAnEmptyPopulationDoesNothing) {
    RandomSequence random;
    SwimmerPopulation population(random);
    population.removeSwimmer();
    EXPECT_EQ(population.count(), 0);
    population.populate(1);
    population.removeSwimmer();
    // The first removal empties the population, so this one meets an empty population that still
    // has its index.
    population.removeSwimmer();
    EXPECT_EQ(population.count(), 0);
    EXPECT_NE(population.neighbourIndex(), nullptr);
}

TEST(SwimmerPopulation, RemoveAllDropsSwimmersAndIndex) {
    RandomSequence random;
    SwimmerPopulation population(random);
    population.populate(4);
    population.removeAll();
    EXPECT_EQ(population.count(), 0);
    EXPECT_EQ(population.neighbourIndex(), nullptr);
    // There is neither a swimmer nor an index now; the call only has to return normally.
    population.swimAll(0.0f, 0.1f);
}

// Re-issued tickets are unplaced until the swimmers' next swim.
TEST(SwimmerPopulation, RebuildGridMovesTheSwimmersToTheNewIndex) {
    RandomSequence random;
    SwimmerPopulation population(random);
    population.populate(4);
    EXPECT_EQ(population.neighbourIndex()->count(), 4);
    population.rebuildGrid();
    EXPECT_EQ(population.count(), 4);
    // Unlike populate, which places new swimmers at once, a rebuild leaves the count at 0 although
    // four swimmers remain.
    EXPECT_EQ(population.neighbourIndex()->count(), 0);
    population.swimAll(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(population.neighbourIndex()->count(), 4);
}

// A second populate would otherwise leave swimmers with tickets into the destroyed index.
TEST(SwimmerPopulation, PopulatingAgainStartsAfresh) {
    RandomSequence random;
    SwimmerPopulation population(random);
    population.populate(3);
    population.populate(2);
    // The second populate replaces the first group: 2 swimmers, not 3 + 2 = 5.
    EXPECT_EQ(population.count(), 2);
    EXPECT_EQ(population.neighbourIndex()->count(), 2);
    // Swimming uses every swimmer's ticket, so one left over from the old index would come into
    // play here.
    population.swimAll(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(population.neighbourIndex()->count(), 2);
    population.removeAll();
    EXPECT_EQ(population.count(), 0);
}

TEST(SwimmerPopulation, AddingAfterRemoveAllBuildsAnIndex) {
    RandomSequence random;
    SwimmerPopulation population(random);
    population.populate(2);
    population.removeAll();
    population.addSwimmer();
    EXPECT_EQ(population.count(), 1);
    // This has to be an ASSERT, because the next line dereferences the index.
    ASSERT_NE(population.neighbourIndex(), nullptr);
    EXPECT_EQ(population.neighbourIndex()->count(), 1);
}

}  // namespace
