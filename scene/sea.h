// Sea: the moving state that every screen's copy of the scene shares — the random sequence the
// scene draws from and the swimmers that carry the jellyfish. Whoever shows the scene owns one;
// jellyfish i of each copy follows swimmer i of its sea.
#pragma once

#include "scene/random.h"
#include "scene/swimmer_population.h"

namespace driftglow::scene {

struct Sea {
    Sea() = default;
    Sea(const Sea&) = delete;
    Sea& operator=(const Sea&) = delete;

    RandomSequence random;
    // Declared after random, which it draws from, so that it goes first.
    SwimmerPopulation swimmers{random};
};

}  // namespace driftglow::scene
