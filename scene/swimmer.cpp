// One swimmer's frame: wander, containment and flocking forces, then the locomotion step and the
// banking orientation.
#include "scene/swimmer.h"

namespace driftglow::scene {

Swimmer::Swimmer(NeighbourIndex& index, MoverList& neighbours, RandomSequence& random)
    : indexTicket_(index.issueTicket(*this)), neighbours_(neighbours), random_(random) {
    resetSwimmer();
}

void Swimmer::resetSwimmer() {
    resetMover();
    setMaxForce(3.5f);
    setMaxSpeed(8.0f);
    setSpeed(0.3f * maxSpeed());
    orientToForward(normalize(random_.randomInUnitBall()));
    const Vector3 start = tankRadius * random_.randomInUnitBall() + tankCentre;
    setPosition(start.x, start.y, start.z);
    indexTicket_->updatePosition(position());
}

// Only strictly inside the tank is inside. Outside, the seek towards the centre loses its
// component along the heading, so the swimmer turns back without being braked or pushed.
Vector3 Swimmer::containmentForce() const {
    const Vector3 offset = position() - tankCentre;
    if (length(offset) < tankRadius) {
        return zeroVector;
    }
    return perpendicularPart(seekForce(tankCentre), forward());
}

Vector3 Swimmer::flockingForce() {
    neighbours_.clear();
    indexTicket_->gatherNeighbours(position(), 30.0f, neighbours_);
    const Vector3 s = separationForce(30.0f, -0.707f, neighbours_);
    const Vector3 a = alignmentForce(2.0f, 0.7f, neighbours_);
    const Vector3 k = cohesionForce(1.0f, -0.15f, neighbours_);
    return 10.0f * s + a + k;
}

void Swimmer::swim(float, float dt) {
    const Vector3 w = wanderForce(dt, random_) * (0.5f * length(velocity()));
    const Vector3 b = containmentForce() * 0.75f;
    const Vector3 f = flockingForce();
    stepUnderForce(w + b + f, dt);
    indexTicket_->updatePosition(position());
}

// Up leans towards world up plus a fraction of the smoothed acceleration, with a time constant
// of about a third of a second; the frame is then rebuilt around the new heading.
void Swimmer::orientToVelocity(Vector3 newVelocity, float dt) {
    const Vector3 bankUp = 0.05f * filteredAcceleration() + Vector3{0.0f, 0.2f, 0.0f};
    Vector3 newUp = up();
    blendTowards(3.0f * dt, bankUp, newUp);
    const Vector3 unitUp = normalize(newUp);
    setUp(unitUp.x, unitUp.y, unitUp.z);
    if (speed() > 0.0f) {
        orientToForward(newVelocity / speed());
    }
}

void Swimmer::reissueTicket(NeighbourIndex& index) {
    indexTicket_.reset();
    indexTicket_ = index.issueTicket(*this);
}

}  // namespace driftglow::scene
