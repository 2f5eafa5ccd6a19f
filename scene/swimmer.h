// Swimmer: the steering mover that carries one jellyfish. It wanders, is steered back into the
// spherical tank (centre (0, −50, 0), radius 50), flocks loosely with the others through the
// neighbour index, and banks its up axis towards its smoothed acceleration.
#pragma once

#include <memory>

#include "scene/neighbour_index.h"
#include "scene/steering_mover.h"

namespace driftglow::scene {

inline constexpr Vector3 tankCentre{0.0f, -50.0f, 0.0f};
inline constexpr float tankRadius = 50.0f;

class Swimmer final : public SteeringMover {
public:
    // neighbours is the scratch list shared by all swimmers of a population; every flocking
    // computation clears and refills it. random is the scene's sequence, drawn from at every reset
    // and swim.
    Swimmer(NeighbourIndex& index, MoverList& neighbours, RandomSequence& random);
    Swimmer(const Swimmer&) = delete;
    Swimmer& operator=(const Swimmer&) = delete;

    void orientToVelocity(Vector3 newVelocity, float dt) override;

    // Starts at a random point of the tank with a random heading and speed 2.4.
    void resetSwimmer();
    Vector3 containmentForce() const;
    Vector3 flockingForce();
    // One frame of motion; time is not used.
    void swim(float time, float dt);

    // Drops the current ticket and takes one from another index; the new ticket is placed in the
    // grid at the next swim.
    void reissueTicket(NeighbourIndex& index);

private:
    std::unique_ptr<IndexTicket> indexTicket_;
    MoverList& neighbours_;
    RandomSequence& random_;
};

}  // namespace driftglow::scene
