// JellyfishScene: the objects the application builds at scene set-up and draws every frame — the
// marine snow with its currents and its device side, the seven shared mesh sets and the
// background quad. Swimmer i of the process-wide population carries jellyfish i.
#pragma once

#include "render/background_quad.h"
#include "render/mesh_pack.h"
#include "render/snow_renderer.h"
#include "scene/marine_snow.h"
#include "scene/scene_currents.h"

#include <array>
#include <memory>

struct JellyfishScene {
    std::unique_ptr<MarineSnow> snow;
    // Owned by the snow; valid while it lives.
    SceneCurrents currents{};
    std::unique_ptr<SnowRenderer> snowRenderer;
    std::unique_ptr<MeshSet> meshSets[kMeshSetCount];
    std::array<QuadVertex, 4> backgroundQuad = kBackgroundQuad;
    // The mesh sets are loaded and the bodies given their parts: done once per scene.
    bool deviceObjectsWired = false;

    MeshSet* meshSet(unsigned i) const { return meshSets[i].get(); }
};
