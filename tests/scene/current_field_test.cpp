// Currents: the three velocity fields, head insertion and summing in CurrentList, ownership of the
// chain, and the six scene currents with their paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "scene/current_field.h"
#include "scene/marine_snow.h"
#include "scene/scene_currents.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::addSceneCurrents;
using driftglow::scene::CurrentBlock;
using driftglow::scene::CurrentField;
using driftglow::scene::CurrentList;
using driftglow::scene::length;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RadialCurrent;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::SwirlCurrent;
using driftglow::scene::UniformCurrent;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

// A constant current that counts its destructions.
struct CountedCurrent final : CurrentField {
    // Keeps a reference to the test's counter, so the counter must be declared before the list
    // that owns this object and outlive it.
    CountedCurrent(Vector3 v, int& destroyed) : velocity(v), destroyed(destroyed) {}
    ~CountedCurrent() override { ++destroyed; }
    // Ignores the point, so its share of a summed velocity is known exactly wherever the list is
    // asked.
    Vector3 velocityAt(Vector3) const override { return velocity; }
    Vector3 velocity;
    int& destroyed;
};

TEST(CurrentField, RadialPushesOutwardsPeakingAtForty) {
    RadialCurrent radial;
    radial.setCentre({0, -50, 0});
    radial.setStrength(0.1f);
    EXPECT_EQ(radial.velocityAt({0, -50, 0}), zeroVector);  // direction normalises to zero
    // The expected peak is 0.1 * 40 / e, about 1.47, at distance 40 from the centre.
    const float peak = 0.1f * 40.0f * std::exp(-1.0f);
    EXPECT_TRUE(vectorsNear(radial.velocityAt({40, -50, 0}), Vector3{peak, 0, 0}, 1e-6f));
    // This point and the next lie 39.5 from the centre, one above and one below, where the speed
    // must be just under the peak.
    EXPECT_LT(length(radial.velocityAt({0, -10.5f, 0})), peak);
    EXPECT_LT(length(radial.velocityAt({0, -89.5f, 0})), peak);
    radial.setStrength(-0.1f);
    // A negative strength turns the flow round: at 40 units towards -z the velocity points to +z,
    // back to the centre.
    EXPECT_TRUE(vectorsNear(radial.velocityAt({0, -50, -40}), Vector3{0, 0, peak}, 1e-6f));  // inwards
}

TEST(CurrentField, SwirlCirclesItsAxisPeakingAtTen) {
    SwirlCurrent swirl;
    swirl.setPoint({20, -50, 0});
    swirl.setStrength(0.5f);
    EXPECT_EQ(swirl.axis(), (Vector3{0, 0, 1}));
    // Shares x and y with the swirl's point and differs only in z, so its distance to the axis is
    // zero.
    EXPECT_EQ(swirl.velocityAt({20, -50, 35}), zeroVector);  // anywhere on the axis
    // Counter-clockwise about +z: at +x of the axis the water moves towards +y, whatever z is.
    const float peak = 0.5f * 100.0f * std::exp(-2.0f);
    // The point is 10 from the axis, where the speed is 50 * e^-2, about 6.77; its z of 7 must not
    // matter. The next check turns a quarter further, from +x to +y, and the flow turns with it to
    // -x.
    EXPECT_TRUE(vectorsNear(swirl.velocityAt({30, -50, 7}), Vector3{0, peak, 0}, 1e-5f));
    EXPECT_TRUE(vectorsNear(swirl.velocityAt({20, -40, 0}), Vector3{-peak, 0, 0}, 1e-5f));
    // Distances 9 and 11 bracket the peak at 10, so a maximum shifted by a whole unit or more
    // would fail one of the two.
    EXPECT_LT(length(swirl.velocityAt({29, -50, 0})), peak);
    EXPECT_LT(length(swirl.velocityAt({31, -50, 0})), peak);
}

TEST(CurrentField, UniformIsTheSameEverywhere) {
    UniformCurrent uniform;
    // A new uniform current flows towards -z at speed 2. Setting a unit direction afterwards keeps
    // that speed, giving (0, 2, 0).
    EXPECT_EQ(uniform.velocityAt({1, 2, 3}), (Vector3{0, 0, -2}));
    uniform.setDirection({0, 1, 0});
    EXPECT_EQ(uniform.velocityAt({-100, 7, 0}), (Vector3{0, 2, 0}));
}

TEST(CurrentList, InsertsAtTheHeadSumsAndOwnsTheChain) {
    int destroyed = 0;
    {
        CurrentList list;
        EXPECT_EQ(list.velocityAt({1, 1, 1}), zeroVector);
        auto first = std::make_unique<CountedCurrent>(Vector3{1, 0, 0}, destroyed);
        auto second = std::make_unique<CountedCurrent>(Vector3{0, 2, 0}, destroyed);
        // Raw pointers are taken before the moves, since the unique_ptrs are empty afterwards
        // while the links still need checking.
        CurrentField* firstRaw = first.get();
        CurrentField* secondRaw = second.get();
        list.addCurrent(std::move(first));
        list.addCurrent(std::move(second));
        // Adding null must leave the chain as it is; the head, the links and the sum below are all
        // checked after this call.
        list.addCurrent(nullptr);
        EXPECT_EQ(list.head(), secondRaw);
        EXPECT_EQ(secondRaw->next(), firstRaw);
        EXPECT_EQ(secondRaw->previous(), nullptr);
        EXPECT_EQ(firstRaw->previous(), secondRaw);
        EXPECT_EQ(firstRaw->next(), nullptr);
        EXPECT_EQ(list.velocityAt({5, 5, 5}), (Vector3{1, 2, 0}));
    }
    // The inner scope has destroyed the list by now. A count of exactly 2 shows that each current
    // was deleted once, with none leaked.
    EXPECT_EQ(destroyed, 2);
}

// The block evaluation must give exactly the floats of the point-by-point one, including the
// zero contributions at a radial centre and on a swirl axis.
TEST(CurrentList, BlockEvaluationEqualsPointEvaluationBitForBit) {
    RandomSequence random;
    int destroyed = 0;
    MarineSnow snow(0, random);
    // The returned pointers refer to currents held in the list of snow, so snow has to stay alive
    // while they are used.
    const SceneCurrents currents = addSceneCurrents(snow);
    // Moves the scene currents off their round starting positions, so the comparison runs on less
    // tidy numbers.
    moveSceneCurrents(currents, 17.25f);
    CurrentList list;
    auto radial = std::make_unique<RadialCurrent>();
    radial->setCentre({1, 2, 3});
    list.addCurrent(std::move(radial));
    auto swirl = std::make_unique<SwirlCurrent>();
    swirl->setPoint({-4, 5, 0});
    list.addCurrent(std::move(swirl));
    list.addCurrent(std::make_unique<CountedCurrent>(Vector3{0.5f, -0.25f, 1}, destroyed));
    list.addCurrent(std::make_unique<UniformCurrent>());

    // The fixed seed repeats the same points on every run, so a failing index can be reproduced.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-130.0f, 30.0f);
    auto block = std::make_unique<CurrentBlock>();
    // The cast gives both list elements the type const CurrentList*, without which the braced list
    // has no single type to deduce.
    for (const CurrentList* currentList : {&snow.currentList(), static_cast<const CurrentList*>(&list)}) {
        // 37 is no multiple of 4 or 8, so an evaluation working in groups of that size has a
        // remainder to handle. The block is reused, so entries past the count still hold values
        // from the round before.
        for (std::size_t count : {CurrentBlock::capacity, std::size_t{37}}) {
            block->count = count;
            for (std::size_t i = 0; i < count; ++i) {
                block->x[i] = coordinate(rng);
                block->y[i] = coordinate(rng);
                block->z[i] = coordinate(rng);
            }
            // Random points would practically never hit a centre or an axis, so four are placed
            // there: the radial centre and swirl axis of the local list, then those of two scene
            // currents. Both lists are asked about all four.
            const Vector3 special[] = {
                {1, 2, 3}, {-4, 5, 77}, currents.radial6->centre(), currents.swirl4->point() + Vector3{0, 0, 9}};
            for (std::size_t i = 0; i < 4; ++i) {
                block->x[i] = special[i].x;
                block->y[i] = special[i].y;
                block->z[i] = special[i].z;
            }
            // Fills vx, vy and vz from the positions, which stay in the block and are read again
            // below for the point-by-point result.
            currentList->velocitiesAt(*block);
            for (std::size_t i = 0; i < count; ++i) {
                const Vector3 expected = currentList->velocityAt({block->x[i], block->y[i], block->z[i]});
                // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0, and it
                // also works for NaN.
                ASSERT_EQ(std::memcmp(&expected.x, &block->vx[i], sizeof(float)), 0) << i;
                ASSERT_EQ(std::memcmp(&expected.y, &block->vy[i], sizeof(float)), 0) << i;
                ASSERT_EQ(std::memcmp(&expected.z, &block->vz[i], sizeof(float)), 0) << i;
            }
        }
    }
}

TEST(SceneCurrents, SixCurrentsNewestFirstAlongTheirPaths) {
    RandomSequence random;
    MarineSnow snow(0, random);
    const SceneCurrents currents = addSceneCurrents(snow);
    // Each current is inserted at the head, so the one added last, radial6, comes first and swirl1
    // ends the chain.
    const CurrentField* expectedOrder[] = {currents.radial6,  currents.swirl5, currents.swirl4,
                                           currents.uniform3, currents.swirl2, currents.swirl1};
    const CurrentField* field = snow.currentList().head();
    for (const CurrentField* expected : expectedOrder) {
        // ASSERT stops the test here on a mismatch, before the next line would follow a null or
        // wrong pointer.
        ASSERT_EQ(field, expected);
        field = field->next();
    }
    // The chain must end after the sixth current, so an extra one fails here.
    EXPECT_EQ(field, nullptr);

    // These are the positions and strengths right after adding, before any move. They differ from
    // the positions at t = 0: swirl1 starts at y = -50 but moves to -30.
    EXPECT_EQ(currents.swirl1->point(), (Vector3{-20, -50, 0}));
    EXPECT_EQ(currents.swirl1->strength(), 0.125f);
    EXPECT_EQ(currents.swirl2->point(), (Vector3{20, -50, 0}));
    EXPECT_EQ(currents.swirl2->strength(), -0.075f);
    EXPECT_EQ(currents.uniform3->direction(), (Vector3{0, 1, 0}));
    EXPECT_EQ(currents.uniform3->magnitude(), 2.0f);
    EXPECT_EQ(currents.swirl4->point(), (Vector3{0, -70, 0}));
    EXPECT_EQ(currents.swirl4->strength(), -0.1375f);
    EXPECT_EQ(currents.swirl5->point(), (Vector3{0, -35, 0}));
    EXPECT_EQ(currents.swirl5->strength(), 0.125f);
    EXPECT_EQ(currents.radial6->centre(), (Vector3{0, -50, 0}));
    EXPECT_EQ(currents.radial6->strength(), 0.1f);

    // At t = 0 every sine is 0 and every cosine 1.
    moveSceneCurrents(currents, 0.0f);
    // The y path of swirl1 is 20 * cos(0.25 t) - 50, which gives 20 - 50 = -30 here.
    EXPECT_EQ(currents.swirl1->point(), (Vector3{-20, -30, 0}));
    EXPECT_EQ(currents.swirl2->point(), (Vector3{-20, -85, 0}));
    EXPECT_EQ(currents.swirl4->point(), (Vector3{0, -95, 0}));
    EXPECT_EQ(currents.swirl5->point(), (Vector3{0, -10, 0}));
    EXPECT_EQ(currents.radial6->centre(), (Vector3{0, 15, -25}));
    EXPECT_EQ(currents.uniform3->direction(), (Vector3{0, 1, 0}));

    // A quarter period of the first swirl's x path: 0.35 t = π/2.
    const float t = 3.14159265f / 2.0f / 0.35f;
    moveSceneCurrents(currents, t);
    EXPECT_NEAR(currents.swirl1->point().x, 5.0f, 1e-4f);
    // The other paths run at their own rates and are mid-swing at this time: y is about -41.32
    // here, and the z of radial6 below about -11.35. A rate shared by mistake between paths would
    // show up.
    EXPECT_NEAR(currents.swirl1->point().y, 20.0f * std::cos(0.25f * t) - 50.0f, 1e-4f);
    EXPECT_NEAR(currents.radial6->centre().z, -25.0f * std::cos(0.245f * t), 1e-4f);
}

}  // namespace
