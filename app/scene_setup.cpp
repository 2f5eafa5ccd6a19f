// Building the scene before any device exists, changing the jellyfish count while it runs, and
// the end of the scene.
#include "app/jellyfish_app.h"
#include "render/scene_update.h"

namespace driftglow::app {

// Fills the first scene with snow and one jellyfish per swimmer, and later adds or removes
// swimmers together with the jellyfish that ride them. The swimmers belong to one sea that the
// first scene and the screen copies share, so riders are dropped from all of these before a
// swimmer goes. The current scene and the current resources come from the same screen lookup,
// which keeps them a matching pair.
HRESULT JellyfishApp::SetUpScene() {
    paintBlack = false;
    windowModes.ChooseFullScreenMode();

    BuildSnow(scene);
    sea.random.seedRandom(GetTickCount());
    sea.swimmers.populate(static_cast<std::int32_t>(jellyfishCount));
    // Makes one jellyfish for each swimmer present, so the swimmers must be populated first.
    BuildJellyfish(scene);
    render::startSceneClocks(scene, clocks.startTime);
    return S_OK;
}

void JellyfishApp::BuildSnow(render::JellyfishScene& built) {
    built.snow = std::make_unique<scene::MarineSnow>(particleCount, sea.random);
    built.snow->setVolumeCentre({0, -50, 0});
    built.snow->setVolumeRadius(72);
    built.currents = scene::addSceneCurrents(*built.snow);
    built.snowRenderer = std::make_unique<render::SnowRenderer>(*built.snow);
}

void JellyfishApp::BuildJellyfish(render::JellyfishScene& built) {
    built.backgroundQuad = render::kBackgroundQuad;
    for (std::int32_t i = 0; i < sea.swimmers.count(); ++i)
        built.jellyfish.push_back(std::make_unique<render::Jellyfish>(sea.random, sea.swimmers.swimmer(i)));
    for (unsigned i = 0; i < render::kMeshSetCount; ++i) {
        const render::MeshSetShape& shape = render::kMeshSetShapes[i];
        built.meshSets[i] = std::make_unique<render::MeshSet>(shape.keyframeCount, shape.jointCount, shape.anchorCount);
    }
}

render::JellyfishScene& JellyfishApp::CurrentScene() {
    ScreenCopies::Copy* copy = otherScreens.Find(devices.currentScreenDevice);
    return copy != nullptr ? copy->scene : scene;
}

render::DeviceResources& JellyfishApp::CurrentResources() {
    ScreenCopies::Copy* copy = otherScreens.Find(devices.currentScreenDevice);
    return copy != nullptr ? copy->resources : resources;
}

void JellyfishApp::SetJellyfishCount(unsigned oldCount, unsigned newCount) {
    // Going from 2 to 4 runs i = 2 and 3. Equal counts take the other branch, whose loop then does
    // nothing.
    if (newCount > oldCount) {
        sea.random.seedRandom(GetTickCount());
        for (unsigned i = oldCount; i < newCount; ++i) {
            sea.swimmers.addSwimmer();
            // The new jellyfish rides the swimmer added just above, so that order matters.
            auto jellyfish = std::make_unique<render::Jellyfish>(sea.random, LastSwimmer());
            // Without a device the next CreateDeviceResources wires it with the others.
            if (currentDevice != nullptr) {
                render::wireJellyfish(currentDevice, resources, scene, *jellyfish);
                render::restoreJellyfish(resources, *jellyfish);
            }
            scene.jellyfish.push_back(std::move(jellyfish));
        }
    } else {
        // Going from 5 to 3 removes two swimmers from the end. The count test stops the loop on an
        // empty sea, where LastSwimmer would ask for index -1.
        for (unsigned i = newCount; i < oldCount && sea.swimmers.count() > 0; ++i) {
            DropRiders(LastSwimmer());
            sea.swimmers.removeSwimmer();
        }
    }
}

const scene::Swimmer& JellyfishApp::LastSwimmer() const { return sea.swimmers.swimmer(sea.swimmers.count() - 1); }

void JellyfishApp::DropRiders(const scene::Swimmer& swimmer) {
    scene.dropRiders(swimmer);
    otherScreens.DropRiders(swimmer);
}

HRESULT JellyfishApp::TearDownScene() {
    // Riders are looked up by their swimmer, so they must go while it still exists.
    for (std::int32_t i = 0; i < sea.swimmers.count(); ++i) DropRiders(sea.swimmers.swimmer(i));
    sea.swimmers.removeAll();
    return S_OK;
}

}  // namespace driftglow::app
