// The per-frame update of the scene, in its phases: the currents move along their paths, the
// snow drifts (by the whole elapsed time) and is uploaded, the swimmers swim (elapsed time capped
// at one second), and each jellyfish follows the swimmer it rides.
#pragma once

#include "render/jellyfish_scene.h"
#include "scene/swimmer_population.h"

namespace driftglow::render {

void advanceScene(JellyfishScene& scene, scene::SwimmerPopulation& swimmers, double appTime, float elapsedTime);
// The same for another copy of the scene whose jellyfish ride swimmers already moved for this
// frame: everything but the swim.
void followScene(JellyfishScene& scene, double appTime, float elapsedTime);

// Sets the scene's own clocks as if it had already run `seconds`: each body's clock to its
// speed times that, the snow's time to that. The currents follow the application time.
void startSceneClocks(JellyfishScene& scene, double seconds);

}  // namespace driftglow::render
