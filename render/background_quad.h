// The full-screen quad: the background gradient's corners in clip space, and the one quad every
// post-process pass draws. (u, v) = (0, 0) is the top-left corner of the target.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <array>

namespace driftglow::render {

struct QuadVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Dark blue along the lower edge, light blue along the upper one.
constexpr std::array<QuadVertex, 4> kBackgroundQuad = {{
    {-1, -1, 0, 0xFF2D5878u, 0, 1},
    {1, -1, 0, 0xFF2D5878u, 1, 1},
    {1, 1, 0, 0xFF41BCE1u, 1, 0},
    {-1, 1, 0, 0xFF41BCE1u, 0, 0},
}};

}  // namespace driftglow::render
