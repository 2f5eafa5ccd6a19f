// Box-filtered mip levels of a 32-bit picture, for textures loaded from image files.
#pragma once

#include "platform/win32/win_types.h"

#include <vector>

namespace driftglow::d3dx9 {

// Levels of a full chain for a width x height picture: down to 1 x 1.
UINT FullMipLevelCount(UINT width, UINT height);

// The next smaller level (each side halved, at least 1): every target pixel is the rounded mean of
// the 2 x 2 source block above it, channel by channel; a side of odd length drops its last
// row or column, a side of length 1 repeats it.
std::vector<DWORD> DownsampleBox(const std::vector<DWORD>& pixels, UINT width, UINT height);

}  // namespace driftglow::d3dx9
