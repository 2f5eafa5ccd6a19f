// The snow's particle placement, simulation step and staging copy.
#include "scene/marine_snow.h"

#include <algorithm>

namespace driftglow::scene {

// Keeps two parallel arrays, simulated particles and vertices, matched by index. Construction and
// a change of count place both; each advance moves the particles through the currents and then
// copies their positions across, so update on its own leaves the vertices behind. Every random
// choice draws from one shared sequence, so adding, dropping or reordering a draw shifts all the
// later ones.
MarineSnow::MarineSnow(std::uint32_t n, RandomSequence& random)
    : count_(n), random_(random), currentBlock_(std::make_unique<CurrentBlock>()) {
    placeParticles();
}

// Draw order per particle: the position (three draws or more), then the life.
void MarineSnow::placeParticles() {
    particles_.resize(count_);
    vertices_.resize(count_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        SnowParticle& particle = particles_[i];
        respawn(particle);
        particle.life = 20.0f * random_.unitRandom();
        // With four particles the phases are 0, 0.25, 0.5 and 0.75. A count of zero never reaches
        // this division.
        vertices_[i] = {particle.x, particle.y, particle.z, static_cast<float>(i) / static_cast<float>(count_)};
    }
}

void MarineSnow::respawn(SnowParticle& particle) {
    const Vector3 p = volumeCentre_ + volumeRadius_ * random_.randomInUnitBall();
    particle.x = p.x;
    particle.y = p.y;
    particle.z = p.z;
}

// Particles go through the currents a block at a time; the respawn draws still come in index
// order, as the step is defined per particle.
void MarineSnow::update(float dt) {
    CurrentBlock& block = *currentBlock_;
    for (std::size_t start = 0; start < particles_.size(); start += CurrentBlock::capacity) {
        // The last block takes the remainder.
        block.count = std::min(CurrentBlock::capacity, particles_.size() - start);
        for (std::size_t i = 0; i < block.count; ++i) {
            const SnowParticle& particle = particles_[start + i];
            block.x[i] = particle.x;
            block.y[i] = particle.y;
            block.z[i] = particle.z;
        }
        // The whole block is evaluated at the positions gathered above, before any of its
        // particles moves.
        currentList_.velocitiesAt(block);
        for (std::size_t i = 0; i < block.count; ++i) {
            SnowParticle& particle = particles_[start + i];
            particle.life -= dt;
            if (particle.life <= 0.0f) {
                respawn(particle);
                particle.life = 20.0f * random_.unitRandom();
                // The velocity belongs to the old place, so it is not applied to the new one.
                continue;
            }
            const Vector3 velocity{block.vx[i], block.vy[i], block.vz[i]};
            const Vector3 moved = Vector3{particle.x, particle.y, particle.z} + velocity * dt;
            particle.x = moved.x;
            particle.y = moved.y;
            particle.z = moved.z;
            // The negated test also catches a NaN distance. Life keeps running here, unlike the
            // expiry above.
            if (!(length(moved - volumeCentre_) < volumeRadius_)) {
                respawn(particle);
            }
        }
    }
}

void MarineSnow::advance(float dt) {
    time_ += dt;
    update(dt);
    for (std::uint32_t i = 0; i < count_; ++i) {
        vertices_[i].x = particles_[i].x;
        vertices_[i].y = particles_[i].y;
        vertices_[i].z = particles_[i].z;
    }
}

bool MarineSnow::setParticleCount(std::uint32_t n) {
    if (n == count_) {
        return false;
    }
    particles_.clear();
    vertices_.clear();
    particles_.shrink_to_fit();
    vertices_.shrink_to_fit();
    // placeParticles sizes the arrays and derives the phases from count_, so this must come first.
    count_ = n;
    placeParticles();
    return true;
}

}  // namespace driftglow::scene
