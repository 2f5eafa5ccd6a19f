// Texture addressing, point sprites, multi-stream declarations and the matrix convention.
#include <cmath>
#include <cstring>

#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

class SamplingTest : public ProgramDrawingTest {
protected:
    // A 2x2 opaque white texture on stage 0.
    IDirect3DTexture9* WhiteTexture() {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Each row is filled on its own because Pitch may exceed the 8 bytes of two texels.
        for (int y = 0; y < 2; ++y) std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0xFF, 8);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }
};

struct AddressCase {
    // Becomes the suffix of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    DWORD address;
    std::uint32_t outside;  // what a tap far outside [0, 1] reads
};

class AddressingTest : public SamplingTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressingTest, TapsOutsideTheTexture) {
    IDirect3DTexture9* texture = WhiteTexture();
    for (D3DSAMPLERSTATETYPE type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) {
        ASSERT_EQ(device_->SetSamplerState(0, type, GetParam().address), D3D_OK);
    }
    // The border colour is set for every mode, so a clamp or wrap that wrongly read the border
    // would show green. Its alpha of 0x80 also sets it apart from the opaque texture, as all four
    // channels are compared.
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x8000FF00u), D3D_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    // Texture coordinates from -1 at the left and top to 2 at the right and bottom.
    DrawTexturedQuad(texture, 3.0f);
    const Picture pixels = readBackBuffer();
    // Pixel 32 across samples u = 32.5 / 64 * 3 - 1, about 0.52, between the two texel centres, so
    // the filter reads no border texel here.
    EXPECT_EQ(pixels.At(kWidth / 2, kHeight / 2), 0xFFFFFFFFu);
    // Pixel 1 across samples u = 1.5 / 64 * 3 - 1, about -0.93, which is 1.86 texels left of the
    // edge. Both texels the linear filter reads there lie outside, so the border colour arrives
    // unmixed. The opposite corner is just as far out.
    EXPECT_EQ(pixels.At(1, 1), GetParam().outside);
    EXPECT_EQ(pixels.At(kWidth - 2, kHeight - 2), GetParam().outside);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, AddressingTest,
                         ::testing::Values(AddressCase{"Border", D3DTADDRESS_BORDER, 0x8000FF00u},
                                           AddressCase{"Clamp", D3DTADDRESS_CLAMP, 0xFFFFFFFFu},
                                           AddressCase{"Wrap", D3DTADDRESS_WRAP, 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                             return std::string(info.param.name);
                         });

// X8R8G8B8 has no alpha in memory: whatever the fourth byte holds, the program reads 1.
TEST_F(SamplingTest, TexturesWithoutAlphaReadOpaque) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        // The fourth byte is 0, so a program that read it as alpha would give 0x00336699 instead
        // of the opaque colour expected below.
        row[0] = row[1] = 0x00336699u;
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // With spread 0 every pixel samples the texture's centre, so any pixel of the target will do
    // for the check.
    DrawTexturedQuad(texture, 0.0f);
    EXPECT_EQ(readBackBuffer().At(5, 5), 0xFF336699u);
    texture->Release();
}

// A point sprite is as many pixels wide as the program says, and its coordinates run from (0, 0)
// at its top-left to (1, 1) at its bottom-right.
TEST_F(SamplingTest, PointSpriteSizeAndCoordinates) {
    constexpr int kSize = 8;
    ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE), D3D_OK);
    auto program =
        MakeProgram("gl_PointSize = size;", "colour = vec4(gl_PointCoord, 0.0, 1.0);", "uniform float size;");
    const float size = kSize;
    program->SetFloat(program->UniformLocation("size"), &size);
    ASSERT_EQ(SetProgram(device_, program), D3D_OK);
    // The clip-space origin lands at (32, 24) on the target, so the 8-pixel sprite covers columns
    // 28 to 35 and rows 20 to 27.
    const Position point{0, 0, 0.5f};
    IDirect3DVertexBuffer9* buffer = MakeBuffer(&point, sizeof point);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof point), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    const Picture pixels = readBackBuffer();
    const int left = kWidth / 2 - kSize / 2;
    const int top = kHeight / 2 - kSize / 2;
    int covered = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = pixels.At(x, y);
            // The target was cleared to 0, and the sprite writes alpha 1, so zero means not
            // covered even where red and green are small.
            if (pixel == 0) continue;
            ++covered;
            ASSERT_GE(static_cast<int>(x), left);
            ASSERT_LT(static_cast<int>(x), left + kSize);
            ASSERT_GE(static_cast<int>(y), top);
            ASSERT_LT(static_cast<int>(y), top + kSize);
            // gl_PointCoord is taken at pixel centres: the first column expects 0.5 / 8 * 255,
            // about 16, and the last 7.5 / 8 * 255, about 239. Green does the same down the rows,
            // so a flipped y axis would fail.
            EXPECT_NEAR(Channel(pixel, kRed), (static_cast<int>(x) - left + 0.5) / kSize * 255.0, 2.0);
            EXPECT_NEAR(Channel(pixel, kGreen), (static_cast<int>(y) - top + 0.5) / kSize * 255.0, 2.0);
        }
    }
    // No covered pixel lies outside the square, so a count of 64 means that the square has no
    // gaps.
    EXPECT_EQ(covered, kSize * kSize);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// Four streams with their own strides and offsets feed FLOAT1 to FLOAT4 and D3DCOLOR inputs.
TEST_F(SamplingTest, DeclarationReadsFromFourStreams) {
    // Each element gives stream, byte offset, type, method, usage and usage index. Usage and index
    // together match the shader's input name, so NORMAL with index 2 feeds NORMAL2. Stream 2
    // carries two inputs in one record, with the FLOAT2 starting after the 4 bytes of the FLOAT1.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          {1, 4, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                          {2, 0, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                          {2, 4, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                          {3, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);

    const Position corners[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
    // Stream 1: 8-byte records, colour in the second word (B, G, R, A bytes of 0x80402010).
    std::uint32_t colours[8];
    for (int i = 0; i < 4; ++i) {
        // A filler word ahead of the colour: reading the element at offset 0 instead of 4 would
        // pick this up and change the result.
        colours[i * 2] = 0xDEADBEEF;
        colours[i * 2 + 1] = 0x80402010;
    }
    // The first float feeds TEXCOORD0 and the other two TEXCOORD1, whose y is therefore 0.75. All
    // four vertices are alike, so interpolation leaves the values constant across the quad.
    const float coordinates[4][3] = {
        {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}};
    // Stream 3 starts 16 bytes in (set as the stream offset).
    float normals[5][4] = {{9, 9, 9, 9}};
    for (int i = 1; i < 5; ++i) {
        normals[i][0] = 0.0f;
        normals[i][1] = 0.0f;
        normals[i][2] = 0.0f;
        normals[i][3] = 0.375f;
    }
    IDirect3DVertexBuffer9* buffers[4] = {MakeBuffer(corners, sizeof corners), MakeBuffer(colours, sizeof colours),
                                          MakeBuffer(coordinates, sizeof coordinates),
                                          MakeBuffer(normals, sizeof normals)};
    ASSERT_EQ(device_->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffers[0], 0, sizeof(Position)), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(1, buffers[1], 0, 8), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(2, buffers[2], 0, 12), D3D_OK);
    // Offset 16 skips the record of nines, and stride 16 is one FLOAT4. The buffer holds five
    // records, so the four vertices end exactly at its end.
    ASSERT_EQ(device_->SetStreamSource(3, buffers[3], 16, 16), D3D_OK);
    std::string log;
    auto program =
        Program::Create(device_,
                        "#version 330 core\nin vec3 POSITION0; in vec4 COLOR0; in float TEXCOORD0; in vec2 TEXCOORD1; "
                        "in vec4 NORMAL2;\n"
                        "out vec4 c; out float t0; out vec2 t1; out vec4 n;\n"
                        "void main() { gl_Position = vec4(POSITION0, 1.0); c = COLOR0; t0 = TEXCOORD0; t1 = TEXCOORD1; "
                        "n = NORMAL2; }\n",
                        "#version 330 core\nin vec4 c; in float t0; in vec2 t1; in vec4 n; out vec4 colour;\n"
                        "void main() { colour = vec4(c.r + c.b, t0 + c.g, t1.y, n.w + c.a - 0.5); }\n",
                        log);
    ASSERT_NE(program, nullptr) << log;
    ASSERT_EQ(SetProgram(device_, program), D3D_OK);
    // Two fan triangles over the four corners cover the whole target, so the centre pixel read
    // next is always inside.
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    const std::uint32_t pixel = readBackBuffer().At(kWidth / 2, kHeight / 2);
    // Red = R(0x40) + B(0x10); green = 0.25 + G(0x20); blue = 0.75; alpha = 0.375 + A(0x80) - 0.5.
    EXPECT_NEAR(Channel(pixel, kRed), 0x40 + 0x10, 1.5);
    // In 8-bit steps the expected channels are red 80, green 95.75, blue 191.25 and alpha about
    // 96.1. The tolerance of 1.5 leaves room for rounding in the conversions.
    EXPECT_NEAR(Channel(pixel, kGreen), 0.25 * 255 + 0x20, 1.5);
    EXPECT_NEAR(Channel(pixel, kBlue), 0.75 * 255, 1.5);
    EXPECT_NEAR(Channel(pixel, kAlpha), (0.375 - 0.5) * 255 + 0x80, 1.5);
    // All four streams are unbound, not only stream 0, so that the device keeps no reference to
    // the buffers released here.
    for (UINT stream = 0; stream < 4; ++stream) {
        device_->SetStreamSource(stream, nullptr, 0, 0);
        buffers[stream]->Release();
    }
    // The declaration is taken off the device before the test gives up its own reference.
    device_->SetVertexDeclaration(nullptr);
    declaration->Release();
}

// Matrices arrive row by row in the row-vector convention; the program computes v * M. The
// matrices are LookAtLH and PerspectiveFovLH written out from their published formulas.
TEST_F(SamplingTest, RowVectorMatricesProjectLikeDirect3D) {
    // The cast comes before the division, as 64 / 48 in unsigned integers would give 1 instead of
    // 1.333.
    const float aspect = static_cast<float>(kWidth) / kHeight;
    // 0.9 is the full vertical field of view in radians. Half of it gives a yScale of about 2.07,
    // and dividing by the aspect gives an xScale of about 1.55.
    const float yScale = 1.0f / std::tan(0.5f * 0.9f);
    const float xScale = yScale / aspect;
    const float nearPlane = 1.0f;
    const float farPlane = 20.0f;
    // View: eye (0, 0, -5) looking at the origin, y up: a translation by +5 along z.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    // The 1 at the end of the third row copies view z into clip w, which makes the later division
    // by w the perspective divide. The depth terms take the near plane to 0 and the far plane to
    // 1, and the test point comes out at about 0.88.
    const float projection[16] = {xScale,
                                  0,
                                  0,
                                  0,
                                  0,
                                  yScale,
                                  0,
                                  0,
                                  0,
                                  0,
                                  farPlane / (farPlane - nearPlane),
                                  1,
                                  0,
                                  0,
                                  -nearPlane * farPlane / (farPlane - nearPlane),
                                  0};
    float viewProjection[16];
    // View stands on the left because v * (View * Projection) applies the view first. Swapping the
    // factors would project before moving the point.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += view[row * 4 + k] * projection[k * 4 + column];
            viewProjection[row * 4 + column] = sum;
        }
    }
    const Position world{1.0f, 0.75f, 1.0f};
    float clip[4] = {};
    const float v[4] = {world.x, world.y, world.z, 1};
    // Same v * M product on the CPU: each clip component is the vector against one column of the
    // matrix. For the test point x and y both come to about 1.55, and w to 6.
    for (int column = 0; column < 4; ++column) {
        for (int k = 0; k < 4; ++k) clip[column] += v[k] * viewProjection[k * 4 + column];
    }
    // Dividing by w gives about 0.259 on both axes. Across, (0.129 + 0.5) * 64 is 40.3, so column
    // 40. Down, y is subtracted because rows count from the top: (0.5 - 0.129) * 48 is 17.8, so
    // row 17.
    const int expectedX = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth);
    const int expectedY = static_cast<int>((0.5f - clip[1] / clip[3] * 0.5f) * kHeight);

    std::string log;
    auto program =
        Program::Create(device_,
                        "#version 330 core\nin vec3 POSITION0; uniform mat4 viewProjection;\n"
                        "void main() { gl_Position = vec4(POSITION0, 1.0) * viewProjection; gl_PointSize = 1.0; }\n",
                        "#version 330 core\nout vec4 colour; void main() { colour = vec4(1.0); }\n", log);
    ASSERT_NE(program, nullptr) << log;
    program->SetMatrix(program->UniformLocation("viewProjection"), viewProjection);
    ASSERT_EQ(SetProgram(device_, program), D3D_OK);
    IDirect3DVertexBuffer9* buffer = MakeBuffer(&world, sizeof world);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof world), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    const Picture pixels = readBackBuffer();
    // If nothing is drawn these stay at -1, far enough from the expected pixel for the checks
    // below to fail.
    int foundX = -1;
    int foundY = -1;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            if (pixels.At(x, y) != 0) {
                foundX = static_cast<int>(x);
                foundY = static_cast<int>(y);
            }
        }
    }
    // One pixel of slack on each axis covers the truncation to integers above and the rasteriser's
    // own choice of pixel for a point of size 1.
    EXPECT_NEAR(foundX, expectedX, 1);
    EXPECT_NEAR(foundY, expectedY, 1);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

}  // namespace
}  // namespace driftglow::d3d9::test
