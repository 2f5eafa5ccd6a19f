// JellyfishScene: the objects the application builds at scene set-up and draws every frame — the
// marine snow with its currents and its device side, the jellyfish, the seven shared mesh sets
// and the background quad. Each jellyfish rides a swimmer of the sea the scene shows (scene/sea.h).
#pragma once

#include "render/background_quad.h"
#include "render/jellyfish.h"
#include "render/mesh_pack.h"
#include "render/snow_renderer.h"
#include "scene/marine_snow.h"
#include "scene/scene_currents.h"

#include <array>
#include <memory>
#include <vector>

namespace driftglow::render {

struct JellyfishScene {
    std::unique_ptr<scene::MarineSnow> snow;
    // Owned by the snow; valid while it lives.
    scene::SceneCurrents currents{};
    std::unique_ptr<SnowRenderer> snowRenderer;
    // In drawing order.
    std::vector<std::unique_ptr<Jellyfish>> jellyfish;
    std::unique_ptr<MeshSet> meshSets[kMeshSetCount];
    std::array<QuadVertex, 4> backgroundQuad = kBackgroundQuad;
    // The mesh pack has been read into the mesh sets: once per scene.
    bool meshSetsLoaded = false;

    MeshSet* meshSet(unsigned i) const { return meshSets[i].get(); }
    // Removes the jellyfish that ride `swimmer`: they go before it does.
    void dropRiders(const scene::Swimmer& swimmer) {
        std::erase_if(jellyfish,
                      [&swimmer](const std::unique_ptr<Jellyfish>& rider) { return rider->swimmer == &swimmer; });
    }
};

}  // namespace driftglow::render
