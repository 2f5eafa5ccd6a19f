// Strand sprites, link and bend constraints, the spline through the nodes, a chain that settles
// instead of exploding, and strands updated together as one by one.
#include "render/strand.h"

#include "scene/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

using driftglow::render::limitBendAngle;
using driftglow::render::placeAtDistance;
using driftglow::render::Strand;
using driftglow::render::StrandAnchor;
using driftglow::render::StrandVertex;
using driftglow::render::updateStrands;
using driftglow::scene::cross;
using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::normalize;
using driftglow::scene::RandomSequence;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

constexpr float kDegree = 0.017453293f;

float Angle(Vector3 a, Vector3 b) {
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot(normalize(a), normalize(b)))));
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(StrandSprites, EachSpriteSelectsItsSegmentAndFraction) {
    RandomSequence random;
    const Strand strand(256, 8, 1.0f, 1.0f, 170.0f, random);
    struct Case {
        unsigned sprite;
        int segment;  // -1: no segment selected
        float fraction;
    } const cases[] = {
        {0, 0, 0.0f},          // on node 0
        {128, 4, 0.5176471f},  // h = 9 x 128 / 255 = 4.5176...
        {254, 8, 0.9647059f},  // the last drawn sprite, just before the last node
        {255, -1, 0.0f},       // t = 1: segment 9 does not exist, never drawn
    };
    for (const Case& c : cases) {
        const StrandVertex& vertex = strand.strandVertices[c.sprite];
        for (int k = 0; k < 9; ++k) EXPECT_EQ(vertex.selectorWeights[k], k == c.segment ? 1.0f : 0.0f) << c.sprite;
        EXPECT_NEAR(vertex.fraction, c.fraction, 1e-5f) << c.sprite;
        EXPECT_EQ(strand.spriteFractions[c.sprite], vertex.fraction);
        EXPECT_NEAR(vertex.t, static_cast<float>(c.sprite) / 255.0f, 1e-6f);
    }
}

TEST(StrandSprites, NodesRestOnAVerticalLineWithBendLimitsFalling) {
    RandomSequence random;
    const Strand strand(256, 8, 1.0f, 1.0f, 170.0f, random);
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(strand.nodes[i], (Vector3{0, -0.2f * static_cast<float>(i) - 0.5f, 0}));
        EXPECT_EQ(strand.drawNodes[i], strand.nodes[i]);  // defined before the first update
        EXPECT_NEAR(strand.minBendAngles[i], (170.0f - 7.5f * static_cast<float>(i)) * kDegree, 1e-6f);
    }
}

// The seed after which the generator's next value is `value`, found by running the generator
// backwards: state' = state x 214013 + 2531011 (mod 2^32), value = bits 16..30 of state'.
std::uint32_t SeedGiving(int value) {
    std::uint32_t inverse = 214013u;  // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    return ((static_cast<std::uint32_t>(value) << 16) - 2531011u) * inverse;
}

TEST(StrandSprites, LinkLengthsReachBothEndsOfTheirRange) {
    RandomSequence random;
    struct Case {
        int drawn;
        float minimum, maximum, expected;
    } const cases[] = {
        {32767, 0.5f, 1.25f, 1.25f}, {0, 0.5f, 1.25f, 0.5f}, {32767, 3.0f, 5.0f, 5.0f}, {0, 3.0f, 5.0f, 3.0f}};
    for (const Case& c : cases) {
        random.seedRandom(SeedGiving(c.drawn));
        const Strand strand(256, 1, c.minimum, c.maximum, 170.0f, random);
        EXPECT_EQ(strand.linkLengths[0], c.expected) << c.drawn;
    }
}

TEST(StrandConstraints, PlaceAtDistanceFallsBackWhenThePointsCoincide) {
    const Vector3 a{1, 2, 3};
    struct Case {
        Vector3 b, fallback, expected;
    } const cases[] = {
        {{1, 6, 3}, {5, 5, 5}, {1, 4, 3}},  // along a -> b
        {{1, 2, 3}, {0, 0, 4}, {1, 2, 1}},  // coinciding: against the fallback
        {{1, 2, 3}, {0, 0, 0}, {1, 4, 3}},  // coinciding, no fallback: straight up
    };
    for (const Case& c : cases) ExpectNear(placeAtDistance(a, c.b, 2.0f, c.fallback), c.expected, 1e-6f, "place");
}

TEST(StrandConstraints, BendsBelowTheLimitOpenToItExactlyAndOthersStay) {
    const Vector3 p{1, 1, 1}, back{0, 1, 0};
    // Limits wider and narrower than a right angle: their cosines differ in sign.
    struct Case {
        float limitDegrees;
        float bendDegrees;  // angle between link and back
        bool changes;
    } const cases[] = {{150.0f, 179.0f, false}, {150.0f, 150.0f, false}, {150.0f, 120.0f, true}, {150.0f, 60.0f, true},
                       {150.0f, 0.0f, false},   {150.0f, 180.0f, false}, {60.0f, 150.0f, false}, {60.0f, 90.0f, false},
                       {60.0f, 61.0f, false},   {60.0f, 45.0f, true},    {60.0f, 1.0f, true},    {60.0f, 0.0f, false}};
    for (const Case& c : cases) {
        const float limit = c.limitDegrees * kDegree;
        // A link of length 2 at the given angle from back, in the x-y plane.
        const float a = c.bendDegrees * kDegree;
        const Vector3 q = p + Vector3{std::sin(a), std::cos(a), 0.0f} * 2.0f;
        const Vector3 result = limitBendAngle(p, q, back, std::cos(limit));
        SCOPED_TRACE(testing::Message() << "limit " << c.limitDegrees << ", bend " << c.bendDegrees);
        EXPECT_NEAR(length(result - p), 2.0f, 1e-5f);
        EXPECT_NEAR(result.z, p.z, 1e-6f) << "stays in the plane of link and back";
        if (c.changes) {
            EXPECT_NEAR(Angle(result - p, back), limit, 1e-4f);
        } else {
            ExpectNear(result, q, 1e-6f, "unchanged");
        }
    }
}

// A chain whose links have their rest lengths, leaving the anchor along -direction and turning
// by `turnDegrees` at every node, so each bend is 180 - turn degrees.
std::unique_ptr<Strand> ChainAt(Vector3 anchor, Vector3 direction, float turnDegrees) {
    RandomSequence random;
    auto chain = std::make_unique<Strand>(256, 8, 0.5f, 1.25f, 170.0f, random);
    Strand& strand = *chain;
    Vector3 heading = -normalize(direction);
    const Vector3 axis = normalize(cross(heading, Vector3{1, 0, 0}));
    strand.nodes[0] = anchor;
    for (unsigned i = 1; i < 8; ++i) {
        strand.nodes[i] = strand.nodes[i - 1] + heading * strand.linkLengths[i - 1];
        const float turn = turnDegrees * kDegree;
        heading = heading * std::cos(turn) + cross(axis, heading) * std::sin(turn);
    }
    return chain;
}

TEST(StrandConstraints, ASettledChainPassesBothPassesUnchanged) {
    const Vector3 anchor{3, -40, 2}, direction{0.2f, 1.0f, -0.3f};
    for (float turn : {0.0f, 4.0f, 9.9f}) {  // straight, and bends above every limit
        const std::unique_ptr<Strand> chain = ChainAt(anchor, direction, turn);
        Strand& strand = *chain;
        const std::vector<Vector3> before = strand.nodes;
        strand.updateStrand(anchor, direction);
        for (unsigned i = 0; i < 8; ++i) {
            ExpectNear(strand.nodes[i], before[i], 2e-5f, "node");
            ExpectNear(strand.velocities[i], zeroVector, 2e-5f, "velocity");
        }
    }
}

TEST(StrandSpline, CurveStartsOnNodeZeroEndsOnTheLastAndFollowsTheBasis) {
    const std::unique_ptr<Strand> chain = ChainAt({0, 0, 0}, {0, 1, 0}, 9.0f);
    Strand& strand = *chain;
    strand.updateStrand({0, 0, 0}, {0, 1, 0});
    ASSERT_EQ(strand.controlPoints.size(), 12u);
    // (1/6) [f^3 f^2 f 1] M on a segment matrix, as the vertex stage evaluates it.
    const auto curve = [&](unsigned segment, float f) {
        const D3DXMATRIX& m = strand.splineMatrices[segment];
        const float basis[4] = {f * f * f, f * f, f, 1.0f};
        Vector3 p;
        for (int r = 0; r < 4; ++r) p += Vector3{m.m[r][0], m.m[r][1], m.m[r][2]} * (basis[r] / 6.0f);
        return p;
    };
    ExpectNear(curve(0, 0.0f), strand.nodes[0], 1e-5f, "sprite 0 lies on node 0");
    ExpectNear(curve(8, 1.0f), strand.nodes[7], 1e-5f, "t = 1 lies on node 7");
    // Sprite 128: segment 4, control points nodes 2 to 5, uniform B-spline blending functions.
    const float f = strand.spriteFractions[128], g = 1.0f - f;
    const Vector3 expected =
        (strand.nodes[2] * (g * g * g) + strand.nodes[3] * (3 * f * f * f - 6 * f * f + 4) +
         strand.nodes[4] * (-3 * f * f * f + 3 * f * f + 3 * f + 1) + strand.nodes[5] * (f * f * f)) /
        6.0f;
    ExpectNear(curve(4, f), expected, 1e-5f, "sprite 128");
}

// Each frame as the body runs it: velocities overwritten (by the currents), then the update.
struct Scenario {
    const char* name;
    Vector3 push;        // per-frame displacement from the water
    float anchorCircle;  // radius of a circle the anchor moves on, one turn per 120 frames
};

TEST(StrandSettling, ChainsKeepTheirLinksAndStayInReach) {
    RandomSequence random;
    const Scenario scenarios[] = {
        {"still water", {0, 0, 0}, 0}, {"steady current", {0.05f, 0.02f, 0}, 0}, {"swinging anchor", {0, 0, 0}, 4}};
    const Vector3 centre{0, -50, 0}, direction = normalize(Vector3{0.3f, 1, -0.2f});
    for (const Scenario& s : scenarios) {
        random.seedRandom(7);
        Strand strand(256, 8, 3.0f, 5.0f, 170.0f, random);
        float reach = 0;
        for (float l : strand.linkLengths) reach += l;
        std::vector<Vector3> previous;
        float lastMove = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const float a = 6.2831855f * static_cast<float>(frame) / 120.0f;
            const Vector3 anchor = centre + Vector3{std::cos(a), 0, std::sin(a)} * s.anchorCircle;
            for (Vector3& v : strand.velocities) v = s.push;
            previous = strand.nodes;
            strand.updateStrand(anchor, direction);
            lastMove = 0;
            for (unsigned i = 0; i < 8; ++i) lastMove = std::fmax(lastMove, length(strand.nodes[i] - previous[i]));
            for (unsigned i = 0; i < 8; ++i) {
                ASSERT_TRUE(std::isfinite(strand.nodes[i].x) && std::isfinite(strand.nodes[i].y) &&
                            std::isfinite(strand.nodes[i].z))
                    << s.name << " frame " << frame;
                ASSERT_LE(length(strand.nodes[i] - anchor), reach + 1e-3f) << s.name;
            }
        }
        for (unsigned i = 0; i < 7; ++i) {
            EXPECT_NEAR(length(strand.nodes[i + 1] - strand.nodes[i]), strand.linkLengths[i], 1e-3f) << s.name;
            const Vector3 back = i == 0 ? direction : strand.nodes[i - 1] - strand.nodes[i];
            EXPECT_GE(Angle(strand.nodes[i + 1] - strand.nodes[i], back), strand.minBendAngles[i] - 1e-3f) << s.name;
        }
        if (s.anchorCircle == 0 && s.push == zeroVector) {
            EXPECT_LT(lastMove, 1e-4f) << "settled";
        }
    }
}

}  // namespace

namespace {

// Strands updated together by updateStrands end exactly as updated one by one, whether they run
// in a group (same node count) or alone (a node count that differs from its neighbours', or a
// remainder after the last group).
TEST(StrandUpdate, TogetherEqualsOneByOneBitForBit) {
    RandomSequence random;
    const unsigned nodeCounts[] = {8, 8, 8, 8, 8, 8, 5, 8, 8, 8, 8, 8, 3};
    constexpr std::size_t kStrands = std::size(nodeCounts);
    std::vector<std::unique_ptr<Strand>> together, alone;
    std::vector<Vector3> pushes(kStrands);
    std::vector<StrandAnchor> anchors;
    for (std::size_t i = 0; i < kStrands; ++i) {
        random.seedRandom(static_cast<std::uint32_t>(30 + i));
        together.push_back(std::make_unique<Strand>(256, nodeCounts[i], 0.5f, 4.0f, 170.0f, random));
        random.seedRandom(static_cast<std::uint32_t>(30 + i));
        alone.push_back(std::make_unique<Strand>(256, nodeCounts[i], 0.5f, 4.0f, 170.0f, random));
        pushes[i] = {0.03f * static_cast<float>(i % 4), -0.02f, 0.05f - 0.01f * static_cast<float>(i % 3)};
    }
    for (int frame = 0; frame < 90; ++frame) {
        anchors.clear();
        for (std::size_t i = 0; i < kStrands; ++i) {
            const float a = 0.1f * static_cast<float>(frame) + static_cast<float>(i);
            const Vector3 anchor{4 * std::cos(a), -50 + std::sin(2 * a), 3 * std::sin(a)};
            const Vector3 direction = normalize(Vector3{std::sin(a), 1, 0.3f});
            for (Vector3& v : together[i]->velocities) v = pushes[i] * static_cast<float>(frame % 7);
            for (Vector3& v : alone[i]->velocities) v = pushes[i] * static_cast<float>(frame % 7);
            anchors.push_back({together[i].get(), anchor, direction});
            alone[i]->updateStrand(anchor, direction);
        }
        updateStrands(anchors);
    }
    for (std::size_t i = 0; i < kStrands; ++i) {
        const Strand &a = *together[i], &b = *alone[i];
        EXPECT_EQ(std::memcmp(a.nodes.data(), b.nodes.data(), a.nodes.size() * sizeof(Vector3)), 0) << i;
        EXPECT_EQ(std::memcmp(a.velocities.data(), b.velocities.data(), a.velocities.size() * sizeof(Vector3)), 0) << i;
        EXPECT_EQ(std::memcmp(a.drawNodes.data(), b.drawNodes.data(), a.drawNodes.size() * sizeof(Vector3)), 0) << i;
        EXPECT_EQ(
            std::memcmp(a.splineMatrices.data(), b.splineMatrices.data(), a.splineMatrices.size() * sizeof(D3DXMATRIX)),
            0)
            << i;
    }
}

}  // namespace
