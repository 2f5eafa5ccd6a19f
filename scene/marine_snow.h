// MarineSnow: the simulation of the drifting specks of marine snow. Particles live inside a
// spherical volume, are carried by the currents the snow owns, and respawn at random places in
// the volume when their life runs out or they drift out of it.
//
// This is the device-free half of the snow. Each advance leaves the positions in `vertices`, the
// 16-byte SnowVertex records (x, y, z, phase u) ready for a vertex buffer; the renderer owns the
// buffer, the textures and the effect, uploads `vertices` after every advance and re-creates its
// buffer when setParticleCount reports a change. The phase u of vertex i is i ÷ count from the
// moment the arrays exist. Random draws come from the sequence given at construction, which must
// outlive the snow (scene/random.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scene/current_field.h"
#include "scene/random.h"
#include "scene/vector3.h"

namespace driftglow::scene {

struct SnowParticle {
    float x, y, z;
    // Seconds left before respawn.
    float life;
};

struct SnowVertex {
    float x, y, z;
    // Per-particle phase offset of the snow effect's animation, in [0, 1).
    float u;
};
static_assert(sizeof(SnowVertex) == 16);

class MarineSnow {
public:
    // Places n particles in the initial volume (centre (0, 0, 0), radius 50).
    MarineSnow(std::uint32_t n, RandomSequence& random);
    MarineSnow(const MarineSnow&) = delete;
    MarineSnow& operator=(const MarineSnow&) = delete;

    // Existing particles are not moved by a new volume.
    void setVolumeCentre(Vector3 centre) { volumeCentre_ = centre; }
    void setVolumeRadius(float radius) { volumeRadius_ = radius; }
    void addCurrent(std::unique_ptr<CurrentField> field) { currentList_.addCurrent(std::move(field)); }
    const CurrentList& currentList() const { return currentList_; }

    // A new random position in the volume; life unchanged.
    void respawn(SnowParticle& particle);
    void update(float dt);
    // time += dt, update, then the positions into `vertices` (u is left alone).
    void advance(float dt);
    // Replaces both arrays with n particles placed in the current volume; false (and nothing
    // changes) when n equals the count.
    bool setParticleCount(std::uint32_t n);

    std::uint32_t count() const { return count_; }
    // Seconds into the flakes' one-second cycle: the effect's phase 16 x time repeats every
    // second, so the float stays exact however long the saver runs.
    float time() const { return static_cast<float>(std::fmod(time_, 1.0)); }
    // The accumulated seconds, as if the snow had already run that long.
    void setTime(double seconds) { time_ = seconds; }
    Vector3 volumeCentre() const { return volumeCentre_; }
    float volumeRadius() const { return volumeRadius_; }
    std::span<const SnowParticle> particles() const { return particles_; }
    // For placing particles directly (tests and tools).
    std::span<SnowParticle> particles() { return particles_; }
    std::span<const SnowVertex> vertices() const { return vertices_; }

    // Point-size scale for the renderer; the application sets its screen scale here.
    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale; }

private:
    void placeParticles();

    float scale_ = 1.0f;
    std::vector<SnowParticle> particles_;
    std::vector<SnowVertex> vertices_;
    Vector3 volumeCentre_{0.0f, 0.0f, 0.0f};
    std::uint32_t count_;
    RandomSequence& random_;
    float volumeRadius_ = 50.0f;
    double time_ = 0.0;  // accumulated seconds
    CurrentList currentList_;
    // Scratch for update, kept off the stack.
    std::unique_ptr<CurrentBlock> currentBlock_;
};

}  // namespace driftglow::scene
