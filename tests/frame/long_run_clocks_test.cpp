// Clocks that do not wear out: a scene started as if the saver had run 30 or 365 days moves, in
// one second at 60 Hz, as it does in its first second. Tolerances per frame: the pulse (keyframe
// parameter s) advances speed / 60 within 2e-5, the glow bands' time 0.2 x that within 3e-5, the
// snow's phase clock 1/60 within 1e-6, and every current's path point moves the exact step of its
// path within 1e-4 world units; the strands move every frame, on average within a factor of two
// of the first second and never by more than four times that average in one frame.
#include "tools/snapshot/scene_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using driftglow::app::JellyfishApp;
using driftglow::render::Jellyfish;
using driftglow::render::kGlowBandPeriod;
using driftglow::render::Strand;
using driftglow::scene::length;
using driftglow::scene::Vector3;

namespace {

using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 60;
constexpr double kDay = 86400.0;

// The change of a clock that wraps at `period`, taken forward.
double Advance(double before, double after, double period) { return std::fmod(after - before + period, period); }

// The first swirl's path and the radial current's centre at time t, in double.
Vector3 Swirl1At(double t) {
    return {static_cast<float>(25.0 * std::sin(double{0.35f} * t) - 20.0),
            static_cast<float>(20.0 * std::cos(double{0.25f} * t) - 50.0), 0.0f};
}
Vector3 Radial6At(double t) {
    return {static_cast<float>(20.0 * std::sin(double{0.3525f} * t)),
            static_cast<float>(15.0 * std::cos(double{0.145f} * t)),
            static_cast<float>(-25.0 * std::cos(double{0.245f} * t))};
}

struct Second {
    double meanStrandStep = 0;  // mean over frames of the mean node displacement
    double largestStrandStep = 0;
    double smallestStrandStep = 1e9;
};

// Mean displacement of every strand node of every jellyfish between two copies of the nodes.
double StrandStep(const std::vector<Vector3>& before, const std::vector<Vector3>& after) {
    double sum = 0;
    for (std::size_t i = 0; i < before.size(); ++i) sum += length(after[i] - before[i]);
    return sum / static_cast<double>(before.size());
}

std::vector<Vector3> StrandNodes(JellyfishApp& app) {
    std::vector<Vector3> nodes;
    for (const auto& jellyfish : app.scene.jellyfish) {
        for (const Strand* strand = jellyfish->body->strands; strand != nullptr; strand = strand->next) {
            nodes.insert(nodes.end(), strand->drawNodes.begin(), strand->drawNodes.end());
        }
    }
    return nodes;
}

// One frame's step of the scene, without drawing it: the clocks are what is looked at.
void Step(JellyfishApp& app) {
    app.clocks.appTime += kStep;
    app.clocks.elapsedTime = kStep;
    app.AdvanceScene();
}

// One second of the scene after `epoch` seconds (and a second to settle), checking every clock
// frame by frame.
Second RunOneSecond(double epoch) {
    SceneOptions options;
    options.width = 160;
    options.height = 120;
    options.jellyfish = 2;
    options.particles = 300;
    options.epoch = epoch;
    SceneRunner runner(options);
    EXPECT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    for (int frame = 0; frame < kFrames; ++frame) Step(app);

    Second second;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::vector<float> s, glow;
        for (const auto& jellyfish : app.scene.jellyfish) {
            s.push_back(jellyfish->body->animationParameter);
            glow.push_back(jellyfish->body->glowTime);
        }
        const float snowTime = app.scene.snow->time();
        const double t = app.clocks.appTime;
        const Vector3 swirl = app.scene.currents.swirl1->point(), radial = app.scene.currents.radial6->centre();
        const std::vector<Vector3> nodes = StrandNodes(app);

        Step(app);

        for (std::size_t i = 0; i < app.scene.jellyfish.size(); ++i) {
            const Jellyfish& jellyfish = *app.scene.jellyfish[i];
            const double expected = static_cast<double>(jellyfish.speed) * kStep;
            EXPECT_NEAR(Advance(s[i], jellyfish.body->animationParameter, 10.0), expected, 2e-5)
                << "pulse, frame " << frame;
            EXPECT_NEAR(Advance(glow[i], jellyfish.body->glowTime, kGlowBandPeriod), 0.2 * expected, 3e-5)
                << "glow bands, frame " << frame;
        }
        EXPECT_NEAR(Advance(snowTime, app.scene.snow->time(), 1.0), kStep, 1e-6) << "snow, frame " << frame;
        const Vector3 swirlStep = app.scene.currents.swirl1->point() - swirl;
        const Vector3 radialStep = app.scene.currents.radial6->centre() - radial;
        EXPECT_LT(length(swirlStep - (Swirl1At(app.clocks.appTime) - Swirl1At(t))), 1e-4f) << "swirl, frame " << frame;
        EXPECT_LT(length(radialStep - (Radial6At(app.clocks.appTime) - Radial6At(t))), 1e-4f)
            << "radial, frame " << frame;

        const double strandStep = StrandStep(nodes, StrandNodes(app));
        second.meanStrandStep += strandStep / kFrames;
        second.largestStrandStep = std::max(second.largestStrandStep, strandStep);
        second.smallestStrandStep = std::min(second.smallestStrandStep, strandStep);
    }
    return second;
}

TEST(LongRunClocks, OneSecondAfterAMonthOrAYearMovesAsTheFirstSecondDoes) {
    const Second first = RunOneSecond(0.0);
    ASSERT_GT(first.meanStrandStep, 0.0);
    for (const double days : {30.0, 365.0}) {
        SCOPED_TRACE(testing::Message() << days << " days");
        const Second later = RunOneSecond(days * kDay);
        EXPECT_GT(later.smallestStrandStep, 0.0);
        EXPECT_GT(later.meanStrandStep, 0.5 * first.meanStrandStep);
        EXPECT_LT(later.meanStrandStep, 2.0 * first.meanStrandStep);
        EXPECT_LT(later.largestStrandStep, 4.0 * later.meanStrandStep);
    }
}

TEST(LongRunClocks, AnEpochStartsEveryClockAsIfTheSaverHadRunThatLong) {
    SceneOptions options;
    options.width = 160;
    options.height = 120;
    options.jellyfish = 2;
    options.particles = 100;
    options.epoch = 1000.25;
    SceneRunner runner(options);
    ASSERT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    EXPECT_EQ(app.clocks.appTime, 1000.25);
    for (const auto& jellyfish : app.scene.jellyfish) {
        const double s = static_cast<double>(jellyfish->speed) * 1000.25 + jellyfish->phase;
        EXPECT_DOUBLE_EQ(jellyfish->body->clock, static_cast<double>(jellyfish->speed) * 1000.25);
        EXPECT_NEAR(jellyfish->body->animationParameter, std::fmod(s, 10.0), 1e-5);
    }
    EXPECT_NEAR(app.scene.snow->time(), 0.25f, 1e-6f);
    Step(app);
    EXPECT_LT(length(app.scene.currents.swirl1->point() - Swirl1At(1000.25 + kStep)), 1e-4f);
}

}  // namespace
