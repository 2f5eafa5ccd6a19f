// Sprites sorted into the horizontal bands of a target that they reach, each band keeping the
// sprites' order, so that drawing a band reads only its own sprites.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace driftglow::render {

template <typename Sprite>
class SpriteBins {
public:
    // The sprites, in bands of `bandRows` rows over a target of `rows` rows; a sprite reaching
    // into several bands is in each of them. The bands are sorted by counting into one array, so
    // its size is this frame's and its storage is reused from frame to frame.
    void assign(std::span<const Sprite> sprites, unsigned rows, unsigned bandRows) {
        const std::size_t bands = rows == 0 ? 0 : (rows + bandRows - 1) / bandRows;
        start_.assign(bands + 1, 0);
        forEachReach(sprites, rows, bandRows, [&](std::size_t band, const Sprite&) { ++start_[band + 1]; });
        for (std::size_t band = 0; band < bands; ++band) start_[band + 1] += start_[band];
        sorted_.resize(start_.back());
        next_.assign(start_.begin(), start_.end() - 1);
        forEachReach(sprites, rows, bandRows,
                     [&](std::size_t band, const Sprite& sprite) { sorted_[next_[band]++] = sprite; });
    }

    // The sprites reaching band `index`, in order.
    std::span<const Sprite> band(unsigned index) const {
        return std::span<const Sprite>(sorted_).subspan(start_[index], start_[index + 1] - start_[index]);
    }

private:
    // visit(band, sprite) for each band each sprite reaches, in the sprites' order.
    template <typename Visit>
    static void forEachReach(std::span<const Sprite> sprites, unsigned rows, unsigned bandRows, Visit&& visit) {
        const int lastRow = static_cast<int>(rows) - 1;
        for (const Sprite& sprite : sprites) {
            const int top = std::max(sprite.footprint.y0, 0), bottom = std::min(sprite.footprint.y1 - 1, lastRow);
            if (top > bottom) continue;
            for (int band = top / static_cast<int>(bandRows); band <= bottom / static_cast<int>(bandRows); ++band)
                visit(static_cast<std::size_t>(band), sprite);
        }
    }

    std::vector<Sprite> sorted_;
    std::vector<std::size_t> start_;  // band k is sorted_[start_[k], start_[k + 1])
    std::vector<std::size_t> next_;   // while sorting: where each band's next sprite goes
};

}  // namespace driftglow::render
