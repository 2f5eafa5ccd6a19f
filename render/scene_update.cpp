// advanceScene.
#include "render/scene_update.h"

#include <algorithm>

void advanceScene(JellyfishScene& scene, SwimmerPopulation& swimmers, float appTime, float elapsedTime) {
    if (scene.snow) {
        moveSceneCurrents(scene.currents, appTime);
        if (scene.snow->count() > 0) {
            scene.snow->advance(elapsedTime);
            if (scene.snowRenderer) scene.snowRenderer->upload();
        }
    }
    swimmers.swimAll(appTime, std::min(elapsedTime, 1.0f));
}
