// Building the scene before any device exists, changing the jellyfish count while it runs, and
// the end of the scene.
#include "app/jellyfish_app.h"
#include "render/scene_update.h"

using driftglow::render::DeviceResources;
using driftglow::render::Jellyfish;
using driftglow::render::JellyfishScene;
using driftglow::render::kBackgroundQuad;
using driftglow::render::kMeshSetCount;
using driftglow::render::kMeshSetShapes;
using driftglow::render::MeshSet;
using driftglow::render::MeshSetShape;
using driftglow::render::restoreJellyfish;
using driftglow::render::SnowRenderer;
using driftglow::render::startSceneClocks;
using driftglow::render::wireJellyfish;
using driftglow::scene::addSceneCurrents;
using driftglow::scene::MarineSnow;
using driftglow::scene::Swimmer;

namespace driftglow::app {

HRESULT JellyfishApp::SetUpScene() {
    paintBlack = false;
    windowModes.ChooseFullScreenMode();

    BuildSnow(scene);
    sea.random.seedRandom(GetTickCount());
    sea.swimmers.populate(static_cast<std::int32_t>(jellyfishCount));
    BuildJellyfish(scene);
    startSceneClocks(scene, clocks.startTime);
    return S_OK;
}

void JellyfishApp::BuildSnow(JellyfishScene& built) {
    built.snow = std::make_unique<MarineSnow>(particleCount, sea.random);
    built.snow->setVolumeCentre({0, -50, 0});
    built.snow->setVolumeRadius(72);
    built.currents = addSceneCurrents(*built.snow);
    built.snowRenderer = std::make_unique<SnowRenderer>(*built.snow);
}

void JellyfishApp::BuildJellyfish(JellyfishScene& built) {
    built.backgroundQuad = kBackgroundQuad;
    for (std::int32_t i = 0; i < sea.swimmers.count(); ++i)
        built.jellyfish.push_back(std::make_unique<Jellyfish>(sea.random, sea.swimmers.swimmer(i)));
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        const MeshSetShape& shape = kMeshSetShapes[i];
        built.meshSets[i] = std::make_unique<MeshSet>(shape.keyframeCount, shape.jointCount, shape.anchorCount);
    }
}

JellyfishScene& JellyfishApp::CurrentScene() {
    ScreenCopies::Copy* copy = otherScreens.Find(devices.currentScreenDevice);
    return copy != nullptr ? copy->scene : scene;
}

DeviceResources& JellyfishApp::CurrentResources() {
    ScreenCopies::Copy* copy = otherScreens.Find(devices.currentScreenDevice);
    return copy != nullptr ? copy->resources : resources;
}

void JellyfishApp::SetJellyfishCount(unsigned oldCount, unsigned newCount) {
    if (newCount > oldCount) {
        sea.random.seedRandom(GetTickCount());
        for (unsigned i = oldCount; i < newCount; ++i) {
            sea.swimmers.addSwimmer();
            auto jellyfish = std::make_unique<Jellyfish>(sea.random, LastSwimmer());
            // Without a device the next CreateDeviceResources wires it with the others.
            if (currentDevice != nullptr) {
                wireJellyfish(currentDevice, resources, scene, *jellyfish);
                restoreJellyfish(resources, *jellyfish);
            }
            scene.jellyfish.push_back(std::move(jellyfish));
        }
    } else {
        for (unsigned i = newCount; i < oldCount && sea.swimmers.count() > 0; ++i) {
            DropRiders(LastSwimmer());
            sea.swimmers.removeSwimmer();
        }
    }
}

const Swimmer& JellyfishApp::LastSwimmer() const { return sea.swimmers.swimmer(sea.swimmers.count() - 1); }

void JellyfishApp::DropRiders(const Swimmer& swimmer) {
    scene.dropRiders(swimmer);
    otherScreens.DropRiders(swimmer);
}

HRESULT JellyfishApp::TearDownScene() {
    for (std::int32_t i = 0; i < sea.swimmers.count(); ++i) DropRiders(sea.swimmers.swimmer(i));
    sea.swimmers.removeAll();
    return S_OK;
}

}  // namespace driftglow::app
