// The snow's particle placement, simulation step and staging copy.
#include "scene/marine_snow.h"

#include "scene/random.h"

MarineSnow::MarineSnow(std::uint32_t n) : count_(n)
{
    placeParticles();
}

// Draw order per particle: the position (three draws or more), then the life.
void MarineSnow::placeParticles()
{
    particles_.resize(count_);
    vertices_.resize(count_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        SnowParticle& particle = particles_[i];
        respawn(particle);
        particle.life = 20.0f * unitRandom();
        vertices_[i] = {particle.x, particle.y, particle.z, static_cast<float>(i) / static_cast<float>(count_)};
    }
}

void MarineSnow::respawn(SnowParticle& particle)
{
    const Vector3 p = volumeCentre_ + volumeRadius_ * randomInUnitBall();
    particle.x = p.x;
    particle.y = p.y;
    particle.z = p.z;
}

void MarineSnow::update(float dt)
{
    for (SnowParticle& particle : particles_) {
        particle.life -= dt;
        if (particle.life <= 0.0f) {
            respawn(particle);
            particle.life = 20.0f * unitRandom();
            continue;
        }
        const Vector3 position{particle.x, particle.y, particle.z};
        const Vector3 moved = position + currentList_.velocityAt(position) * dt;
        particle.x = moved.x;
        particle.y = moved.y;
        particle.z = moved.z;
        if (!(length(moved - volumeCentre_) < volumeRadius_)) {
            respawn(particle);
        }
    }
}

void MarineSnow::advance(float dt)
{
    time_ += dt;
    update(dt);
    for (std::uint32_t i = 0; i < count_; ++i) {
        vertices_[i].x = particles_[i].x;
        vertices_[i].y = particles_[i].y;
        vertices_[i].z = particles_[i].z;
    }
}

bool MarineSnow::setParticleCount(std::uint32_t n)
{
    if (n == count_) {
        return false;
    }
    particles_.clear();
    vertices_.clear();
    particles_.shrink_to_fit();
    vertices_.shrink_to_fit();
    count_ = n;
    placeParticles();
    return true;
}
