// FreeType rasterisation of the atlas. Glyphs are placed on shelves left to right; the atlas is
// at least 256 pixels wide and as many rows high as the shelves need, both powers of two.
#include "font/glyph_atlas.h"

#include "font/font_matcher.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace driftglow::d3dx9 {
namespace {

// Turns a font request into a finished coverage image: Create finds the font file, opens and sizes
// it with FreeType, then hands the face to Fill, which writes the atlas's private fields as a
// friend. Fill renders the drawn characters twice, once to measure and once to copy, because the
// image can be allocated only when the sizes are known. The FreeType objects live no longer than
// Create, so the returned atlas does not depend on them. A failing step leaves its reason in the
// error string and yields null.
constexpr int kMinAtlasWidth = 256;
constexpr int kMaxAtlasSide = 8192;
constexpr int kGlyphPadding = 1;  // keeps linear filtering from bleeding between neighbours
constexpr INT kDefaultCharacterHeight = -16;

// The control codes 0-31 and 127-159 are left out; their boxes stay zero, so they take no room and
// do not move the pen.
bool IsDrawnCharacter(unsigned code) { return (code >= 32 && code <= 126) || code >= 160; }

// FreeType metrics count 1/64 pixels, so adding 32 before the shift rounds to the nearest pixel:
// 100 gives 132 >> 6 = 2, 90 gives 122 >> 6 = 1.
int RoundedPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

class GlyphRasteriser {
public:
    static bool SetSize(FT_Face face, INT height) {
        if (height == 0) {
            height = kDefaultCharacterHeight;
        }
        // A negative height is the em height; a positive one covers ascender to descender.
        FT_Size_RequestRec request{};
        request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
        // The shift turns pixels into 26.6 units, so -16 becomes 1024; with the resolution fields
        // left at zero FreeType does not scale the height as points.
        request.height = static_cast<FT_Long>(std::abs(static_cast<long>(height))) << 6;
        return FT_Request_Size(face, &request) == 0;
    }

    static bool Fill(FT_Face face, GlyphAtlas& atlas, std::string& error) {
        const FT_Size_Metrics& metrics = face->size->metrics;
        atlas.ascent_ = RoundedPixels(metrics.ascender);
        // The descender is negative below the baseline, hence the sign change before rounding.
        atlas.lineHeight_ = atlas.ascent_ + RoundedPixels(-metrics.descender);

        // First the sizes, then the shelf positions, then the bitmaps copied in.
        int widest = 0;
        for (unsigned code = 0; code < 256; ++code) {
            // A character that fails to load is skipped rather than fatal and keeps its zero box.
            if (!IsDrawnCharacter(code) || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            GlyphBox& box = atlas.glyphs_[code];
            box.width = static_cast<int>(slot->bitmap.width);
            box.height = static_cast<int>(slot->bitmap.rows);
            box.left = slot->bitmap_left;
            box.top = slot->bitmap_top;
            // Stored for blanks too: a space has no image but still moves the pen.
            box.advance = RoundedPixels(slot->advance.x);
            widest = std::max(widest, box.width + 2 * kGlyphPadding);
        }
        // Wide enough for sixteen of the widest glyphs on a shelf.
        atlas.width_ = kMinAtlasWidth;
        // A widest padded glyph of 20 pixels needs 320, so the width doubles from 256 to 512.
        while (atlas.width_ < 16 * widest) {
            atlas.width_ *= 2;
        }
        int x = 0, y = 0, shelfHeight = 0;
        for (GlyphBox& box : atlas.glyphs_) {
            if (box.width == 0) {
                continue;
            }
            if (x + box.width + 2 * kGlyphPadding > atlas.width_) {
                x = 0;
                y += shelfHeight;
                shelfHeight = 0;
            }
            box.atlasX = x + kGlyphPadding;
            box.atlasY = y + kGlyphPadding;
            x += box.width + 2 * kGlyphPadding;
            shelfHeight = std::max(shelfHeight, box.height + 2 * kGlyphPadding);
        }
        // Starting at 1 keeps the height above zero even when no glyph has an image, so texture
        // coordinates can be divided by it.
        atlas.height_ = 1;
        while (atlas.height_ < y + shelfHeight) {
            atlas.height_ *= 2;
        }
        if (atlas.width_ > kMaxAtlasSide || atlas.height_ > kMaxAtlasSide) {
            error = "font too large for a glyph atlas";
            return false;
        }
        atlas.coverage_.assign(static_cast<std::size_t>(atlas.width_) * atlas.height_, 0);
        for (unsigned code = 0; code < 256; ++code) {
            const GlyphBox& box = atlas.glyphs_[code];
            // The face has a single glyph slot that each load overwrites, so the bitmap must be
            // rendered again here.
            if (box.width == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || static_cast<int>(bitmap.width) != box.width ||
                static_cast<int>(bitmap.rows) != box.height) {
                error = "unexpected glyph bitmap";
                return false;
            }
            for (int row = 0; row < box.height; ++row) {
                // Rows are stepped by the pitch because FreeType may pad them beyond the glyph's
                // width.
                const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                std::copy_n(source, box.width,
                            atlas.coverage_.begin() + static_cast<std::ptrdiff_t>(box.atlasY + row) * atlas.width_ +
                                box.atlasX);
            }
        }
        return true;
    }
};

std::unique_ptr<GlyphAtlas> GlyphAtlas::Create(const FontRequest& request, std::string& error) {
    FontFile file;
    if (!MatchFontFile(request.faceName.c_str(), request.weight, request.italic, file)) {
        error = "no installed font matches \"" + request.faceName + "\"";
        return nullptr;
    }
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = "FreeType cannot start";
        return nullptr;
    }
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.path.c_str(), file.faceIndex, &rawFace) != 0) {
        error = "cannot open font file " + file.path;
        return nullptr;
    }
    // Declared after the library so that it is destroyed first; a face must not outlive its
    // library.
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    if (!GlyphRasteriser::SetSize(face.get(), request.height)) {
        error = "cannot size font " + file.path;
        return nullptr;
    }
    auto atlas = std::make_unique<GlyphAtlas>();
    if (!GlyphRasteriser::Fill(face.get(), *atlas, error)) {
        return nullptr;
    }
    return atlas;
}

}  // namespace driftglow::d3dx9
