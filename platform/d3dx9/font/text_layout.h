// Places the glyphs of a text in a rectangle the way DrawText does: lines broken at '\n',
// horizontal and vertical alignment flags, and clipping to the rectangle unless DT_NOCLIP.
// Pure arithmetic on the atlas metrics; the font turns the quads into vertices.
#pragma once

#include "font/glyph_atlas.h"
#include "platform/win32/win_types.h"

#include <string_view>
#include <vector>

namespace driftglow::d3dx9 {

// One glyph's rectangle in pixels and the atlas rectangle it shows, in texture coordinates.
struct GlyphQuad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int width = 0;   // widest line in pixels
    int height = 0;  // number of lines x line height
};

TextLayout LayOutText(const GlyphAtlas& atlas, std::string_view text, const RECT& rect, DWORD format);

}  // namespace driftglow::d3dx9
