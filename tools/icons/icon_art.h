// The program's icons, drawn from a few shapes so that the build regenerates them exactly: the
// saver's own icon (a glowing jellyfish in deep water: window icon and desktop icon) and the
// three settings-page icons (jellyfish, sea and help).
#pragma once

#include <cstdint>
#include <vector>

namespace driftglow::icons {

// Straight-alpha RGBA, 4 bytes per pixel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class IconArt {
    Saver,          // a jellyfish in a tile of deep water
    JellyfishPage,  // the jellyfish alone, on a transparent background
    SeaPage,        // a tile of water with a wave and marine snow
    HelpPage,       // a question mark on a blue disc
};

// The icon at size x size pixels, each pixel the mean of 4 x 4 samples.
Image DrawIcon(IconArt art, int size);

}  // namespace driftglow::icons
