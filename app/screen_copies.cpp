// The copies of the scene for the screen devices after the first.
#include "app/screen_copies.h"

#include "render/scene_update.h"

namespace driftglow::app {

// Keeps one scene with its device objects for each further screen, adding copies on demand and
// releasing each copy's volatile resources before its device resources.
ScreenCopies::~ScreenCopies() {
    for (const auto& copy : copies_) {
        render::releaseVolatileResources(copy->resources);
        render::destroyDeviceResources(copy->resources, copy->scene);
    }
}

ScreenCopies::Copy* ScreenCopies::Find(std::size_t screen) {
    if (screen == 0 || screen > copies_.size()) return nullptr;
    // With two copies, screen 2 gets element 1 and screen 3 gets null.
    return copies_[screen - 1].get();
}

void ScreenCopies::GrowTo(std::size_t screen, const std::function<void(render::JellyfishScene&)>& build) {
    // With one copy, asking for screen 3 adds two. A copy joins the list only once its scene is
    // built.
    while (screen > copies_.size()) {
        auto copy = std::make_unique<Copy>();
        build(copy->scene);
        copies_.push_back(std::move(copy));
    }
}

void ScreenCopies::Follow(double appTime, float elapsedTime) {
    for (const auto& copy : copies_) render::followScene(copy->scene, appTime, elapsedTime);
}

void ScreenCopies::DropRiders(const scene::Swimmer& swimmer) {
    for (const auto& copy : copies_) copy->scene.dropRiders(swimmer);
}

}  // namespace driftglow::app
