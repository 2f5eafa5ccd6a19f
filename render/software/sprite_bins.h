// Sprites sorted into the horizontal bands of a target that they reach, each band keeping the
// sprites' order, so that drawing a band reads only its own sprites.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

template <typename Sprite>
class SpriteBins {
public:
    // The sprites, in bands of `bandRows` rows over a target of `rows` rows; a sprite reaching
    // into several bands is in each of them.
    void assign(std::span<const Sprite> sprites, unsigned rows, unsigned bandRows) {
        bands_.resize(rows == 0 ? 0 : (rows + bandRows - 1) / bandRows);
        for (std::vector<Sprite>& band : bands_) band.clear();
        const int lastRow = static_cast<int>(rows) - 1;
        for (const Sprite& sprite : sprites) {
            const int top = std::max(sprite.footprint.y0, 0), bottom = std::min(sprite.footprint.y1 - 1, lastRow);
            if (top > bottom) continue;
            for (int band = top / static_cast<int>(bandRows); band <= bottom / static_cast<int>(bandRows); ++band) {
                bands_[static_cast<std::size_t>(band)].push_back(sprite);
            }
        }
    }

    // The sprites reaching band `index`, in order.
    std::span<const Sprite> band(unsigned index) const { return bands_[index]; }

private:
    std::vector<std::vector<Sprite>> bands_;
};
