// The per-frame update of a jellyfish body on hand-made joints: joint positions and anchor
// directions of both domes, which anchors the strands hang from, and the water currents on the
// strands (0.2 for the rim strands, 0.5 for the core strands).
#include "render/jellyfish.h"

#include <gtest/gtest.h>

#include <memory>

using driftglow::render::Jellyfish;
using driftglow::render::MeshSet;
using driftglow::render::Strand;
using driftglow::scene::CurrentList;
using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::normalize;
using driftglow::scene::RadialCurrent;
using driftglow::scene::RandomSequence;
using driftglow::scene::UniformCurrent;
using driftglow::scene::Vector3;

namespace {

constexpr std::array<unsigned, 3> kKeys{2, 3, 4};
constexpr std::array<float, 3> kWeights{0.25f, 0.5f, 0.25f};

// Joint j of keyframe k sits at (j, k, 1 + j / 10): the blend of keys 2, 3, 4 with the weights
// above is (j, 3, 1 + j / 10).
void FillJoints(MeshSet& set) {
    for (unsigned k = 0; k < set.keyframeCount; ++k) {
        for (unsigned j = 0; j < set.jointCount; ++j) {
            set.jointOffsets[k * set.jointCount + j] = {static_cast<float>(j), static_cast<float>(k),
                                                        1.0f + static_cast<float>(j) / 10.0f};
        }
    }
}

D3DXMATRIX ShrinkAndMove() {
    D3DXMATRIX scaling, translation, world;
    D3DXMatrixScaling(&scaling, 0.85f, 0.85f, 0.85f);
    D3DXMatrixTranslation(&translation, 10, -50, 5);
    return *D3DXMatrixMultiply(&world, &scaling, &translation);
}

Vector3 Placed(Vector3 model) { return Vector3{10, -50, 5} + model * 0.85f; }

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(JellyfishUpdate, RimAnchorsPointFromEachJointToItsPartner) {
    MeshSet rim(10, 64, 32);
    FillJoints(rim);
    rim.blendAnchorsByPairs(ShrinkAndMove(), kKeys, kWeights);
    for (unsigned j : {0u, 31u, 32u, 63u}) {
        ExpectNear(rim.jointPositions[j], Placed({static_cast<float>(j), 3, 1 + static_cast<float>(j) / 10}),
                   "joint " + std::to_string(j));
    }
    for (unsigned a : {0u, 17u, 31u}) ExpectNear(rim.anchorDirections[a], Vector3{32, 0, 3.2f} * 0.85f, "anchor");
}

TEST(JellyfishUpdate, CoreAnchorsPointAwayFromTheAxisPointTurnedButNotRenormalised) {
    MeshSet core(10, 12, 12);
    FillJoints(core);
    core.blendAnchorsRadial(ShrinkAndMove(), kKeys, kWeights);
    for (unsigned j : {0u, 5u, 11u}) {
        const Vector3 model{static_cast<float>(j), 3, 1 + static_cast<float>(j) / 10};
        ExpectNear(core.jointPositions[j], Placed(model), "joint " + std::to_string(j));
        ExpectNear(core.anchorDirections[j], normalize(model - Vector3{0, 0.1f, 0}) * 0.85f, "direction");
    }
}

// A jellyfish wired to two hand-made domes and five empty parts.
struct WiredJellyfish {
    WiredJellyfish() {
        sets.push_back(std::make_unique<MeshSet>(10, 64, 32));
        sets.push_back(std::make_unique<MeshSet>(10, 12, 12));
        for (int i = 0; i < 5; ++i) sets.push_back(std::make_unique<MeshSet>(10, 0, 0));
        FillJoints(*sets[0]);
        FillJoints(*sets[1]);
        for (std::size_t i = 0; i < sets.size(); ++i) jellyfish.body->addPart(sets[i].get(), i >= 2 ? 1 : 0);
    }
    std::vector<std::unique_ptr<MeshSet>> sets;
    RandomSequence random;
    Jellyfish jellyfish{random};
};

std::vector<Strand*> StrandList(const Jellyfish& jellyfish) {
    std::vector<Strand*> list;
    for (Strand* strand = jellyfish.body->strands; strand != nullptr; strand = strand->next) list.push_back(strand);
    return list;
}

TEST(JellyfishUpdate, RimStrandsHangFromTheLargeDomeAndCoreStrandsFromTheSmallOne) {
    WiredJellyfish wired;
    D3DXMATRIX orientation;
    D3DXMatrixIdentity(&orientation);
    wired.jellyfish.body->updateBody(0.0f, 1.5f, {10, -50, 5}, orientation);  // s = 1.5: keys 2, 3, 4
    ASSERT_EQ(wired.jellyfish.body->keys, kKeys);
    const std::vector<Strand*> strands = StrandList(wired.jellyfish);
    struct Case {
        unsigned position;
        const MeshSet* set;
        unsigned anchor;
    } const cases[] = {{0, wired.sets[0].get(), 0},
                       {31, wired.sets[0].get(), 31},
                       {32, wired.sets[1].get(), 0},
                       {43, wired.sets[1].get(), 11}};
    for (const Case& c : cases) {
        const Strand& strand = *strands[c.position];
        EXPECT_EQ(strand.nodes[0], c.set->jointPositions[c.anchor]) << "strand " << c.position;
        EXPECT_EQ(strand.drawNodes, strand.nodes);
        // The first link leaves the anchor within its bend limit of straight away from the body.
        const Vector3 link = strand.nodes[1] - strand.nodes[0];
        EXPECT_LT(dot(normalize(link), normalize(c.set->anchorDirections[c.anchor])), std::cos(169.9f * 0.017453293f));
    }
}

TEST(JellyfishUpdate, CurrentsPushRimStrandsByAFifthAndCoreStrandsByAHalf) {
    WiredJellyfish wired;
    CurrentList currents;
    auto uniform = std::make_unique<UniformCurrent>();
    uniform->setDirection({0, 1, 0});  // 2 units per second upwards
    currents.addCurrent(std::move(uniform));
    auto radial = std::make_unique<RadialCurrent>();  // varies with place, so the sampled nodes matter
    currents.addCurrent(std::move(radial));
    const std::vector<Strand*> strands = StrandList(wired.jellyfish);
    strands[32]->drawNodes[3] = {5, 0, 0};
    wired.jellyfish.body->applyCurrents(currents, 0.25f);
    struct Case {
        unsigned position;
        float factor;
    } const cases[] = {{0, 0.2f}, {31, 0.2f}, {32, 0.5f}, {43, 0.5f}};
    for (const Case& c : cases) {
        const Strand& strand = *strands[c.position];
        for (unsigned k = 0; k < 8; ++k) {
            // Sampled where the strand was last drawn (the rest line before any update).
            const Vector3 p = strand.drawNodes[k];
            const float r = length(p);
            const Vector3 expected = (Vector3{0, 2, 0} + normalize(p) * (r * std::exp(-0.025f * r))) * 0.25f * c.factor;
            ExpectNear(strand.velocities[k], expected, "strand " + std::to_string(c.position));
        }
    }
}

}  // namespace
