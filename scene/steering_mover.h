// SteeringMover: the concrete mover with its locomotion model (low-speed force limiter, force and
// speed caps, acceleration smoothing, orientation along the velocity) and the steering behaviours
// that produce forces (wander, seek, separation, alignment, cohesion).
//
// Use: construct (the mover is reset), compute a steering force from the behaviours each frame and
// pass it to stepUnderForce with the frame's elapsed seconds. Wander draws from the random sequence
// it is given (scene/random.h).
#pragma once

#include <vector>

#include "scene/mover.h"
#include "scene/random.h"

namespace driftglow::scene {

// An ordered list of other movers, as a proximity query reports them.
using MoverList = std::vector<const Mover*>;

class SteeringMover : public Mover {
public:
    SteeringMover();

    float mass() const override;
    float setMass(float m) override;
    float radius() const override;
    float setRadius(float r) override;
    Vector3 velocity() const override;
    float speed() const override;
    float setSpeed(float s) override;
    Vector3 predictPosition(float t) const override;
    float maxForce() const override;
    float setMaxForce(float f) override;
    float maxSpeed() const override;
    float setMaxSpeed(float s) override;

    virtual void orientToVelocity(Vector3 newVelocity, float dt);
    virtual Vector3 limitSteeringForce(Vector3 force, float dt);

    void resetMover();
    void stepUnderForce(Vector3 force, float dt);
    Vector3 wanderForce(float dt, RandomSequence& random);
    Vector3 seekForce(Vector3 target) const;
    bool isNeighbour(const Mover& other, float minDistance, float maxDistance, float cosMaxAngle) const;
    Vector3 separationForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const;
    Vector3 alignmentForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const;
    Vector3 cohesionForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const;

    float wanderLateral() const { return wanderLateral_; }
    float wanderVertical() const { return wanderVertical_; }
    Vector3 filteredAcceleration() const { return filteredAcceleration_; }

protected:
    float wanderLateral_ = 0.0f;
    float wanderVertical_ = 0.0f;
    float mass_ = 1.0f;
    float radius_ = 0.5f;
    float speed_ = 0.0f;
    float maxForce_ = 0.1f;
    float maxSpeed_ = 1.0f;
    Vector3 filteredAcceleration_{};
};

}  // namespace driftglow::scene
