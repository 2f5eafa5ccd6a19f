// SteeringMover's locomotion step and steering behaviours.
#include "scene/steering_mover.h"

#include <algorithm>

namespace driftglow::scene {

SteeringMover::SteeringMover() {
    resetFrame();
    resetMover();
}

float SteeringMover::mass() const { return mass_; }
float SteeringMover::setMass(float m) { return mass_ = m; }
float SteeringMover::radius() const { return radius_; }
float SteeringMover::setRadius(float r) { return radius_ = r; }
Vector3 SteeringMover::velocity() const { return forward() * speed(); }
float SteeringMover::speed() const { return speed_; }
float SteeringMover::setSpeed(float s) { return speed_ = s; }
Vector3 SteeringMover::predictPosition(float t) const { return position() + velocity() * t; }
float SteeringMover::maxForce() const { return maxForce_; }
float SteeringMover::setMaxForce(float f) { return maxForce_ = f; }
float SteeringMover::maxSpeed() const { return maxSpeed_; }
float SteeringMover::setMaxSpeed(float s) { return maxSpeed_ = s; }

void SteeringMover::orientToVelocity(Vector3 newVelocity, float) {
    if (speed() > 0.0f) {
        orientToForward(newVelocity / speed());
    }
}

// Below a fifth of the top speed the force is bent towards the heading: at rest it is turned onto
// forward, and the cone opens completely at 20 % of maxSpeed. A zero force passes unchanged.
Vector3 SteeringMover::limitSteeringForce(Vector3 force, float) {
    const float maxAdjustedSpeed = 0.2f * maxSpeed();
    if (speed() > maxAdjustedSpeed || force == zeroVector) {
        return force;
    }
    const float range = speed() / maxAdjustedSpeed;
    const float range2 = range * range;
    const float range4 = range2 * range2;
    const float range8 = range4 * range4;
    const float range16 = range8 * range8;
    const float cosLimit = 1.0f - 2.0f * (range16 * range4);
    return clampToCone(force, cosLimit, forward());
}

void SteeringMover::resetMover() {
    resetFrame();
    wanderLateral_ = 0.0f;
    wanderVertical_ = 0.0f;
    setMass(1.0f);
    setSpeed(0.0f);
    setRadius(0.5f);
    setMaxForce(0.1f);
    setMaxSpeed(1.0f);
    filteredAcceleration_ = zeroVector;
}

void SteeringMover::stepUnderForce(Vector3 force, float dt) {
    const Vector3 adjusted = limitSteeringForce(force, dt);
    const Vector3 clipped = clampLength(adjusted, maxForce());
    const Vector3 newAcceleration = clipped * (1.0f / mass());
    Vector3 newVelocity = velocity();
    if (dt > 0.0f) {
        const float rate = std::clamp(9.0f * dt, 0.15f, 0.4f);
        blendTowards(rate, newAcceleration, filteredAcceleration_);
    }
    // The smoothed acceleration moves the mover, also when dt is not positive.
    newVelocity += filteredAcceleration_ * dt;
    newVelocity = clampLength(newVelocity, maxSpeed());
    setSpeed(length(newVelocity));
    const Vector3 moved = position() + newVelocity * dt;
    setPosition(moved.x, moved.y, moved.z);
    orientToVelocity(newVelocity, dt);
}

Vector3 SteeringMover::wanderForce(float dt, RandomSequence& random) {
    const float step = 12.0f * dt;
    wanderLateral_ = std::clamp(wanderLateral_ + random.signedRandom() * step, -1.0f, 1.0f);
    wanderVertical_ = std::clamp(wanderVertical_ + random.signedRandom() * step, -1.0f, 1.0f);
    return wanderLateral_ * side() + wanderVertical_ * up();
}

Vector3 SteeringMover::seekForce(Vector3 target) const {
    const Vector3 desired = clampLength(target - position(), maxSpeed());
    return desired - velocity();
}

bool SteeringMover::isNeighbour(const Mover& other, float minDistance, float maxDistance, float cosMaxAngle) const {
    if (&other == this) {
        return false;
    }
    const Vector3 offset = other.position() - position();
    const float d2 = dot(offset, offset);
    if (d2 < minDistance * minDistance) {
        return true;
    }
    if (d2 > maxDistance * maxDistance) {
        return false;
    }
    return dot(forward(), offset / std::sqrt(d2)) > cosMaxAngle;
}

namespace {

// The neighbours that count for a behaviour: isNeighbour with three radii as the always-close
// distance. Calls visit(other) for each in list order and returns how many there were.
template <typename Visit>
int forEachNeighbour(const SteeringMover& self, float maxDistance, float cosMaxAngle, const MoverList& neighbours,
                     Visit visit) {
    int count = 0;
    for (const Mover* other : neighbours) {
        if (self.isNeighbour(*other, 3.0f * self.radius(), maxDistance, cosMaxAngle) && visit(*other)) {
            ++count;
        }
    }
    return count;
}

// The direction from the mover's own value of a property (heading, position) to the mean of its
// neighbours' values.
template <typename Property>
Vector3 towardsNeighbourMean(const SteeringMover& self, float maxDistance, float cosMaxAngle,
                             const MoverList& neighbours, Property property) {
    Vector3 sum{};
    const int count = forEachNeighbour(self, maxDistance, cosMaxAngle, neighbours, [&](const Mover& other) {
        sum += property(other);
        return true;
    });
    return count == 0 ? zeroVector : normalize(sum / static_cast<float>(count) - property(self));
}

}  // namespace

// A neighbour at exactly the same position has no direction to flee from (the term would divide
// by zero and poison the position with NaN); it is skipped.
Vector3 SteeringMover::separationForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const {
    Vector3 sum{};
    const int count = forEachNeighbour(*this, maxDistance, cosMaxAngle, neighbours, [&](const Mover& other) {
        const Vector3 offset = other.position() - position();
        const float d2 = dot(offset, offset);
        if (d2 == 0.0f) {
            return false;
        }
        sum += -offset / d2;
        return true;
    });
    return count == 0 ? zeroVector : normalize(sum / static_cast<float>(count));
}

Vector3 SteeringMover::alignmentForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const {
    return towardsNeighbourMean(*this, maxDistance, cosMaxAngle, neighbours,
                                [](const Mover& mover) { return mover.forward(); });
}

Vector3 SteeringMover::cohesionForce(float maxDistance, float cosMaxAngle, const MoverList& neighbours) const {
    return towardsNeighbourMean(*this, maxDistance, cosMaxAngle, neighbours,
                                [](const Mover& mover) { return mover.position(); });
}

}  // namespace driftglow::scene
