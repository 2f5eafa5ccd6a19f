// advanceScene: currents, snow, swimmers, then each jellyfish after its swimmer.
#include "render/scene_update.h"

#include <algorithm>

namespace driftglow::render {

namespace {

// The currents move even when the particle count is zero, because followSwimmers pushes the bodies
// with them. Without a snow object they stand still, and the bodies get none.
void moveSnow(JellyfishScene& scene, double appTime, float elapsedTime) {
    if (!scene.snow) return;
    scene::moveSceneCurrents(scene.currents, appTime);
    if (scene.snow->count() > 0) {
        scene.snow->advance(elapsedTime);
        if (scene.snowRenderer) scene.snowRenderer->upload();
    }
}

void followSwimmers(JellyfishScene& scene, float elapsedTime) {
    D3DXMATRIX turnDomeForward;
    // A quarter turn about x takes the dome's +y axis to +z, which the swimmer's frame then maps
    // to its forward direction.
    D3DXMatrixRotationX(&turnDomeForward, 1.5707964f);
    const scene::CurrentList* currents = scene.snow ? &scene.snow->currentList() : nullptr;
    for (const std::unique_ptr<Jellyfish>& jellyfish : scene.jellyfish) {
        if (jellyfish->swimmer == nullptr) continue;
        const scene::Swimmer& swimmer = *jellyfish->swimmer;
        const scene::Vector3 side = swimmer.side(), up = swimmer.up(), forward = swimmer.forward();
        // Rows are the swimmer's axes, for Direct3D's row vectors. The translation stays zero
        // because updateBody takes the position separately.
        const D3DXMATRIX frame(side.x, side.y, side.z, 0, up.x, up.y, up.z, 0, forward.x, forward.y, forward.z, 0, 0, 0,
                               0, 1);
        D3DXMATRIX orientation;
        D3DXMatrixMultiply(&orientation, &turnDomeForward, &frame);
        JellyfishBody& body = *jellyfish->body;
        if (currents) body.applyCurrents(*currents, elapsedTime);
        body.updateBody(jellyfish->speed * elapsedTime, jellyfish->phase, swimmer.position(), orientation);
    }
}

}  // namespace

void advanceScene(JellyfishScene& scene, scene::SwimmerPopulation& swimmers, double appTime, float elapsedTime) {
    moveSnow(scene, appTime, elapsedTime);
    // The swim comes before followSwimmers, which reads the swimmers' new positions and axes.
    swimmers.swimAll(static_cast<float>(appTime), std::min(elapsedTime, 1.0f));
    followSwimmers(scene, elapsedTime);
}

void followScene(JellyfishScene& scene, double appTime, float elapsedTime) {
    moveSnow(scene, appTime, elapsedTime);
    followSwimmers(scene, elapsedTime);
}

void startSceneClocks(JellyfishScene& scene, double seconds) {
    for (const auto& jellyfish : scene.jellyfish) {
        JellyfishBody& body = *jellyfish->body;
        body.clock = static_cast<double>(jellyfish->speed) * seconds;
        // The clock is kept without the phase, which is added only for the pose: speed 0.5, 10
        // seconds and phase 0.25 give clock 5 and parameter 5.25.
        body.setAnimationParameter(body.clock + jellyfish->phase);
    }
    if (scene.snow) scene.snow->setTime(seconds);
}

}  // namespace driftglow::render
