// LocalFrame: the reset state, the conversions between local and world space, and the orientation
// rebuild with its degenerate and non-unit cases.
#include <gtest/gtest.h>

#include "scene/local_frame.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::cross;
using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::LocalFrame;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

// Pins down the axis convention and the rebuild of a frame from a new forward direction. The side,
// up and forward axes start as +x, +y and +z, and a rebuild takes the up axis already stored in
// the frame to work out the side, then a new up. Tests therefore call setUp before orienting, and
// a spoiled up carries over into the next rebuild. Frame is a plain concrete LocalFrame;
// CountingFrame also shows how often the overridable step runs.
struct Frame : LocalFrame {};

// Counts the virtual regenerateSide calls that orientToForward makes.
struct CountingFrame : LocalFrame {
    int regenerations = 0;
    void regenerateSide() override {
        ++regenerations;
        LocalFrame::regenerateSide();
    }
};

TEST(LocalFrame, ResetStateIsTheIdentity) {
    Frame frame;
    // Every field is moved off its default first, so a reset that misses one shows.
    frame.setSide(1, 2, 3);
    frame.setUp(4, 5, 6);
    frame.setForward(7, 8, 9);
    frame.setPosition(10, 11, 12);
    frame.resetFrame();
    EXPECT_EQ(frame.side(), (Vector3{1, 0, 0}));
    EXPECT_EQ(frame.up(), (Vector3{0, 1, 0}));
    EXPECT_EQ(frame.forward(), (Vector3{0, 0, 1}));
    EXPECT_EQ(frame.position(), zeroVector);
    EXPECT_FALSE(frame.isLeftHanded());
    const Vector3 p{3.5f, -2.0f, 8.0f};
    EXPECT_EQ(frame.localToWorldPoint(p), p);
    EXPECT_EQ(frame.worldToLocalPoint(p), p);
    EXPECT_EQ(frame.worldToLocalDirection(p), p);
    EXPECT_EQ(frame.localToWorldDirection(p), p);
    EXPECT_EQ(frame.forwardToSide(Vector3{0, 0, 1}), (Vector3{1, 0, 0}));
}

TEST(LocalFrame, SettersStoreWithoutNormalisingOrTouchingTheOtherAxes) {
    Frame frame;
    EXPECT_EQ(frame.setUp(0, 3, 0), (Vector3{0, 3, 0}));
    EXPECT_EQ(frame.setForward(2, 0, 0), (Vector3{2, 0, 0}));
    // Side is still (1, 0, 0) although forward is now parallel to it: the setters leave it to the
    // caller to keep the axes perpendicular.
    EXPECT_EQ(frame.side(), (Vector3{1, 0, 0}));
    EXPECT_EQ(frame.up(), (Vector3{0, 3, 0}));
    EXPECT_EQ(frame.forward(), (Vector3{2, 0, 0}));
    EXPECT_EQ(frame.setPosition(1, 2, 3), (Vector3{1, 2, 3}));
    EXPECT_EQ(frame.setSide(0, 0, -1), (Vector3{0, 0, -1}));
}

TEST(LocalFrame, OrientToForwardBuildsARightHandedFrameFromTheOldUp) {
    struct Case {
        Vector3 forward;
        Vector3 oldUp;
        Vector3 side;
        Vector3 up;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 1}},
        // Not unit length: forward keeps its length and up comes out with the same length.
        {{0, 0, 2}, {0, 1, 0}, {1, 0, 0}, {0, 2, 0}},
        // Parallel to the old up: the frame degenerates.
        {{0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    // The expected side is the old up × forward at unit length, and the expected up is forward ×
    // side. For forward (0, 0, 2) the first product is (2, 0, 0), cut to (1, 0, 0), and the second
    // is (0, 2, 0).
    for (const Case& c : cases) {
        CountingFrame frame;
        frame.setUp(c.oldUp.x, c.oldUp.y, c.oldUp.z);
        frame.orientToForward(c.forward);
        EXPECT_EQ(frame.forward(), c.forward);
        EXPECT_EQ(frame.side(), c.side);
        EXPECT_EQ(frame.up(), c.up);
        EXPECT_EQ(frame.regenerations, 1);
    }
}

TEST(LocalFrame, DegenerateFrameRecoversOnlyWithANonZeroUp) {
    Frame frame;
    frame.orientToForward(Vector3{0, 1, 0});
    // The first call left up at zero, and zero crossed with a sound forward is zero again, so the
    // frame cannot mend itself.
    frame.orientToForward(Vector3{1, 0, 0});
    EXPECT_EQ(frame.side(), zeroVector);
    EXPECT_EQ(frame.up(), zeroVector);
    frame.setUp(0, 1, 0);
    frame.orientToForward(Vector3{1, 0, 0});
    EXPECT_EQ(frame.side(), (Vector3{0, 0, -1}));
    EXPECT_EQ(frame.up(), (Vector3{0, 1, 0}));
}

TEST(LocalFrame, SetForwardAndUpNormalisesTheForward) {
    Frame frame;
    frame.setForwardAndUp(Vector3{0, 0, -5}, Vector3{0, 2, 0});
    EXPECT_EQ(frame.forward(), (Vector3{0, 0, -1}));
    EXPECT_EQ(frame.side(), (Vector3{-1, 0, 0}));
    EXPECT_EQ(frame.up(), (Vector3{0, 1, 0}));
}

TEST(LocalFrame, ConversionsRoundTripInAnOrientedFrame) {
    Frame frame;
    frame.setUp(0.2f, 1.0f, -0.1f);
    // This vector is about 0.943 long and not perpendicular to the up set above, so the checks
    // below need orientToUnitForward to normalise it and square up the other axes.
    frame.orientToUnitForward(Vector3{0.3f, -0.4f, 0.8f});
    frame.setPosition(5, -50, 12);
    const Vector3 side = frame.side();
    const Vector3 up = frame.up();
    const Vector3 forward = frame.forward();
    EXPECT_NEAR(length(side), 1.0f, 1e-6f);
    EXPECT_NEAR(length(up), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(side, forward), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(up, forward), 0.0f, 1e-6f);
    EXPECT_TRUE(vectorsNear(cross(side, up), forward, 1e-6f));  // right-handed

    const Vector3 p{-3.0f, 7.5f, 20.0f};
    // Looser than the checks on the axes, as floats near 50 are about 4e-6 apart and the error
    // passes through two conversions.
    EXPECT_TRUE(vectorsNear(frame.localToWorldPoint(frame.worldToLocalPoint(p)), p, 1e-4f));
    EXPECT_TRUE(vectorsNear(frame.worldToLocalDirection(forward), Vector3{0, 0, 1}, 1e-6f));
    EXPECT_TRUE(vectorsNear(frame.localToWorldPoint(zeroVector), frame.position(), 0.0f));
    // The local forward maps to the local side, so the world forward maps to the world side.
    EXPECT_TRUE(vectorsNear(frame.forwardToSideInWorld(forward), side, 1e-6f));
}

}  // namespace
