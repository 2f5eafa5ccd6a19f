// ScreenCopies: the scene and device objects of the screen devices after the first. With the
// scene on every screen (--every-screen) each further device draws its own copy of the scene with
// its own device objects — a device's objects cannot be used on another — and the jellyfish of
// every copy ride the swimmers of the one sea.
#pragma once

#include "render/device_resources.h"
#include "render/jellyfish_scene.h"
#include "scene/swimmer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace driftglow::app {

class ScreenCopies {
public:
    struct Copy {
        render::JellyfishScene scene;
        render::DeviceResources resources;
    };

    ScreenCopies() = default;
    ScreenCopies(const ScreenCopies&) = delete;
    ScreenCopies& operator=(const ScreenCopies&) = delete;
    // Releases what the device hooks have not released already (after a failed start-up, or in
    // tests).
    ~ScreenCopies();

    // The copy screen device `screen` draws; null for screen device 0, which draws the first
    // scene, and for a device without a copy yet.
    Copy* Find(std::size_t screen);
    // Adds copies until screen device `screen` has one; `build` builds each new copy's scene.
    void GrowTo(std::size_t screen, const std::function<void(render::JellyfishScene&)>& build);
    // Every copy's frame once the swimmers have moved: currents, snow and jellyfish.
    void Follow(double appTime, float elapsedTime);
    // Removes from every copy the jellyfish that ride `swimmer`, before it goes.
    void DropRiders(const scene::Swimmer& swimmer);

private:
    // Element i belongs to screen device i + 1.
    std::vector<std::unique_ptr<Copy>> copies_;
};

}  // namespace driftglow::app
