// The six currents of the saver's water and the paths they follow.
//
// Use: addSceneCurrents once after the snow is built (and its volume set), keep the returned
// references, and call moveSceneCurrents with the application time every frame before the snow
// advances. The references die with the snow, which owns the currents.
#pragma once

#include "scene/current_field.h"
#include "scene/marine_snow.h"

namespace driftglow::scene {

struct SceneCurrents {
    SwirlCurrent* swirl1;
    SwirlCurrent* swirl2;
    UniformCurrent* uniform3;
    SwirlCurrent* swirl4;
    SwirlCurrent* swirl5;
    RadialCurrent* radial6;
};

// Creates the currents in their fixed order, each set up and added at the head of the snow's list.
SceneCurrents addSceneCurrents(MarineSnow& snow);

// Moves the four swirl points and the radial centre along their paths at time t (seconds); the
// uniform drift stays as it is.
void moveSceneCurrents(const SceneCurrents& currents, double t);

}  // namespace driftglow::scene
