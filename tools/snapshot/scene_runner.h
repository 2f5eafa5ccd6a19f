// The saver's whole scene on an off-screen device: the application object built and driven
// through its hooks as the host drives it, without windows. The snapshot tool, the frame tests
// and the frame benchmark use it.
//
// The seed starts the scene's random sequence and fixes the tick count the scene reseeds it from,
// so a run with the same options repeats exactly.
#pragma once

#include "app/jellyfish_app.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <cstdint>
#include <optional>

namespace driftglow::snapshot {

struct SceneOptions {
    UINT width = 800;
    UINT height = 600;
    unsigned jellyfish = 8;
    unsigned particles = 10000;
    unsigned light = 20;  // percent
    bool glow = true;
    std::uint32_t seed = 1;
    double epoch = 0;  // seconds every clock starts from, as if the saver had run that long
    // The frame path; unset, the application's choice for the device.
    std::optional<bool> fastFrame;
    // Settings given as the saver's options, over the ones above.
    driftglow::app::SettingFields<std::optional<unsigned>> settings;
};

class SceneRunner {
public:
    // Direct3D, the device, the scene and its device resources; Ready() tells whether they exist.
    explicit SceneRunner(const SceneOptions& options);
    // Releases the device resources and the scene as the host does at shut-down.
    ~SceneRunner();
    SceneRunner(const SceneRunner&) = delete;
    SceneRunner& operator=(const SceneRunner&) = delete;

    bool Ready() const { return ready_; }
    driftglow::app::JellyfishApp& App() { return app_; }
    IDirect3DDevice9* Device() const { return app_.currentDevice; }

    // One frame of `elapsed` seconds: the clock, AdvanceScene, DrawScene.
    void Frame(float elapsed);
    // Frames at 60 Hz until the application time reaches `seconds` (the epoch included).
    void RunUntil(double seconds);
    // The same steps of the scene without drawing them.
    void AdvanceUntil(double seconds);
    // The device reset of a lost device: release, Reset, restore.
    bool ResetDevice();

    bool ReadBackBuffer(Image& image) const;
    // Whether the frame draws the target: the fast frame has only the strands, the bodies, the
    // horizontal blur of the glow source and the particles.
    bool DrawsTarget(driftglow::render::RenderTarget target) const;
    // The target as the last frame drew it.
    bool ReadTarget(driftglow::render::RenderTarget target, Image& image) const;

private:
    driftglow::app::JellyfishApp app_;
    bool ready_ = false;
};

}  // namespace driftglow::snapshot
