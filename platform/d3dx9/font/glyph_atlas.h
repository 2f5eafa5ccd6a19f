// The glyphs of one font face and size, rasterised once with FreeType into a single 8-bit
// coverage image, so that drawing text only copies rectangles out of it.
// Holds the printable characters of the 8-bit text (codes 32-126 and 160-255, read as Latin-1).
#pragma once

#include "platform/win32/win_types.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace driftglow::d3dx9 {

struct GlyphBox {
    int atlasX = 0, atlasY = 0;  // top-left corner of the glyph's image in the atlas
    int width = 0, height = 0;   // size of that image (0 for blanks)
    int left = 0;                // pen position to the image's left edge
    int top = 0;                 // baseline to the image's top edge, upward
    int advance = 0;             // pen movement after the glyph
};

struct FontRequest {
    std::string faceName;
    INT height = 0;  // Win32 rule: < 0 character (em) height, > 0 cell height, 0 default
    UINT weight = 400;
    bool italic = false;
};

class GlyphAtlas {
public:
    // Null when no font can be found or rasterised; the reason goes to `error`.
    static std::unique_ptr<GlyphAtlas> Create(const FontRequest& request, std::string& error);

    const GlyphBox& Glyph(unsigned char code) const { return glyphs_[code]; }
    int Ascent() const { return ascent_; }
    int LineHeight() const { return lineHeight_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major coverage, top row first, width() x height() bytes.
    const std::vector<BYTE>& Coverage() const { return coverage_; }

private:
    std::array<GlyphBox, 256> glyphs_{};
    int ascent_ = 0;
    int lineHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<BYTE> coverage_;

    friend class GlyphRasteriser;
};

}  // namespace driftglow::d3dx9
