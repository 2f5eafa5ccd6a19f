// DrawText-style layout of 8-bit text over a glyph atlas.
#include "font/text_layout.h"

#include <algorithm>
#include <string>

namespace driftglow::d3dx9 {
namespace {

// Turns a text into positioned, textured quads in three steps: the text is filtered and split into
// lines, each line is measured and aligned, and its glyphs are placed along a baseline and cut to
// the rectangle. The lines are views into a string owned by LayOutText, which must stay alive and
// unchanged while they are in use. The reported width and height come from advances and line
// count, so clipping does not reduce them.
std::vector<std::string_view> SplitLines(std::string_view text, bool singleLine, std::string& storage) {
    // Carriage returns never show; with DT_SINGLELINE line feeds are dropped as well.
    storage.clear();
    for (char c : text) {
        if (c != '\r' && !(singleLine && c == '\n')) {
            storage += c;
        }
    }
    std::vector<std::string_view> lines;
    std::string_view rest = storage;
    for (;;) {
        const std::size_t end = rest.find('\n');
        // The piece after the last line feed is also a line, even when empty: "a\n" gives "a" and
        // "", and a text of carriage returns alone gives one empty line.
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return lines;
}

int LineWidth(const GlyphAtlas& atlas, std::string_view line) {
    int width = 0;
    for (char c : line) {
        width += atlas.Glyph(static_cast<unsigned char>(c)).advance;
    }
    return width;
}

// Cuts a quad to the rectangle, moving its texture coordinates in proportion; false when nothing
// of it is left.
bool Clip(GlyphQuad& quad, const RECT& rect) {
    const float width = quad.right - quad.left;
    const float height = quad.bottom - quad.top;
    const float left = std::max(quad.left, static_cast<float>(rect.left));
    const float right = std::min(quad.right, static_cast<float>(rect.right));
    const float top = std::max(quad.top, static_cast<float>(rect.top));
    const float bottom = std::min(quad.bottom, static_cast<float>(rect.bottom));
    // This also turns away quads of zero width or height, so the divisions below never have a zero
    // divisor.
    if (left >= right || top >= bottom) {
        return false;
    }
    // Texture distance per pixel: a quad from 10 to 20 showing u 0.5 to 0.6 has du = 0.01, and
    // cutting its left edge to 14 moves u0 to 0.54.
    const float du = (quad.u1 - quad.u0) / width;
    const float dv = (quad.v1 - quad.v0) / height;
    quad = {left,
            top,
            right,
            bottom,
            quad.u0 + (left - quad.left) * du,
            quad.v0 + (top - quad.top) * dv,
            quad.u1 - (quad.right - right) * du,
            quad.v1 - (quad.bottom - bottom) * dv};
    return true;
}

}  // namespace

TextLayout LayOutText(const GlyphAtlas& atlas, std::string_view text, const RECT& rect, DWORD format) {
    TextLayout layout;
    if (text.empty()) {
        return layout;
    }
    std::string storage;
    const std::vector<std::string_view> lines = SplitLines(text, (format & DT_SINGLELINE) != 0, storage);
    layout.height = static_cast<int>(lines.size()) * atlas.LineHeight();
    int y = rect.top;
    // DT_BOTTOM wins over DT_VCENTER when both are set, as DT_RIGHT wins over DT_CENTER below.
    if ((format & DT_BOTTOM) != 0) {
        y = rect.bottom - layout.height;
    } else if ((format & DT_VCENTER) != 0) {
        // Text taller than the rectangle starts above it: 30 pixels of room for 35 of text gives
        // -5 / 2 = -2.
        y = rect.top + (rect.bottom - rect.top - layout.height) / 2;
    }
    const float atlasWidth = static_cast<float>(atlas.Width());
    const float atlasHeight = static_cast<float>(atlas.Height());
    for (std::string_view line : lines) {
        const int width = LineWidth(atlas, line);
        layout.width = std::max(layout.width, width);
        int x = rect.left;
        if ((format & DT_RIGHT) != 0) {
            x = rect.right - width;
        } else if ((format & DT_CENTER) != 0) {
            x = rect.left + (rect.right - rect.left - width) / 2;
        }
        // Glyph tops are measured upward from the baseline: with y = 10, an ascent of 12 and a box
        // top of 9, the image starts at 22 - 9 = 13.
        const int baseline = y + atlas.Ascent();
        for (char c : line) {
            const GlyphBox& box = atlas.Glyph(static_cast<unsigned char>(c));
            if (box.width > 0 && box.height > 0) {
                const float left = static_cast<float>(x + box.left);
                const float top = static_cast<float>(baseline - box.top);
                GlyphQuad quad{left,
                               top,
                               left + static_cast<float>(box.width),
                               top + static_cast<float>(box.height),
                               static_cast<float>(box.atlasX) / atlasWidth,
                               static_cast<float>(box.atlasY) / atlasHeight,
                               static_cast<float>(box.atlasX + box.width) / atlasWidth,
                               static_cast<float>(box.atlasY + box.height) / atlasHeight};
                if ((format & DT_NOCLIP) != 0 || Clip(quad, rect)) {
                    layout.quads.push_back(quad);
                }
            }
            // The pen moves for blanks and clipped glyphs as well, or the characters after them
            // would shift left.
            x += box.advance;
        }
        y += atlas.LineHeight();
    }
    return layout;
}

}  // namespace driftglow::d3dx9
