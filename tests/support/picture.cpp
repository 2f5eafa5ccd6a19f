// Colours of read-back pixels against CPU references.
#include "tests/support/picture.h"

#include <algorithm>
#include <cmath>

namespace driftglow::test_support {

// Converts between 8-bit channels and unit floats, and measures how far a pixel lies from a
// computed colour.
Colour ToColour(std::uint32_t pixel) {
    Colour colour{};
    for (int c = 0; c < 4; ++c) colour[c] = static_cast<float>(Channel(pixel, c)) / 255.0f;
    return colour;
}

// Rounds to nearest with halves going up: 0.5 gives 127.5, stored as 128.
int Stored(float value) { return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f)); }

int StepsApart(std::uint32_t pixel, const Colour& expected) {
    const Colour got = ToColour(pixel);
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
        const float want = std::clamp(expected[c], 0.0f, 1.0f);
        // A channel of 51 against 0.21 differs by 2.55 steps, counted as 3.
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(got[c] - want) * 255.0f)));
    }
    return worst;
}

}  // namespace driftglow::test_support
