// SwimmerPopulation: owns the swimmers (swimmer i carries jellyfish i), their neighbour index and
// the scratch neighbour list they share; adds and removes swimmers as the jellyfish count changes
// and advances them all once per frame.
//
// Use: seed the random sequence the population draws from, populate (n); then swimAll each frame
// with the elapsed time (callers cap it at 1 s); addSwimmer / removeSwimmer when the count changes;
// removeAll at the end. The scene that owns the population owns its random sequence (scene/sea.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/neighbour_index.h"
#include "scene/swimmer.h"

namespace driftglow::scene {

class SwimmerPopulation {
public:
    // The swimmers draw from random for as long as the population lives.
    explicit SwimmerPopulation(RandomSequence& random) : random_(random) {}
    SwimmerPopulation(const SwimmerPopulation&) = delete;
    SwimmerPopulation& operator=(const SwimmerPopulation&) = delete;
    ~SwimmerPopulation();

    // Starts afresh with n swimmers and a new index; swimmers left from before are removed first.
    void populate(std::int32_t n);
    // A new index (centre (0, −50, 0), 110 units per axis, 10 × 10 × 10 cells); existing swimmers
    // move their tickets to it and are placed in it at their next swim.
    void rebuildGrid();
    // Appends a swimmer; builds the index first if there is none.
    void addSwimmer();
    // Destroys the last swimmer, if any.
    void removeSwimmer();
    // Removes every swimmer, then the index.
    void removeAll();
    void swimAll(float time, float dt);

    std::int32_t count() const { return count_; }
    Swimmer& swimmer(std::int32_t i) { return *swimmers_[static_cast<std::size_t>(i)]; }
    const Swimmer& swimmer(std::int32_t i) const { return *swimmers_[static_cast<std::size_t>(i)]; }
    const NeighbourIndex* neighbourIndex() const { return neighbourIndex_.get(); }

private:
    std::vector<std::unique_ptr<Swimmer>> swimmers_;
    std::unique_ptr<NeighbourIndex> neighbourIndex_;
    std::int32_t count_ = 0;
    MoverList neighbours_;
    RandomSequence& random_;
};

}  // namespace driftglow::scene
