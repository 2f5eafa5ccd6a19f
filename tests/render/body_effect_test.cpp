// The body effect through JellyfishBody's draws: "T0" and "T1" pixels against a CPU evaluation of
// their formulas, for several keyframe weightings. Each case is a screen tile whose vertices
// share one blended normal and, through a world matrix that keeps only the model z, one world
// position, so the program's colour is the same all over the tile and the CPU can give it
// exactly. Tolerance: two 8-bit steps.
#include "embedded_effect.h"
#include "render/frame_look.h"
#include "render/jellyfish_body.h"
#include "tests/support/device_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using driftglow::render::JellyfishBody;
using driftglow::render::kBodyFadeColour;
using driftglow::render::kBodyVertexElements;
using driftglow::render::KeyframeVertex;
using driftglow::render::MeshSet;
using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::normalize;
using driftglow::scene::Vector3;

namespace {

using driftglow::render_testing::EffectText;
using driftglow::test_support::Channel;
using driftglow::test_support::Colour;
using driftglow::test_support::Picture;
using driftglow::test_support::Stored;

constexpr UINT kWidth = 96, kHeight = 64;
constexpr int kTolerance = 2;
// Packed as alpha, red, green, blue: 0x80, 0x40 and 0xC0 are the 128, 64 and 192 of kTextureRgb,
// which must change together with it.
constexpr D3DCOLOR kTexture = 0xFF8040C0u;
const float kTextureRgb[3] = {128 / 255.0f, 64 / 255.0f, 192 / 255.0f};
const float kGreen[4] = {kBodyFadeColour.red, kBodyFadeColour.green, kBodyFadeColour.blue, kBodyFadeColour.alpha};
const Vector3 kEye{0, -30, -120};
// World position of a tile: its blended model z times kDepthAxis plus kOffset.
const Vector3 kDepthAxis{0, 0, 40}, kOffset{5, -40, 0};

struct Tile {
    float left, top, right, bottom;  // clip space
    float z[3];                      // model z in keyframes 0, 1, 2
    Vector3 normal[3];               // normal in keyframes 0, 1, 2
    float v;                         // texture coordinate v of every vertex
};

// Four tiles in the left two thirds of the screen.
const Tile kTiles[] = {
    {-1.0f, 1.0f, -0.34f, 0.0f, {-1.0f, 0.0f, 1.0f}, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.1f},
    {-0.34f, 1.0f, 0.32f, 0.0f, {0.5f, 0.5f, -0.5f}, {{0, 0, -1}, {0, 0.3f, -1}, {0.2f, 0, -1}}, 0.45f},
    {-1.0f, 0.0f, -0.34f, -1.0f, {0.2f, -0.8f, 0.9f}, {{1, 0, -1}, {0, 1, 0.2f}, {-1, 0, 0}}, 0.8f},
    {-0.34f, 0.0f, 0.32f, -1.0f, {-0.3f, 0.6f, 0.0f}, {{0.3f, 0.8f, -0.4f}, {-0.5f, 0.2f, 0.7f}, {0, -1, 0.1f}}, 1.0f},
};
// A part without the glow flag, on the right third.
const Tile kPlainTile = {0.36f, 1.0f, 1.0f, -1.0f, {0, 0, 0}, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, 0.5f};

template <typename T>
void Fill(IDirect3DDevice9* device, const std::vector<T>& data, IDirect3DVertexBuffer9** buffer) {
    // ASSERT_EQ can only be used in a function returning void, and a failure leaves just this
    // function, not its caller.
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(data.size() * sizeof(T)), D3DUSAGE_WRITEONLY, 0,
                                         D3DPOOL_MANAGED, buffer, nullptr),
              D3D_OK);
    void* target = nullptr;
    ASSERT_EQ((*buffer)->Lock(0, 0, &target, 0), D3D_OK);
    std::memcpy(target, data.data(), data.size() * sizeof(T));
    (*buffer)->Unlock();
}

// A three-keyframe mesh set of two triangles per tile.
std::unique_ptr<MeshSet> TileSet(IDirect3DDevice9* device, const std::vector<Tile>& tiles) {
    auto set = std::make_unique<MeshSet>(3, 0, 0);
    // The counts are filled in by hand to match the buffers built below: the four tiles give 16
    // vertices and 8 triangles.
    set->vertexCount = static_cast<unsigned>(tiles.size() * 4);
    set->faceCount = static_cast<unsigned>(tiles.size() * 2);
    std::vector<float> uv;
    std::vector<WORD> indices;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const Tile& tile = tiles[t];
        // Odd corners are on the right and get u = 1. All four share the tile's v, so a formula
        // that depends on v stays constant over the tile.
        for (int corner = 0; corner < 4; ++corner) uv.insert(uv.end(), {corner % 2 ? 1.0f : 0.0f, tile.v});
        const auto base = static_cast<WORD>(4 * t);
        // Corners run top left, top right, bottom left, bottom right, and the triangles are 0-1-2
        // and 2-1-3. The second tile starts at vertex 4 and gives 4, 5, 6, 6, 5, 7.
        indices.insert(indices.end(),
                       {base, static_cast<WORD>(base + 1), static_cast<WORD>(base + 2), static_cast<WORD>(base + 2),
                        static_cast<WORD>(base + 1), static_cast<WORD>(base + 3)});
    }
    for (unsigned k = 0; k < 3; ++k) {
        std::vector<KeyframeVertex> vertices;
        for (const Tile& tile : tiles) {
            const Vector3 n = tile.normal[k];
            for (int corner = 0; corner < 4; ++corner) {
                // x and y are the same in all three keyframes, so weights that add up to 1 leave
                // the tile where it is, while z and the normal change with the blend.
                vertices.push_back({corner % 2 ? tile.right : tile.left, corner < 2 ? tile.top : tile.bottom, tile.z[k],
                                    n.x, n.y, n.z});
            }
        }
        Fill(device, vertices, &set->keyframeBuffers[k]);
    }
    Fill(device, uv, &set->texcoordBuffer);
    // 16-bit indices, hence the two bytes for each in the size here and in the copy below. EXPECT
    // is used because this function returns a value.
    EXPECT_EQ(device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &set->indexBuffer, nullptr),
              D3D_OK);
    void* target = nullptr;
    EXPECT_EQ(set->indexBuffer->Lock(0, 0, &target, 0), D3D_OK);
    std::memcpy(target, indices.data(), indices.size() * 2);
    set->indexBuffer->Unlock();
    return set;
}

struct Blend {
    Vector3 view;  // V = world position - eye
    Vector3 normal;
};
// Does on the CPU what the blend of three keyframes should give. With weights {1, 0, 0} the first
// tile has z = -1, so its world position is (5, -40, -40) and V is (5, -10, 80). The normal is not
// brought to unit length here; RimLit does that.
Blend Blended(const Tile& tile, const std::array<float, 3>& w) {
    const float z = w[0] * tile.z[0] + w[1] * tile.z[1] + w[2] * tile.z[2];
    return {kDepthAxis * z + kOffset - kEye, w[0] * tile.normal[0] + w[1] * tile.normal[1] + w[2] * tile.normal[2]};
}

Colour RimLit(const Tile& tile, const std::array<float, 3>& w) {
    const Blend b = Blended(tile, w);
    const float cosine = dot(normalize(b.view), normalize(b.normal));
    // The cosine is squared, so it does not matter whether the normal points to the eye or away.
    // Looking along the normal gives 0, looking across it gives 1, and a cosine of 0.5 gives 0.75
    // to the eighth, about 0.1.
    const float rim = std::pow(1.0f - cosine * cosine, 8.0f);
    // The factor halves with every 200 units of distance from the eye.
    const float a = rim * std::exp2(-0.005f * length(b.view));
    Colour out{};
    // The share a goes to the texture and the rest to green. The last term is added outside that
    // mix, so distance does not weaken it.
    for (int c = 0; c < 3; ++c) out[c] = a * kTextureRgb[c] + (1 - a) * kGreen[c] + 0.1f * rim;
    // Alpha is a itself, without a share of green's alpha; Bands differs in this.
    out[3] = a;
    return out;
}

Colour Bands(const Tile& tile, const std::array<float, 3>& w, float gtime) {
    // Of the blend only the distance is used, so the normals have no influence on the bands.
    const float a = std::exp2(-0.005f * length(Blended(tile, w).view));
    const float speeds[3] = {9.55f, 9.25f, 9.35f};
    Colour out{};
    // The sine is moved from -1..1 to 0..1 before it is mixed with green. Each channel has its own
    // speed, so the three drift apart as gtime grows, and v shifts the phase from tile to tile.
    for (int c = 0; c < 3; ++c) out[c] = a * (1 + std::sin(gtime * speeds[c] + 8 * tile.v)) / 2 + (1 - a) * kGreen[c];
    // Alpha goes through the same mix with a as its own source value: for a = 0.5 it is 0.25 plus
    // half of green's alpha.
    out[3] = a * a + (1 - a) * kGreen[3];
    return out;
}

class BodyEffect : public driftglow::test_support::DeviceTest {
protected:
    BodyEffect() : DeviceTest(kWidth, kHeight) {}

    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal failure inside the base SetUp returns only from there, so the device is checked
        // again before it is used.
        ASSERT_NE(device_, nullptr);
        body.bodyEffect = keep(makeEffect(EffectText(122)));
        ASSERT_NE(body.bodyEffect, nullptr);
        body.bodyDeclaration = keep(makeDeclaration(kBodyVertexElements));
        tiles = TileSet(device_, {std::begin(kTiles), std::end(kTiles)});
        plain = TileSet(device_, {kPlainTile});
        // The second argument is the glow flag, set for the tiles and clear for the plain part.
        // The body gets bare pointers, and the fixture keeps the mesh sets alive while it draws.
        body.addPart(tiles.get(), 1);
        body.addPart(plain.get(), 0);
        body.addPartTexture(keep(makeSolidTexture(kTexture, 4)));
        body.addPartTexture(keep(makeSolidTexture(kTexture, 4)));
        // Clip position straight from model x and y; world position from model z alone.
        body.worldViewProjection = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1);
        // The first two rows are zero and drop model x and y; a model z of 0.5 gives (5, -40, 20)
        // for all four corners.
        body.world = D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, kDepthAxis.x, kDepthAxis.y, kDepthAxis.z, 0, kOffset.x,
                                kOffset.y, kOffset.z, 1);
        body.eyePosition = {kEye.x, kEye.y, kEye.z, 1};
        body.keys = {0, 1, 2};
        IDirect3DDevice9* device = device_;
        // Without culling the winding of the tiles is irrelevant, and without a depth test so is
        // their common depth. Blending must be off for the target to hold the program's own colour
        // and alpha.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    template <typename Draw>
    Picture Render(Draw draw) {
        IDirect3DDevice9* device = device_;
        // The target is cleared to 0 in all channels, so a pixel that no draw touched reads 0; the
        // glow test relies on that.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        return readBackBuffer();
    }

    static std::uint32_t At(const Picture& pixels, const Tile& tile) {
        const float x = (tile.left + tile.right) / 2, y = (tile.top + tile.bottom) / 2;
        // Samples the middle of the tile, away from its edges. The first tile has its centre at
        // (-0.67, 0.5), which is column 15 and row 16.
        const auto column = static_cast<UINT>((x + 1) / 2 * kWidth), row = static_cast<UINT>((1 - y) / 2 * kHeight);
        return pixels.At(column, row);
    }

    static void ExpectPixel(std::uint32_t pixel, const Colour& expected, const std::string& what) {
        // Alpha is compared as well, after the expected value has been turned into its stored
        // form.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(Channel(pixel, c), Stored(expected[c]), kTolerance) << what << " channel " << c;
    }

    JellyfishBody body{7, 10};
    std::unique_ptr<MeshSet> tiles, plain;
};

// The outer two use a single keyframe and the inner two mix all three. Each adds up to 1, which
// keeps the blended x and y on the tile.
const std::array<float, 3> kWeightings[] = {{1, 0, 0}, {0.25f, 0.5f, 0.25f}, {0.1f, 0.3f, 0.6f}, {0, 0, 1}};

TEST_F(BodyEffect, T0LightsTheRimOverTheTextureAndFadesToGreen) {
    for (const auto& w : kWeightings) {
        body.weights = w;
        // The time passed here has no counterpart in RimLit, so the result must not depend on it.
        const auto pixels = Render([&] { body.drawBody(device_, 12.5f); });
        for (std::size_t t = 0; t < std::size(kTiles); ++t) {
            ExpectPixel(At(pixels, kTiles[t]), RimLit(kTiles[t], w),
                        "tile " + std::to_string(t) + " weight0 " + std::to_string(w[0]));
        }
        ExpectPixel(At(pixels, kPlainTile), RimLit(kPlainTile, w), "part without glow flag");
    }
}

TEST_F(BodyEffect, GlowPartsDrawOnlyFlaggedPartsInBandsOrRimLit) {
    body.glowTime = 0.74f;  // "gtime" of the bands
    for (const auto& w : kWeightings) {
        body.weights = w;
        // drawBody sets "green" earlier in the frame; the glow draw keeps it.
        Render([&] { body.drawBody(device_, 0.0f); });
        // 1 selects the bands and 0 the rim-lit formula. Each Render clears the target first, so
        // neither picture contains anything of the earlier draws.
        const auto bands = Render([&] { body.drawGlowParts(device_, 1); });
        const auto rimLit = Render([&] { body.drawGlowParts(device_, 0); });
        for (std::size_t t = 0; t < std::size(kTiles); ++t) {
            ExpectPixel(At(bands, kTiles[t]), Bands(kTiles[t], w, 0.74f), "T1 tile " + std::to_string(t));
            ExpectPixel(At(rimLit, kTiles[t]), RimLit(kTiles[t], w), "T0 tile " + std::to_string(t));
        }
        // The part without the flag must be left out by both variants, which leaves the clear
        // value where it would be.
        EXPECT_EQ(At(bands, kPlainTile), 0u);
        EXPECT_EQ(At(rimLit, kPlainTile), 0u);
    }
}

}  // namespace
