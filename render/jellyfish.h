// Jellyfish: one animated creature, a JellyfishBody with 32 rim strands hung from the large
// dome's rim and 12 core strands hung from the small dome, and its own animation speed and phase.
//
// Construction reseeds the scene's random sequence from the millisecond tick count, so
// jellyfish built within one tick draw the same speed, phase and strand lengths.
#pragma once

#include "render/jellyfish_body.h"
#include "render/strand.h"
#include "scene/swimmer.h"

#include <array>
#include <memory>

namespace driftglow::render {

class Jellyfish {
public:
    static constexpr unsigned kRimStrandCount = 32;
    static constexpr unsigned kCoreStrandCount = 12;

    // Reseeds random from the tick count, then draws speed, phase and the strands' link lengths.
    // The swimmer it rides carries it every frame and must outlive it; one made without a
    // swimmer is moved by its owner's own updateBody calls.
    Jellyfish(scene::RandomSequence& random, const scene::Swimmer& rides);
    explicit Jellyfish(scene::RandomSequence& random);
    // The body first, then the rim strands, then the core strands.
    ~Jellyfish();
    Jellyfish(const Jellyfish&) = delete;
    Jellyfish& operator=(const Jellyfish&) = delete;

    std::unique_ptr<JellyfishBody> body;
    std::array<std::unique_ptr<Strand>, kRimStrandCount> rimStrands;
    std::array<std::unique_ptr<Strand>, kCoreStrandCount> coreStrands;
    float speed;                              // animation speed factor, 3.5 to 5.0
    float phase;                              // animation phase, a whole number 0 to 32767
    const scene::Swimmer* swimmer = nullptr;  // the swimmer it rides, if any
};

}  // namespace driftglow::render
