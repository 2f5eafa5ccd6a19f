// Indexed and user-pointer draws, FVF layouts, clears of rectangles, viewports and read-back.
#include <cstring>

#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

// Sends small shapes through the indexed, vertex-buffer and user-memory draw calls, and colours
// through clears, then probes single pixels of the result. The probes sit just inside and just
// outside the edge in question, so an offset, stride or rectangle that is slightly wrong flips one
// of them. Most shapes use one flat colour, which makes the exact probe position unimportant away
// from the edges. Draws and clears add up on the same back buffer, so later expectations within a
// test depend on the earlier steps.
class DrawingTest : public ProgramDrawingTest {
protected:
    // Alpha is masked out, so an opaque black pixel counts as unlit.
    static bool Lit(std::uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }
};

// Sixteen-bit indices with a base vertex: the indices 0-2 address vertices 3-5, the right half.
TEST_F(DrawingTest, IndexedTrianglesHonourTheBaseVertex) {
    // The first three vertices form a triangle over the top left corner, which would light up if
    // the base vertex were ignored.
    const Position vertices[6] = {{-1, 1, 0.5f},   {0, 1, 0.5f}, {-1, -1, 0.5f},
                                  {0.1f, 1, 0.5f}, {1, 1, 0.5f}, {0.1f, -1, 0.5f}};
    IDirect3DVertexBuffer9* buffer = MakeBuffer(vertices, sizeof vertices);
    IDirect3DIndexBuffer9* indices = nullptr;
    // Eight bytes hold four 16-bit indices, one more than the triangle needs, so that the draw can
    // start at an index other than 0.
    ASSERT_EQ(device_->CreateIndexBuffer(8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    void* data = nullptr;
    // The lock starts at byte 2, which puts the list in index slots 1 to 3. Slot 0 is not written
    // and must not be read.
    ASSERT_EQ(indices->Lock(2, 6, &data, 0), D3D_OK);
    const WORD list[3] = {0, 1, 2};
    std::memcpy(data, list, sizeof list);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    auto program = UseTintProgram(1, 1, 1, 1);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(Position)), D3D_OK);
    ASSERT_EQ(device_->SetIndices(indices), D3D_OK);
    // The arguments are base vertex 3, lowest index 0, three vertices, start index 1 and one
    // triangle. Indices 0, 1, 2 therefore become vertices 3, 4, 5.
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 0, 3, 1, 1), D3D_OK);
    const Picture pixels = readBackBuffer();
    EXPECT_FALSE(Lit(pixels.At(4, 4)));
    EXPECT_TRUE(Lit(pixels.At(kWidth / 2 + 8, 4)));
    // Unbound first, so the device no longer refers to the buffers when the test gives up its
    // references.
    ASSERT_EQ(device_->SetIndices(nullptr), D3D_OK);
    device_->SetStreamSource(0, nullptr, 0, 0);
    indices->Release();
    buffer->Release();
}

// A strip of two triangles covers the quad between its four corners, a list of one only half.
TEST_F(DrawingTest, StripsAndListsCoverWhatTheirVerticesSpan) {
    auto program = UseTintProgram(1, 1, 1, 1);
    // With culling off, the winding of a triangle cannot decide whether it is drawn.
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    DrawTriangles({{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}}, D3DPT_TRIANGLESTRIP);
    Picture pixels = readBackBuffer();
    EXPECT_TRUE(Lit(pixels.At(2, kHeight - 3)));
    // This corner lies beyond the diagonal of the first triangle, so the strip's second triangle
    // must have been drawn.
    EXPECT_TRUE(Lit(pixels.At(kWidth - 3, kHeight - 3)));
    // Without this clear the strip's pixels would still light the corner that the list must leave
    // dark.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    // Six vertices make two triangles, but the second has all its corners in one point and covers
    // nothing.
    DrawTriangles({{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}, {1, -1, 0.5f}, {1, -1, 0.5f}});
    pixels = readBackBuffer();
    EXPECT_TRUE(Lit(pixels.At(2, kHeight - 3)));
    EXPECT_FALSE(Lit(pixels.At(kWidth - 3, kHeight - 3)));
}

// The layouts the program uses: XYZ | DIFFUSE | TEX1 (the quad) and XYZ | TEX1 | TEXCOORDSIZE1(0)
// (the snow), drawn from user memory.
TEST_F(DrawingTest, FvfLayoutsFeedColourAndCoordinates) {
    // The members follow the order an FVF code prescribes: 12 bytes of position, 4 of colour, 8 of
    // coordinates. The size, 24 bytes, is passed as the stride.
    struct QuadVertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    // The colour is packed as alpha, red, green, blue: 0x80, 0xFF, 0x80, 0x00. All corners carry
    // the same values, so interpolation changes nothing.
    const QuadVertex quad[4] = {{-1, 1, 0.5f, 0x80FF8000, 0.25f, 0.75f},
                                {1, 1, 0.5f, 0x80FF8000, 0.25f, 0.75f},
                                {1, -1, 0.5f, 0x80FF8000, 0.25f, 0.75f},
                                {-1, -1, 0.5f, 0x80FF8000, 0.25f, 0.75f}};
    std::string log;
    // Blue is taken from the second coordinate. The vertex colour has no blue, so 0.75 * 255 = 191
    // can come just from v, and u would give 64.
    auto program = Program::Create(
        device_,
        "#version 330 core\nin vec3 POSITION0; in vec4 COLOR0; in vec2 TEXCOORD0; out vec4 c; out vec2 t;\n"
        "void main() { gl_Position = vec4(POSITION0, 1.0); c = COLOR0; t = TEXCOORD0; }\n",
        "#version 330 core\nin vec4 c; in vec2 t; out vec4 colour;\nvoid main() { colour = vec4(c.r, c.g, t.y, c.a); "
        "}\n",
        log);
    ASSERT_NE(program, nullptr) << log;
    ASSERT_EQ(SetProgram(device_, program), D3D_OK);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(QuadVertex)), D3D_OK);
    std::uint32_t pixel = readBackBuffer().At(10, 10);
    EXPECT_NEAR(Channel(pixel, kRed), 0xFF, 1);
    EXPECT_NEAR(Channel(pixel, kGreen), 0x80, 1);
    EXPECT_NEAR(Channel(pixel, kBlue), 0.75 * 255, 1.5);
    EXPECT_NEAR(Channel(pixel, kAlpha), 0x80, 1);
    // The runtime unsets stream 0 after a user-pointer draw.
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_EQ(device_->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);

    struct SnowVertex {
        float x, y, z, u;
    };
    const SnowVertex snow[4] = {{-1, 1, 0.5f, 0.5f}, {1, 1, 0.5f, 0.5f}, {1, -1, 0.5f, 0.5f}, {-1, -1, 0.5f, 0.5f}};
    auto snowProgram =
        Program::Create(device_,
                        "#version 330 core\nin vec3 POSITION0; in vec4 TEXCOORD0; out vec4 t;\n"
                        "void main() { gl_Position = vec4(POSITION0, 1.0); t = TEXCOORD0; }\n",
                        "#version 330 core\nin vec4 t; out vec4 colour;\nvoid main() { colour = t; }\n", log);
    ASSERT_NE(snowProgram, nullptr) << log;
    ASSERT_EQ(SetProgram(device_, snowProgram), D3D_OK);
    // This is D3DFVF_XYZ (0x2), D3DFVF_TEX1 (0x100) and D3DFVF_TEXCOORDSIZE1(0) (0x30000) added
    // up, 16 bytes a vertex.
    ASSERT_EQ(device_->SetFVF(0x30102), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, snow, sizeof(SnowVertex)), D3D_OK);
    // One component: (u, 0, 0, 1).
    pixel = readBackBuffer().At(10, 10);
    EXPECT_NEAR(Channel(pixel, kRed), 0.5 * 255, 1.5);
    EXPECT_EQ(Channel(pixel, kGreen), 0);
    EXPECT_EQ(Channel(pixel, kBlue), 0);
    EXPECT_EQ(Channel(pixel, kAlpha), 255);
}

TEST_F(DrawingTest, ClearReachesOnlyItsRectanglesWithinTheViewport) {
    // The right and bottom edges are exclusive: the first rectangle ends with pixel (7, 7), and
    // (8, 8) keeps its old colour.
    const D3DRECT rectangles[2] = {{0, 0, 8, 8}, {60, 40, 80, 80}};
    ASSERT_EQ(device_->Clear(2, rectangles, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    Picture pixels = readBackBuffer();
    EXPECT_EQ(pixels.At(7, 7), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(8, 8), 0u);
    EXPECT_EQ(pixels.At(kWidth - 1, kHeight - 1), 0xFFFF0000u);

    // Covers x from 16 to 31 and y from 8 to 15. A clear without rectangles fills just this area,
    // so (32, 15) and (16, 16) are the first pixels outside.
    const D3DVIEWPORT9 viewport{16, 8, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    pixels = readBackBuffer();
    EXPECT_EQ(pixels.At(16, 8), 0xFF00FF00u);
    EXPECT_EQ(pixels.At(31, 15), 0xFF00FF00u);
    EXPECT_EQ(pixels.At(32, 15), 0u);
    EXPECT_EQ(pixels.At(16, 16), 0u);

    // Drawing fills the viewport only, its top-left at (16, 8).
    auto program = UseTintProgram(0, 0, 1, 1);
    DrawFullQuad();
    pixels = readBackBuffer();
    EXPECT_EQ(pixels.At(16, 8), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(15, 8), 0u);
    EXPECT_EQ(pixels.At(16, 7), 0u);
}

TEST_F(DrawingTest, RenderTargetDataReachesASystemMemorySurface) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface with the size and format of the render
    // target.
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->GetRenderTargetData(backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(locked.Pitch, static_cast<INT>(kWidth * 4));
    // Reads row 5, column 7 as one packed array, which works because the pitch was found to be
    // exactly four bytes a pixel.
    EXPECT_EQ(static_cast<const std::uint32_t*>(locked.pBits)[kWidth * 5 + 7], 0xFF123456u);
    ASSERT_EQ(copy->UnlockRect(), D3D_OK);
    copy->Release();
    backBuffer->Release();
}

}  // namespace
}  // namespace driftglow::d3d9::test
