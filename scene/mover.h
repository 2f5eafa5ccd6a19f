// Mover: the abstract interface of a point mass with an orientation, driven by a steering force
// once per frame. Its operations follow those of LocalFrame in slot order.
//
// The velocity is never stored: it is always forward × speed.
#pragma once

#include "scene/local_frame.h"

namespace driftglow::scene {

class Mover : public LocalFrame {
public:
    virtual float mass() const = 0;
    virtual float setMass(float m) = 0;
    // Three radii is the distance within which another mover always counts as a neighbour.
    virtual float radius() const = 0;
    virtual float setRadius(float r) = 0;
    virtual Vector3 velocity() const = 0;
    virtual float speed() const = 0;
    virtual float setSpeed(float s) = 0;
    virtual Vector3 predictPosition(float t) const = 0;
    virtual float maxForce() const = 0;
    virtual float setMaxForce(float f) = 0;
    virtual float maxSpeed() const = 0;
    virtual float setMaxSpeed(float s) = 0;

protected:
    ~Mover() = default;
};

}  // namespace driftglow::scene
