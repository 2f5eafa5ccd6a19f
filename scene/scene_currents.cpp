// Set-up values and Lissajous-like paths of the six scene currents.
#include "scene/scene_currents.h"

#include <cmath>
#include <memory>

namespace driftglow::scene {

namespace {

template <typename Current>
Current* add(MarineSnow& snow, std::unique_ptr<Current> current) {
    Current* kept = current.get();
    snow.addCurrent(std::move(current));
    return kept;
}

std::unique_ptr<SwirlCurrent> swirl(Vector3 point, float strength) {
    auto current = std::make_unique<SwirlCurrent>();
    current->setPoint(point);
    current->setStrength(strength);
    return current;
}

}  // namespace

SceneCurrents addSceneCurrents(MarineSnow& snow) {
    SceneCurrents currents{};
    currents.swirl1 = add(snow, swirl({-20.0f, -50.0f, 0.0f}, 0.125f));
    currents.swirl2 = add(snow, swirl({20.0f, -50.0f, 0.0f}, -0.075f));
    auto uniform = std::make_unique<UniformCurrent>();
    uniform->setDirection({0.0f, 1.0f, 0.0f});
    currents.uniform3 = add(snow, std::move(uniform));
    currents.swirl4 = add(snow, swirl({0.0f, -70.0f, 0.0f}, -0.1375f));
    currents.swirl5 = add(snow, swirl({0.0f, -35.0f, 0.0f}, 0.125f));
    auto radial = std::make_unique<RadialCurrent>();
    radial->setCentre({0.0f, -50.0f, 0.0f});
    radial->setStrength(0.1f);
    currents.radial6 = add(snow, std::move(radial));
    return currents;
}

namespace {

// sin and cos of a path's angle rate x t: the angle in double, so that the paths go on smoothly
// after weeks, when a float t no longer tells one frame from the next.
float sinAt(float rate, double t) { return static_cast<float>(std::sin(static_cast<double>(rate) * t)); }
float cosAt(float rate, double t) { return static_cast<float>(std::cos(static_cast<double>(rate) * t)); }

}  // namespace

void moveSceneCurrents(const SceneCurrents& currents, double t) {
    currents.swirl1->setPoint({25.0f * sinAt(0.35f, t) - 20.0f, 20.0f * cosAt(0.25f, t) - 50.0f, 0.0f});
    currents.swirl2->setPoint({20.0f * sinAt(0.125f, t) - 20.0f, -35.0f * cosAt(0.45f, t) - 50.0f, 0.0f});
    currents.swirl4->setPoint({30.0f * sinAt(0.525f, t), -25.0f * cosAt(0.45f, t) - 70.0f, 0.0f});
    currents.swirl5->setPoint({10.0f * sinAt(0.3525f, t), 25.0f * cosAt(0.145f, t) - 35.0f, 0.0f});
    currents.radial6->setCentre({20.0f * sinAt(0.3525f, t), 15.0f * cosAt(0.145f, t), -25.0f * cosAt(0.245f, t)});
}

}  // namespace driftglow::scene
