// The swimmer population.
#include "scene/swimmer_population.h"

namespace driftglow::scene {

SwimmerPopulation::~SwimmerPopulation() {
    // The swimmers' tickets unlink themselves from the index's grid, so they go first.
    removeAll();
}

void SwimmerPopulation::populate(std::int32_t n) {
    // Swimmers left from an earlier populate would hold tickets into the old index after it is
    // destroyed, and would escape removeAll.
    while (count_ > 0) {
        removeSwimmer();
    }
    rebuildGrid();
    count_ = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        addSwimmer();
    }
}

void SwimmerPopulation::rebuildGrid() {
    auto index = std::make_unique<NeighbourIndex>(
        tankCentre, Vector3{2.2f * tankRadius, 2.2f * tankRadius, 2.2f * tankRadius}, Vector3{10.0f, 10.0f, 10.0f});
    for (auto& swimmer : swimmers_) {
        swimmer->reissueTicket(*index);
    }
    neighbourIndex_ = std::move(index);
}

void SwimmerPopulation::addSwimmer() {
    if (!neighbourIndex_) {
        rebuildGrid();
    }
    count_ += 1;
    swimmers_.push_back(std::make_unique<Swimmer>(*neighbourIndex_, neighbours_, random_));
}

void SwimmerPopulation::removeSwimmer() {
    if (count_ <= 0) {
        return;
    }
    std::unique_ptr<Swimmer> last;
    if (!swimmers_.empty()) {
        last = std::move(swimmers_.back());
        swimmers_.pop_back();
    }
    count_ -= 1;
}

void SwimmerPopulation::removeAll() {
    while (count_ > 0) {
        removeSwimmer();
    }
    neighbourIndex_.reset();
}

void SwimmerPopulation::swimAll(float time, float dt) {
    for (auto& swimmer : swimmers_) {
        swimmer->swim(time, dt);
    }
}

}  // namespace driftglow::scene
