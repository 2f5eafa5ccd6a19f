// Textures from BMP files: texels, mip chain and format after loading, the picture as the GPU
// samples it, refusal of malformed files, loading from disk, and empty textures.
#include "bmp_builder.h"
#include "effect_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace driftglow::d3dx9 {
namespace {

using testing::BmpSpec;
using testing::BuildBmp;
using testing::EffectDrawingTest;
using testing::Picture;
using testing::Rgb;

// A 4 x 2 palettised picture, top row first.
BmpSpec palettisedPicture(bool topDown) {
    // The indices are given top row first whichever way the file stores its rows. topDown changes
    // only the storage order, so both variants must load to the same texels.
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = 8;
    spec.topDown = topDown;
    spec.palette = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF808080u};
    spec.indices = {1, 2, 3, 4, 5, 0, 4, 1};
    return spec;
}

// These are the palette entries looked up through the indices above: index 1 gives red, 2 green,
// and 5 on the second row grey. A change to the palette or the indices has to be repeated here.
const std::vector<DWORD> kPalettisedTexels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                              0xFF808080u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u};

// Returns the level's texels top row first and without row padding. It reads every texel as a
// DWORD, so it suits only 32-bit formats. If the lock fails, the test is marked as failed and an
// empty vector comes back.
std::vector<DWORD> readLevel(LPDIRECT3DTEXTURE9 texture, UINT level) {
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    std::vector<DWORD> texels;
    if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        ADD_FAILURE() << "level " << level << " does not lock";
        return texels;
    }
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch counts bytes and may be larger than the visible row, so the row start is found
        // with a byte pointer before the cast to DWORD.
        const auto* row =
            reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + locked.Pitch * static_cast<INT>(y));
        texels.insert(texels.end(), row, row + desc.Width);
    }
    texture->UnlockRect(level);
    return texels;
}

// The caller owns the returned reference and must release it. A failed load is only recorded here,
// so callers check for null themselves.
LPDIRECT3DTEXTURE9 load(IDirect3DDevice9* device, const std::vector<BYTE>& file) {
    LPDIRECT3DTEXTURE9 texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, file.data(), static_cast<UINT>(file.size()), &texture), D3D_OK);
    return texture;
}

// Copies a texture's top level onto the whole back buffer with point sampling.
const std::string kCopyEffect = R"(
texture picture;
sampler Picture { Texture = picture; MinFilter = Point; MagFilter = Point; MipFilter = None;
                  AddressU = Clamp; AddressV = Clamp; };
vertexprogram quad_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
out vec2 uv;
void main() { gl_Position = POSITION0; uv = TEXCOORD0.xy; }
>>>
fragmentprogram copy_fs <<<
#version 330 core
uniform sampler2D Picture;
in vec2 uv;
out vec4 colour;
void main() { vec4 t = texture(Picture, uv); colour = vec4(t.rgb * t.a, 1.0); }
>>>
technique T0 { pass P0 { CullMode = None; ZEnable = false; VertexProgram = quad_vs; FragmentProgram = copy_fs; } }
)";

TEST_F(EffectDrawingTest, PalettisedBmpLoadsItsTexelsWithAFullBoxFilteredMipChain) {
    LPDIRECT3DTEXTURE9 texture = load(device_, BuildBmp(palettisedPicture(false)));
    ASSERT_NE(texture, nullptr);
    // Each level halves both sides but never goes below 1: 4 x 2, then 2 x 1, then 1 x 1.
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    const UINT sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 3; ++level) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[level][0]) << level;
        EXPECT_EQ(desc.Height, sizes[level][1]) << level;
        EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    }
    EXPECT_EQ(readLevel(texture, 0), kPalettisedTexels);
    // Each level is the rounded mean of the 2 x 2 blocks above it, channel by channel.
    const std::vector<DWORD> level1 = {0xFF606020u, 0xFFBF80BFu};
    // The left block holds red, green, grey and black. Its red channel is (255 + 0 + 128 + 0) / 4
    // = 95.75, rounded to 96 or 0x60, and its blue is 128 / 4 = 32 or 0x20. In the right block,
    // green is 510 / 4 = 127.5, which rounds up to 0x80.
    EXPECT_EQ(readLevel(texture, 1), level1);
    // Level 1 has a single row, so only two texels are averaged: red is (96 + 191) / 2 = 143.5,
    // rounded up to 144 or 0x90.
    EXPECT_EQ(readLevel(texture, 2), std::vector<DWORD>{0xFF907070u});

    // What the GPU samples: 16 x 24 pixel blocks of each texel, alpha reading 1.
    LPD3DXEFFECT effect = makeEffect(kCopyEffect);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTexture("picture", texture), D3D_OK);
    // The shader multiplies the colour by the sampled alpha, so a texture whose alpha read 0 would
    // come out black and fail the comparison below.
    drawFullQuad(effect);
    const Picture pixels = readBackBuffer();
    ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            // Integer division maps each pixel to its texel: pixel (20, 30) gives row 30 * 2 / 48
            // = 1 and column 20 * 4 / 64 = 1, so texel 5, which is black. The multiplication has
            // to come first or the quotients would be 0. A picture drawn upside down would also
            // fail here.
            ASSERT_EQ(Rgb(pixels.At(x, y)), Rgb(kPalettisedTexels[(y * 2 / kHeight) * 4 + x * 4 / kWidth]))
                << x << "," << y;
        }
    }
    effect->Release();
    texture->Release();
}

// One file to build, with the format it should load as. The name appears in failure messages,
// since all cases run in one test.
struct LayoutCase {
    std::string name;
    BmpSpec spec;
    D3DFORMAT format;
};

TEST_F(EffectDrawingTest, EveryBmpLayoutLoadsTopRowFirst) {
    // The eight colours all differ, as do the three channels within each, so swapped rows, columns
    // or channels cannot go unnoticed. Alpha is 0xFF throughout, which lets formats with and
    // without alpha share the same expected texels.
    const std::vector<DWORD> picture = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u,
                                        0xFFD0E0F0u, 0xFF010203u, 0xFF111213u, 0xFF212223u};
    auto direct = [&](int bitCount, bool topDown, bool bitfields) {
        BmpSpec spec;
        spec.width = 4;
        spec.height = 2;
        spec.bitCount = bitCount;
        spec.topDown = topDown;
        spec.pixels = picture;
        spec.bitfields = bitfields;
        return spec;
    };
    // Only the file that declares an alpha mask keeps an alpha channel. A plain 32-bit file loads
    // as X8R8G8B8 just like the 24-bit ones.
    const LayoutCase cases[] = {
        {"8-bit top-down", palettisedPicture(true), D3DFMT_X8R8G8B8},
        {"24-bit bottom-up", direct(24, false, false), D3DFMT_X8R8G8B8},
        {"24-bit top-down", direct(24, true, false), D3DFMT_X8R8G8B8},
        {"32-bit bottom-up", direct(32, false, false), D3DFMT_X8R8G8B8},
        {"32-bit top-down", direct(32, true, false), D3DFMT_X8R8G8B8},
        {"32-bit with alpha mask", direct(32, false, true), D3DFMT_A8R8G8B8},
    };
    for (const LayoutCase& c : cases) {
        LPDIRECT3DTEXTURE9 texture = load(device_, BuildBmp(c.spec));
        ASSERT_NE(texture, nullptr) << c.name;
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format) << c.name;
        EXPECT_EQ(texture->GetLevelCount(), 3u) << c.name;
        // The palettised case carries its own picture, so the bit count selects which texels to
        // expect.
        EXPECT_EQ(readLevel(texture, 0), c.spec.bitCount == 8 ? kPalettisedTexels : picture) << c.name;
        texture->Release();
    }
}

TEST_F(EffectDrawingTest, MalformedBmpGivesInvalidDataAndNoTexture) {
    std::vector<BYTE> truncated = BuildBmp(palettisedPicture(false));
    // The header stays intact while three bytes go missing from the end, so the file holds less
    // than it promises.
    truncated.resize(truncated.size() - 3);
    std::vector<BYTE> oversized = BuildBmp(palettisedPicture(false));
    // In a BMP the width sits at offset 18, after the 14-byte file header and the 4-byte size of
    // the info header. The file now claims rows of 100000 pixels but has data for only 4.
    testing::PutU32(oversized, 18, 100000);
    const std::vector<BYTE> notBmp = {'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<BYTE>* files[] = {&truncated, &oversized, &notBmp};
    for (const std::vector<BYTE>* file : files) {
        // The pointer starts out as a non-null marker that is never dereferenced, so the null
        // check below proves that a failed load clears the output.
        LPDIRECT3DTEXTURE9 texture = reinterpret_cast<LPDIRECT3DTEXTURE9>(this);
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device_, file->data(), static_cast<UINT>(file->size()), &texture),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
    // Null arguments are the caller's mistake and give a different code from bad file contents.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device_, nullptr, 10, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(EffectDrawingTest, BmpLoadsFromAFileOnDisk) {
    const std::string path = ::testing::TempDir() + "driftglow_d3dx9_picture.bmp";
    const std::vector<BYTE> file = BuildBmp(palettisedPicture(false));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it. Binary mode stops bytes that look like line feeds from
    // being translated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    LPDIRECT3DTEXTURE9 texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_, path.c_str(), &texture), D3D_OK);
    EXPECT_EQ(readLevel(texture, 0), kPalettisedTexels);
    texture->Release();
    std::remove(path.c_str());
    // A missing file gives the same code as a malformed one. texture still holds the pointer
    // released above, so the null check shows that it gets overwritten.
    EXPECT_EQ(D3DXCreateTextureFromFileA(device_, path.c_str(), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(EffectDrawingTest, CreateTextureMakesTheAskedLevelsFormatAndPool) {
    LPDIRECT3DTEXTURE9 target = nullptr;
    // Direct3D 9 allows render targets only in the default pool. The sides are not powers of two
    // and have to come back unrounded.
    ASSERT_EQ(D3DXCreateTexture(device_, 40, 30, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(target->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 30u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(target->GetLevelCount(), 1u);
    target->Release();

    LPDIRECT3DTEXTURE9 chain = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device_, 16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &chain), D3D_OK);
    // Asking for 0 levels means the full chain: 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    EXPECT_EQ(chain->GetLevelCount(), 5u);
    chain->Release();
}

}  // namespace
}  // namespace driftglow::d3dx9
