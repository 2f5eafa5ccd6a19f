// Box filter for mip chains: a 2 x 2 mean per 8-bit channel, packed pixels 0xAARRGGBB.
#include "texture/mip_chain.h"

#include <algorithm>

namespace driftglow::d3dx9 {

// Supplies the level count and the level-by-level shrinking of a mip chain. Both functions halve
// by rounding down, so a picture run through DownsampleBox count - 1 times ends at 1 x 1; a 5 x 3
// picture goes 5 x 3, 2 x 1, 1 x 1, which is 3 levels.
UINT FullMipLevelCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

// Needs width * height pixels and sides of at least 1, since height - 1 and width - 1 would wrap
// at 0.
std::vector<DWORD> DownsampleBox(const std::vector<DWORD>& pixels, UINT width, UINT height) {
    const UINT targetWidth = std::max(1u, width / 2);
    const UINT targetHeight = std::max(1u, height / 2);
    std::vector<DWORD> target(static_cast<std::size_t>(targetWidth) * targetHeight);
    for (UINT y = 0; y < targetHeight; ++y) {
        const UINT y0 = std::min(2 * y, height - 1);
        // The clamp takes effect for a side of length 1, where row 1 becomes row 0 again.
        const UINT y1 = std::min(2 * y + 1, height - 1);
        for (UINT x = 0; x < targetWidth; ++x) {
            const UINT x0 = std::min(2 * x, width - 1);
            const UINT x1 = std::min(2 * x + 1, width - 1);
            const DWORD block[4] = {
                pixels[static_cast<std::size_t>(y0) * width + x0], pixels[static_cast<std::size_t>(y0) * width + x1],
                pixels[static_cast<std::size_t>(y1) * width + x0], pixels[static_cast<std::size_t>(y1) * width + x1]};
            DWORD result = 0;
            for (unsigned shift = 0; shift < 32; shift += 8) {
                // Four values of 255 give 1022 / 4 = 255, so no channel carries into the next.
                DWORD sum = 2;  // rounds the mean to nearest
                for (DWORD pixel : block) {
                    sum += (pixel >> shift) & 0xFFu;
                }
                result |= (sum / 4) << shift;
            }
            target[static_cast<std::size_t>(y) * targetWidth + x] = result;
        }
    }
    return target;
}

}  // namespace driftglow::d3dx9
