// Jellyfish construction: speed, phase, body and the 44 strands, in the order their random
// numbers are drawn.
#include "render/jellyfish.h"

#include "platform/win32/kernel.h"

namespace driftglow::render {

Jellyfish::Jellyfish(scene::RandomSequence& random) {
    random.seedRandom(GetTickCount());
    // The draw is scaled to 0..1 before it spreads the speed: half of randomMaximum gives 3.5 +
    // 1.5 * 0.5 = 4.25.
    speed =
        3.5f + 1.5f * static_cast<float>(random.randomInteger()) * (1.0f / static_cast<float>(scene::randomMaximum));
    phase = static_cast<float>(random.randomInteger());
    body = std::make_unique<JellyfishBody>(7, 10);
    for (auto& strand : rimStrands) strand = std::make_unique<Strand>(256, 8, 0.5f, 1.25f, 170.0f, random);
    for (auto& strand : coreStrands) strand = std::make_unique<Strand>(256, 8, 3.0f, 5.0f, 170.0f, random);
    // Rim before core: addStrand appends, and placeBody hands out the rim's anchors to the first
    // strands in the list.
    for (auto& strand : rimStrands) body->addStrand(strand.get());
    for (auto& strand : coreStrands) body->addStrand(strand.get());
}

Jellyfish::Jellyfish(scene::RandomSequence& random, const scene::Swimmer& rides) : Jellyfish(random) {
    swimmer = &rides;
}

Jellyfish::~Jellyfish() {
    // The body lists the strands by raw pointer, so it goes while they still exist.
    body.reset();
    for (auto& strand : rimStrands) strand.reset();
    for (auto& strand : coreStrands) strand.reset();
}

}  // namespace driftglow::render
