// The application's scene through its hooks on an off-screen device: a device reset keeps the
// scene, count changes keep jellyfish and swimmers paired, a long pause caps the swimmers but not
// the animation clocks, the glow setting touches only the glow layer, and a long run with resets
// and count changes in between stays sound (this suite also runs under the sanitizers).
#include "tools/snapshot/scene_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using driftglow::app::JellyfishApp;
using driftglow::render::Jellyfish;
using driftglow::render::JellyfishBody;
using driftglow::render::kRenderTargetCount;
using driftglow::render::RenderTarget;
using driftglow::render::Strand;
using driftglow::render::targetIndex;
using driftglow::scene::Swimmer;
using driftglow::scene::Vector3;

namespace {

using driftglow::snapshot::Image;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

// Sets the size and the two counts; the remaining options keep their defaults unless the caller
// changes them on the returned copy.
SceneOptions Small(unsigned jellyfish, unsigned particles) {
    SceneOptions options;
    options.width = 160;
    options.height = 120;
    options.jellyfish = jellyfish;
    options.particles = particles;
    return options;
}

// Everything that moves: per jellyfish its clock, keyframe parameter and every strand node, per
// swimmer its position, and the snow's clock and first particle.
std::vector<float> SceneState(JellyfishApp& app) {
    // The values go into one flat list in a fixed order, so two states can be compared with ==. A
    // changed number of jellyfish, strands or swimmers changes the length and so also counts as a
    // difference.
    std::vector<float> state;
    for (const auto& jellyfish : app.scene.jellyfish) {
        state.push_back(jellyfish->body->clock);
        state.push_back(jellyfish->body->animationParameter);
        // The strands of a body form a linked list that ends with a null pointer.
        for (const Strand* strand = jellyfish->body->strands; strand != nullptr; strand = strand->next) {
            for (const Vector3& node : strand->nodes) state.insert(state.end(), {node.x, node.y, node.z});
        }
    }
    for (std::int32_t i = 0; i < app.sea.swimmers.count(); ++i) {
        const Vector3 p = app.sea.swimmers.swimmer(i).position();
        state.insert(state.end(), {p.x, p.y, p.z});
    }
    // A scene may have no snow object, or one without particles; both are checked before the first
    // particle is read.
    if (app.scene.snow) {
        state.push_back(app.scene.snow->time());
        if (app.scene.snow->count() > 0) state.push_back(app.scene.snow->particles()[0].x);
    }
    return state;
}

TEST(SceneLifecycleTest, DeviceResetKeepsJellyfishStrandsAndClocks) {
    SceneRunner runner(Small(3, 200));
    ASSERT_TRUE(runner.Ready());
    runner.RunUntil(0.5f);
    // The addresses are kept to show that the reset leaves the objects themselves in place:
    // jellyfish rebuilt with equal values would pass the state comparison but not this one.
    const std::vector<const Jellyfish*> before = {runner.App().scene.jellyfish[0].get(),
                                                  runner.App().scene.jellyfish[1].get(),
                                                  runner.App().scene.jellyfish[2].get()};
    const std::vector<float> state = SceneState(runner.App());
    ASSERT_TRUE(runner.ResetDevice());
    // Exact equality is right here, because a reset advances no time and so must not alter a
    // single float.
    EXPECT_EQ(SceneState(runner.App()), state);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(runner.App().scene.jellyfish[i].get(), before[i]);
}

// A restore makes only the targets its frame draws into: the literal frame all sixteen, the
// fast frame the three that GL draws; a literal frame drawn after all makes the rest.
TEST(SceneLifecycleTest, RestoreMakesTheTargetsOfTheFramePathOnly) {
    struct Case {
        bool fast;
        std::vector<unsigned> made;
    };
    std::vector<unsigned> all(kRenderTargetCount);
    for (unsigned k = 0; k < kRenderTargetCount; ++k) all[k] = k;
    // The literal path expects every index from 0 to 15, the fast path just 2 and 3.
    for (const Case& c : {Case{false, all}, Case{true, {2, 3}}}) {
        SCOPED_TRACE(c.fast ? "fast" : "literal");
        SceneOptions options = Small(2, 100);
        options.fastFrame = c.fast;
        SceneRunner runner(options);
        ASSERT_TRUE(runner.Ready());
        // The reset releases the targets and restores them, so what is found next comes from the
        // restore and not from a frame drawn later.
        ASSERT_TRUE(runner.ResetDevice());
        JellyfishApp& app = runner.App();
        std::vector<unsigned> made;
        for (unsigned k = 0; k < kRenderTargetCount; ++k) {
            if (app.resources.renderTargets[k] != nullptr) made.push_back(k);
        }
        EXPECT_EQ(made, c.made);
        runner.RunUntil(0.2f);

        // Magenta is no colour of the scene: a frame that was skipped leaves it.
        constexpr D3DCOLOR kMagenta = 0xFFFF00FF;
        // Switches the path while the scene is running. In the fast case most targets do not exist
        // yet, so the next frame has to make them before it can draw.
        app.runOverrides.fastFrame = false;
        ASSERT_TRUE(SUCCEEDED(app.currentDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kMagenta, 1.0f, 0)));
        runner.Frame(0.1f);
        for (IDirect3DTexture9* target : app.resources.renderTargets) EXPECT_NE(target, nullptr);
        Image composite;
        ASSERT_TRUE(runner.ReadBackBuffer(composite));
        // The mask drops alpha, so a magenta pixel counts whatever its alpha. A count of 0 also
        // means that the frame covered the whole back buffer.
        EXPECT_EQ(std::count_if(composite.argb.begin(), composite.argb.end(),
                                [](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == (kMagenta & 0xFFFFFF); }),
                  0);
    }
}

TEST(SceneLifecycleTest, CountChangesKeepJellyfishAndSwimmersPaired) {
    struct Case {
        unsigned from, to;
    };
    // Covers growing, shrinking, no change and a start from an empty scene.
    for (const Case& c : {Case{2, 5}, Case{5, 1}, Case{3, 3}, Case{0, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        SceneRunner runner(Small(c.from, 0));
        ASSERT_TRUE(runner.Ready());
        runner.RunUntil(0.1f);
        JellyfishApp& app = runner.App();
        std::vector<const Jellyfish*> kept;
        // The first min(from, to) jellyfish have to survive: both of them for 2 -> 5, one for 5 ->
        // 1, none for 0 -> 2.
        for (unsigned i = 0; i < std::min(c.from, c.to); ++i) kept.push_back(app.scene.jellyfish[i].get());
        // The old and the new count are both passed in, and the caller stores the new one
        // afterwards. app.jellyfishCount has to match the scene again before the next frame.
        app.SetJellyfishCount(c.from, c.to);
        app.jellyfishCount = c.to;
        ASSERT_EQ(app.scene.jellyfish.size(), c.to);
        ASSERT_EQ(app.sea.swimmers.count(), static_cast<std::int32_t>(c.to));
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(app.scene.jellyfish[i].get(), kept[i]) << i;
        for (const auto& jellyfish : app.scene.jellyfish) {
            const JellyfishBody& body = *jellyfish->body;
            // From here on, jellyfish added at run time must be as complete as those from the
            // start: part lists, vertex buffers, effect, scale and view matrix all have to be
            // there without a device reset.
            EXPECT_EQ(body.partFlags.size(), 7u);
            EXPECT_EQ(body.partTextures.size(), 7u);
            EXPECT_NE(jellyfish->rimStrands[0]->vertexBuffer, nullptr);
            EXPECT_NE(jellyfish->coreStrands[0]->vertexBuffer, nullptr);
            EXPECT_EQ(body.bodyEffect, app.resources.bodyEffect);
            EXPECT_EQ(body.pointScale, app.resources.screenScale);
            // Compares the matrices byte by byte, so the body must hold an exact copy and not a
            // recomputed one.
            EXPECT_EQ(std::memcmp(&body.view, &app.resources.viewMatrix, sizeof(D3DXMATRIX)), 0);
        }
        runner.Frame(1.0f / 60.0f);
        // Each jellyfish rides its own swimmer and is where that swimmer went.
        for (std::size_t i = 0; i < app.scene.jellyfish.size(); ++i) {
            const Swimmer& swimmer = app.sea.swimmers.swimmer(static_cast<std::int32_t>(i));
            const Jellyfish& jellyfish = *app.scene.jellyfish[i];
            // Compares addresses: after a count change the pointer has to refer to the swimmer now
            // at index i, not to one from before the change.
            ASSERT_EQ(jellyfish.swimmer, &swimmer) << i;
            // The frame has to move the swimmers before it places the bodies. The other way round,
            // a body would lag one step behind and the exact comparison would fail.
            EXPECT_EQ(jellyfish.body->position.x, swimmer.position().x) << i;
            EXPECT_EQ(jellyfish.body->position.y, swimmer.position().y) << i;
            EXPECT_EQ(jellyfish.body->position.z, swimmer.position().z) << i;
        }
    }
}

TEST(SceneLifecycleTest, ThreeSecondsMoveSwimmersOneSecondButClocksThree) {
    // Without particles the snow draws no random numbers, so both runs see the same sequence.
    auto run = [](float lastElapsed, std::vector<Vector3>& swimmers, std::vector<float>& clocks,
                  std::vector<float>& speeds) {
        SceneRunner runner(Small(2, 0));
        ASSERT_TRUE(runner.Ready());
        runner.RunUntil(0.5f);
        // Together with the last frame both runs add up to 3.5 seconds: 0.5 + 3 and 2.5 + 1. What
        // depends on the absolute time, such as the currents, then sees the same moment in both.
        runner.App().clocks.appTime = 3.5f - lastElapsed;
        runner.Frame(lastElapsed);
        for (std::int32_t i = 0; i < runner.App().sea.swimmers.count(); ++i) {
            swimmers.push_back(runner.App().sea.swimmers.swimmer(i).position());
        }
        for (const auto& jellyfish : runner.App().scene.jellyfish) {
            clocks.push_back(jellyfish->body->clock);
            speeds.push_back(jellyfish->speed);
        }
    };
    std::vector<Vector3> swimmersAfter3, swimmersAfter1;
    std::vector<float> clocksAfter3, clocksAfter1, speeds, speedsAgain;
    run(3.0f, swimmersAfter3, clocksAfter3, speeds);
    run(1.0f, swimmersAfter1, clocksAfter1, speedsAgain);
    // Equal speeds confirm that both runs drew the same random numbers; without that the
    // comparisons below would mean nothing.
    ASSERT_EQ(speeds, speedsAgain);
    ASSERT_EQ(swimmersAfter3.size(), swimmersAfter1.size());
    for (std::size_t i = 0; i < swimmersAfter3.size(); ++i) {
        // The swimmers' step is capped at one second, so the pause of three seconds must give
        // exactly the same positions as one second.
        EXPECT_EQ(swimmersAfter3[i].x, swimmersAfter1[i].x);
        EXPECT_EQ(swimmersAfter3[i].y, swimmersAfter1[i].y);
        EXPECT_EQ(swimmersAfter3[i].z, swimmersAfter1[i].z);
    }
    for (std::size_t i = 0; i < clocksAfter3.size(); ++i) {
        // The clock runs at the jellyfish's speed without a cap, so the extra two seconds appear
        // in full: a speed of 0.8 gives a difference of 1.6.
        EXPECT_NEAR(clocksAfter3[i] - clocksAfter1[i], 2.0f * speeds[i], 1e-3f) << i;
    }
}

TEST(SceneLifecycleTest, InactiveSaverFreezesTheScene) {
    SceneRunner runner(Small(2, 100));
    ASSERT_TRUE(runner.Ready());
    runner.RunUntil(0.2f);
    const std::vector<float> state = SceneState(runner.App());
    runner.App().active = 0;
    // Half a second is far more than a normal frame, so any part of the scene that still moved
    // would show in the state.
    runner.Frame(0.5f);
    EXPECT_EQ(SceneState(runner.App()), state);
}

struct FramePictures {
    // Indexed by target number. An entry stays an empty image when the chosen frame path does not
    // draw that target.
    std::vector<Image> targets;
    Image backBuffer;
};

FramePictures Render(bool glow, bool fast) {
    SceneOptions options = Small(3, 300);
    options.glow = glow;
    // A fixed seed gives the runs with and without glow the same scene, so a difference between
    // their pictures comes from the setting.
    options.seed = 77;
    options.fastFrame = fast;
    SceneRunner runner(options);
    FramePictures pictures;
    // Returns with no targets at all; the caller's check of the number of targets turns that into
    // a failure.
    if (!runner.Ready()) return pictures;
    runner.RunUntil(0.5f);
    pictures.targets.resize(kRenderTargetCount);
    for (unsigned k = 0; k < kRenderTargetCount; ++k) {
        const auto target = static_cast<RenderTarget>(k);
        if (runner.DrawsTarget(target)) {
            EXPECT_TRUE(runner.ReadTarget(target, pictures.targets[k])) << "target " << k;
        }
    }
    runner.ReadBackBuffer(pictures.backBuffer);
    return pictures;
}

// On both frame paths; the fast frame has no targets 4 to 6 and 8 to 12, so they read as empty
// there.
TEST(SceneLifecycleTest, GlowSettingChangesOnlyTheGlowLayerAndWhatDerivesFromIt) {
    for (const bool fast : {false, true}) {
        const FramePictures on = Render(true, fast), off = Render(false, fast);
        ASSERT_EQ(on.targets.size(), kRenderTargetCount);
        ASSERT_EQ(off.targets.size(), kRenderTargetCount);
        using enum RenderTarget;
        // Nothing in these layers is computed from the glow, so they must match bit for bit.
        for (RenderTarget target : {StrandMask, StrandGlow, BodyFrontFaces, BodyBackFaces, MergedLayers, Particles}) {
            const unsigned k = targetIndex(target);
            EXPECT_EQ(on.targets[k].argb, off.targets[k].argb) << "target " << k << (fast ? " fast" : " literal");
        }
        for (RenderTarget target : {GlowSource, HorizontalBlurLeft, HorizontalBlurRight, HorizontalBlur,
                                    VerticalBlurAbove, VerticalBlurBelow, Glow, LayersPlusGlow}) {
            // The fast frame keeps the glow source's horizontal blur, not the source.
            if (fast && target != HorizontalBlur) continue;
            const unsigned k = targetIndex(target);
            EXPECT_NE(on.targets[k].argb, off.targets[k].argb) << "target " << k << (fast ? " fast" : " literal");
        }
        // The difference must also reach the screen, not just the intermediate layers.
        EXPECT_NE(on.backBuffer.argb, off.backBuffer.argb);
    }
}

TEST(SceneLifecycleTest, SixHundredFramesWithResetsAndCountChanges) {
    SceneRunner runner(Small(2, 500));
    ASSERT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    // Mixes growth, shrinking and an empty scene. Each block draws 100 frames with the counts left
    // by the block before it, the first with 2 jellyfish and 500 particles, and then sets its own.
    const unsigned jellyfishCounts[] = {5, 0, 8, 1, 3, 8};
    const unsigned particleCounts[] = {2000, 0, 10000, 1, 700, 10000};
    for (int block = 0; block < 6; ++block) {
        for (int frame = 0; frame < 100; ++frame) runner.Frame(1.0f / 60.0f);
        // The reset comes before the count changes, so new jellyfish and particles are built on
        // resources that have just been restored.
        ASSERT_TRUE(runner.ResetDevice()) << block;
        app.SetJellyfishCount(app.jellyfishCount, jellyfishCounts[block]);
        // Stored at once, because the next block passes this value as the old count.
        app.jellyfishCount = jellyfishCounts[block];
        // The particle count is changed through the renderer, and the check below reads it back
        // from the snow object, so the two have to stay in step.
        app.scene.snowRenderer->setParticleCount(app.currentDevice, particleCounts[block]);
        app.particleCount = particleCounts[block];
        // Adding 0u turns the signed swimmer count into an unsigned value, so the comparison with
        // size() does not mix signs.
        ASSERT_EQ(app.scene.jellyfish.size(), app.sea.swimmers.count() + 0u);
        ASSERT_EQ(app.scene.snow->count(), particleCounts[block]);
    }
    Image picture;
    // Reading the picture back shows that the device still answers after the last reset and count
    // change.
    ASSERT_TRUE(runner.ReadBackBuffer(picture));
}

}  // namespace
