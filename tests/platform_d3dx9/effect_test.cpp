// Effects on a real device: sampler states reach the sampling, values set between two draws of
// one pass reach the second draw only, bad names change nothing, broken files are refused with
// their line, and the D3DX camera matrices project through a program onto the expected pixel.
#include "effect_drawing.h"

#include "platform/d3d9/testing.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace driftglow::d3dx9 {
namespace {

using testing::EffectDrawingTest;
using testing::Picture;
using testing::Rgb;

const std::string kQuadProgram = R"(
vertexprogram quad_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
out vec2 uv;
void main() {
    gl_Position = POSITION0;
    uv = TEXCOORD0.xy;
}
>>>
)";

// Samples a 4 x 4 texture with point filtering and border addressing, shifted by "offset".
const std::string kBorderEffect = kQuadProgram + R"(
float2 offset;
texture picture;
sampler Picture {
    Texture = picture;
    MinFilter = Point; MagFilter = Point; MipFilter = None;
    AddressU = Border; AddressV = Border;
    BorderColor = 0xFF00FF00;
};
fragmentprogram shifted_fs <<<
#version 330 core
uniform sampler2D Picture;
uniform vec2 offset;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(Picture, uv + offset); }
>>>
technique T0 { pass P0 { CullMode = None; ZEnable = false; VertexProgram = quad_vs; FragmentProgram = shifted_fs; } }
)";

// The texture coordinates are shifted by one texel, so the last quarter of the picture along each
// axis samples outside 0..1 and must show the sampler's border colour. The other pixels must show
// the exact neighbouring texel, which also proves that point filtering reached the device.
TEST_F(EffectDrawingTest, BorderAddressedSamplerReadsTheBorderColourOutsideTheTexture) {
    std::vector<DWORD> texels(16);
    for (DWORD i = 0; i < 16; ++i) {
        // Red rises with the index while blue falls, so each texel is unique: texel 0 is
        // 0xFF0000FF and texel 5 is 0xFF5000AF. Green stays 0 in all of them, so no texel can be
        // mistaken for the green border.
        texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16);
    }
    LPDIRECT3DTEXTURE9 texture = makeTexture(4, 4, D3DFMT_X8R8G8B8, texels);
    LPD3DXEFFECT effect = makeEffect(kBorderEffect);
    ASSERT_TRUE(texture && effect);

    // One texel to the right and one down: the last column and row fall off the texture.
    const D3DXVECTOR4 offset(0.25f, 0.25f, 0, 0);
    // The effect declares offset as float2, and setting it from a four-component vector is
    // accepted. On a texture 4 texels wide, 0.25 is exactly one texel.
    ASSERT_EQ(effect->SetVector("offset", &offset), D3D_OK);
    ASSERT_EQ(effect->SetTexture("picture", texture), D3D_OK);
    drawFullQuad(effect);

    const Picture pixels = readBackBuffer();
    ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
    int borderPixels = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            // Point sampling at the pixel centre: texel floor(4 u) + 1 along each axis.
            const UINT column = 4 * x / kWidth + 1;
            // The multiplication comes first because 4 / kHeight would be 0 in integers. The first
            // quarter of the rows gives 0 + 1 = 1 and the last gives 3 + 1 = 4, which lies off the
            // texture. The test for values above 3 comes before the lookup, so the index never
            // passes 3 * 4 + 3 = 15.
            const UINT row = 4 * y / kHeight + 1;
            const DWORD expected = column > 3 || row > 3 ? 0x00FF00u : Rgb(texels[row * 4 + column]);
            borderPixels += expected == 0x00FF00u;
            ASSERT_EQ(Rgb(pixels.At(x, y)), expected) << "pixel " << x << "," << y;
        }
    }
    // Three quarters of each axis still hit the texture, so 9/16 of the pixels show texels and
    // 7/16 show the border. The count confirms that the loop compared both kinds of pixel, not
    // just one.
    EXPECT_EQ(borderPixels, static_cast<int>(kWidth * kHeight - (kWidth * 3 / 4) * (kHeight * 3 / 4)));
    effect->Release();
    texture->Release();
}

// Each draw takes its matrix from element 1 of an array, a tint and a texture.
const std::string kPerDrawEffect = kQuadProgram + R"(
float4x4 m_ms[2];
float4 tint = {1, 1, 1, 1};
texture picture;
sampler Picture { Texture = picture; MinFilter = Point; MagFilter = Point; MipFilter = None; };
vertexprogram moved_vs <<<
#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
uniform mat4 m_ms[2];
out vec2 uv;
void main() {
    gl_Position = POSITION0 * m_ms[1];
    uv = TEXCOORD0.xy;
}
>>>
fragmentprogram tinted_fs <<<
#version 330 core
uniform sampler2D Picture;
uniform vec4 tint;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(Picture, uv) * tint; }
>>>
technique T0 { pass P0 { CullMode = None; ZEnable = false; VertexProgram = moved_vs; FragmentProgram = tinted_fs; } }
)";

// Both draws use the same quad, so the values held by the effect are the only difference between
// them. The first draw must keep the old values and the second must use the new ones, although
// Pass is called just once.
TEST_F(EffectDrawingTest, ValuesSetBetweenTwoDrawsOfOnePassChangeOnlyTheSecondDraw) {
    LPD3DXEFFECT effect = makeEffect(kPerDrawEffect);
    LPDIRECT3DTEXTURE9 white = makeTexture(1, 1, D3DFMT_X8R8G8B8, {0xFFFFFFFFu});
    LPDIRECT3DTEXTURE9 blue = makeTexture(1, 1, D3DFMT_X8R8G8B8, {0xFF0000FFu});
    ASSERT_TRUE(effect && white && blue);
    D3DXMATRIX matrices[2];
    // The vertex program reads element 1 only. Element 0 collapses every vertex to the origin, so
    // an upload that put the wrong element in its place would draw nothing and leave the picture
    // black.
    D3DXMatrixScaling(&matrices[0], 0, 0, 0);
    D3DXMatrixIdentity(&matrices[1]);
    const D3DXVECTOR4 red(1, 0, 0, 1);
    ASSERT_EQ(effect->SetMatrixArray("m_ms", matrices, 2), D3D_OK);
    ASSERT_EQ(effect->SetVector("tint", &red), D3D_OK);
    ASSERT_EQ(effect->SetTexture("picture", white), D3D_OK);

    clear(0xFF000000u);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->Pass(0), D3D_OK);
    drawQuad(-1, 1, 0, -1);  // the left half, red
    // Moved right by one clip unit, untinted and blue: only the second draw may show it.
    D3DXMatrixTranslation(&matrices[1], 1, 0, 0);
    const D3DXVECTOR4 untinted(1, 1, 1, 1);
    // The pass is already active, and neither Pass nor any other call on the effect follows before
    // the draw. The draw itself has to pick up the changed matrix, tint and texture.
    ASSERT_EQ(effect->SetMatrixArray("m_ms", matrices, 2), D3D_OK);
    ASSERT_EQ(effect->SetVector("tint", &untinted), D3D_OK);
    ASSERT_EQ(effect->SetTexture("picture", blue), D3D_OK);
    drawQuad(-1, 1, 0, -1);
    ASSERT_EQ(effect->End(), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    const Picture pixels = readBackBuffer();
    ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
    // Each half is one flat colour, so a grid of every 7th row and every 5th column is enough.
    for (UINT y = 0; y < kHeight; y += 7) {
        for (UINT x = 0; x < kWidth; x += 5) {
            // Red on the left is the white texture times the red tint; it would turn blue, or
            // vanish, if the later values reached back to the first draw. Blue on the right needs
            // all three new values: without the new matrix the quad stays on the left, and with
            // the old tint blue times red gives black.
            EXPECT_EQ(Rgb(pixels.At(x, y)), x < kWidth / 2 ? 0xFF0000u : 0x0000FFu) << x << "," << y;
        }
    }
    effect->Release();
    white->Release();
    blue->Release();
}

// A refused setter must return D3DERR_INVALIDCALL and also leave the stored values alone, so the
// test makes every bad call first and then reads the parameters back.
TEST_F(EffectDrawingTest, UnknownNamesAndWrongTypesAreRefusedAndChangeNothing) {
    LPD3DXEFFECT effect = makeEffect(kPerDrawEffect + "float level = 2;\n");
    ASSERT_TRUE(effect);
    LPDIRECT3DTEXTURE9 texture = makeTexture(1, 1, D3DFMT_X8R8G8B8, {0xFFFFFFFFu});
    D3DXMATRIX matrices[3];
    // The translation gives _41 the value 7, so a refused matrix call that wrote anyway would show
    // up when the first element is read back.
    for (D3DXMATRIX& m : matrices) {
        D3DXMatrixTranslation(&m, 7, 8, 9);
    }
    const D3DXVECTOR4 vector(5, 6, 7, 8);
    struct Refusal {
        const char* what;
        HRESULT result;
    };
    // The setters run here, in order, while the array is being initialised. "Tint" differs from
    // the declared "tint" only in its capital, so it also shows that names are case sensitive. The
    // array m_ms has two elements, so a count of 3 is one too many.
    const Refusal refusals[] = {
        {"SetFloat unknown", effect->SetFloat("levels", 1)},
        {"SetFloat on float4", effect->SetFloat("tint", 1)},
        {"SetFloat null name", effect->SetFloat(nullptr, 1)},
        {"SetVector unknown", effect->SetVector("Tint", &vector)},
        {"SetVector on matrix array", effect->SetVector("m_ms", &vector)},
        {"SetMatrix on array", effect->SetMatrix("m_ms", &matrices[0])},
        {"SetMatrix on float", effect->SetMatrix("level", &matrices[0])},
        {"SetMatrixArray too long", effect->SetMatrixArray("m_ms", matrices, 3)},
        {"SetMatrixArray unknown", effect->SetMatrixArray("m_m", matrices, 1)},
        {"SetTexture on float", effect->SetTexture("level", texture)},
        {"SetTexture unknown", effect->SetTexture("pictures", texture)},
        {"SetTechnique unknown", effect->SetTechnique("T1")},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(refusal.result, D3DERR_INVALIDCALL) << refusal.what;
    }
    // Starting from 0 makes sure that the 2 checked below was written by GetFloat. It is the
    // default from the effect text, untouched by the refused SetMatrix and SetTexture calls on
    // level.
    FLOAT level = 0;
    ASSERT_EQ(effect->GetFloat("level", &level), D3D_OK);
    EXPECT_EQ(level, 2.0f);
    D3DXVECTOR4 tint;
    ASSERT_EQ(effect->GetVector("tint", &tint), D3D_OK);
    EXPECT_EQ(tint, D3DXVECTOR4(1, 1, 1, 1));
    D3DXMATRIX first;
    // Reading an array as a single matrix is accepted and gives its first element, although
    // SetMatrix on the same array is refused.
    ASSERT_EQ(effect->GetMatrix("m_ms", &first), D3D_OK);
    EXPECT_EQ(first._41, 0.0f);
    EXPECT_STREQ(effect->GetCurrentTechnique(), "T0");
    effect->Release();
    texture->Release();
}

// An effect text that must not compile. The line counts from 1 within the whole text, not within
// the program that holds the error; 0 means that no line is expected and the message must name the
// pass instead.
struct BrokenEffect {
    std::string name;
    std::string text;
    int line;
};

TEST_F(EffectDrawingTest, BrokenEffectsAreRefusedWithTheirLine) {
    const std::string goodTechnique =
        "technique T0 { pass P0 { VertexProgram = quad_vs; FragmentProgram = flat_fs; } }\n";
    const std::string flat =
        "fragmentprogram flat_fs <<<\n#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n>>>\n";
    // kQuadProgram starts with an empty line, so its vertex program text begins on line 3.
    const BrokenEffect cases[] = {
        {"syntax error in the file", kQuadProgram + flat + "technique T0 {\n pass P0 { CullMode = Sideways; } }\n", 18},
        {"GLSL error in the vertex program",
         "\nvertexprogram quad_vs <<<\n#version 330 core\nin vec4 POSITION0;\nvoid main() {\n"
         "    gl_Position = POSITION0 * undeclared;\n}\n>>>\n" +
             flat + goodTechnique,
         6},
        {"GLSL error in the fragment program",
         kQuadProgram +
             "fragmentprogram flat_fs <<<\n#version 330 core\nout vec4 c;\n\nvoid main() { c = 1.0 + ; }\n>>>\n" +
             goodTechnique,
         16},
        {"link error: vertex program without main",
         "vertexprogram quad_vs <<<\n#version 330 core\nvoid helper() {}\n>>>\n" + flat + goodTechnique, 0},
    };
    for (const BrokenEffect& c : cases) {
        LPD3DXEFFECT effect = reinterpret_cast<LPD3DXEFFECT>(this);  // must be cleared
        LPD3DXBUFFER errors = nullptr;
        ::testing::internal::CaptureStderr();
        // The size is passed explicitly, so the text is not measured by its terminator. The
        // capture of stderr started above has to be ended before the next case, because GoogleTest
        // allows just one at a time.
        const HRESULT result = D3DXCreateEffect(device_, c.text.data(), static_cast<UINT>(c.text.size()), nullptr,
                                                nullptr, 0, nullptr, &effect, &errors);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_FAIL) << c.name;
        EXPECT_EQ(effect, nullptr) << c.name;
        // This has to stop the test, since the buffer is dereferenced on the next line.
        ASSERT_NE(errors, nullptr) << c.name;
        // The text is copied into a string because the pointer belongs to the buffer, which is
        // released right after.
        const std::string message = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
        // The message goes to two places: the caller's error buffer and stderr. The printed text
        // may hold more around it.
        EXPECT_NE(printed.find(message), std::string::npos) << c.name << ": " << printed;
        if (c.line > 0) {
            // The file line, whether from our parser ("line N") or from the compiler's log ("0:N(").
            const std::regex lineNumber("(line |[0-9]:)" + std::to_string(c.line) + "[^0-9]");
            EXPECT_TRUE(std::regex_search(message, lineNumber)) << c.name << ": " << message;
        } else {
            // A link error concerns the pair of programs and has no single source line, so the
            // pass that joins them is what identifies it.
            EXPECT_NE(message.find("pass \"P0\""), std::string::npos) << c.name << ": " << message;
        }
    }
    // With no text and nowhere to put a result, the call must still return an error and not write
    // through the null outputs.
    EXPECT_EQ(D3DXCreateEffect(device_, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

// Two techniques over one vertex program; the first is current until another is chosen.
const std::string kTwoTechniques = kQuadProgram + R"(
fragmentprogram red_fs <<<
#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
>>>
fragmentprogram green_fs <<<
#version 330 core
out vec4 colour;
void main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }
>>>
technique T0 { pass P0 { CullMode = None; ZEnable = false; VertexProgram = quad_vs; FragmentProgram = red_fs; } }
technique T1 { pass P0 { CullMode = None; ZEnable = false; VertexProgram = quad_vs; FragmentProgram = green_fs; } }
)";

// The techniques differ only in the colour of their fragment program, so the colour of any one
// pixel tells which technique drew.
TEST_F(EffectDrawingTest, SetTechniqueChoosesThePassesThatDraw) {
    LPD3DXEFFECT effect = makeEffect(kTwoTechniques);
    ASSERT_TRUE(effect);
    EXPECT_STREQ(effect->GetCurrentTechnique(), "T0");
    drawFullQuad(effect);
    EXPECT_EQ(Rgb(readBackBuffer().argb.at(0)), 0xFF0000u);

    ASSERT_EQ(effect->SetTechnique("T1"), D3D_OK);
    EXPECT_STREQ(effect->GetCurrentTechnique(), "T1");
    drawFullQuad(effect);
    EXPECT_EQ(Rgb(readBackBuffer().argb.at(0)), 0x00FF00u);

    // Not while the technique is running.
    UINT passes = 0;
    // Begin alone makes the technique count as running; no pass has been started. The refused call
    // must also leave T1 current, which is checked after End.
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(effect->SetTechnique("T0"), D3DERR_INVALIDCALL);
    ASSERT_EQ(effect->End(), D3D_OK);
    EXPECT_STREQ(effect->GetCurrentTechnique(), "T1");
    effect->Release();
}

// Clip position = world position x view x projection, as the D3DX helpers make them.
const std::string kPointEffect = R"(
float4x4 viewProjection;
vertexprogram point_vs <<<
#version 330 core
in vec4 POSITION0;
uniform mat4 viewProjection;
void main() {
    gl_Position = POSITION0 * viewProjection;
    gl_PointSize = 1.0;
}
>>>
fragmentprogram white_fs <<<
#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0); }
>>>
technique T0 { pass P0 { ZEnable = false; VertexProgram = point_vs; FragmentProgram = white_fs; } }
)";

// The same matrix is used twice: by the vertex program on the device and by D3DXVec3TransformCoord
// on the CPU. The two must agree on the pixel, which would fail if the matrix reached the program
// transposed or the y axis pointed the wrong way.
TEST_F(EffectDrawingTest, LookAtAndPerspectiveProjectAPointOntoTheExpectedPixel) {
    LPD3DXEFFECT effect = makeEffect(kPointEffect);
    ASSERT_TRUE(effect);
    const D3DXVECTOR3 eye(0, -30, -200), at(0, -50, 0), up(0, 1, 0);
    D3DXMATRIX view, projection, viewProjection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The aspect ratio comes from the back buffer, and the cast to float keeps it from being an
    // integer division.
    D3DXMatrixPerspectiveFovLH(&projection, 0.44879895f, static_cast<float>(kWidth) / kHeight, 1, 1000);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    ASSERT_EQ(effect->SetMatrix("viewProjection", &viewProjection), D3D_OK);

    // Right of and above the target, and below-left of it and nearer.
    const D3DXVECTOR3 points[] = {{10, -41, 0}, {-20, -60, -50}};
    for (const D3DXVECTOR3& point : points) {
        // Clearing for each point keeps the pixel of the previous one out of the count.
        clear(0xFF000000u);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect->Pass(0), D3D_OK);
        // D3DFVF_XYZ describes three floats per vertex, which is exactly the layout of a
        // D3DXVECTOR3, so the point can serve as the vertex data.
        ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(point)), D3D_OK);
        ASSERT_EQ(effect->End(), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);

        D3DXVECTOR3 ndc;
        D3DXVec3TransformCoord(&ndc, &point, &viewProjection);
        // Normalised x runs from -1 to 1 across the width, and the cast drops the fraction to give
        // the pixel that contains the point.
        const UINT expectedX = static_cast<UINT>((ndc.x + 1) / 2 * kWidth);
        // Screen rows count downwards while normalised y points up, hence 1 - y. The point (10,
        // -41, 0) has y of about 0.196, which gives 0.402 of the height, just above the middle.
        const UINT expectedY = static_cast<UINT>((1 - ndc.y) / 2 * kHeight);
        const Picture pixels = readBackBuffer();
        ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
        int lit = 0;
        for (UINT y = 0; y < kHeight; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                if (Rgb(pixels.At(x, y)) != 0) {
                    ++lit;
                    EXPECT_EQ(x, expectedX);
                    EXPECT_EQ(y, expectedY);
                }
            }
        }
        // The position checks run only for lit pixels, so an empty picture would pass them.
        // Exactly one lit pixel is required as well.
        EXPECT_EQ(lit, 1) << point.x << "," << point.y << "," << point.z;
    }
    effect->Release();
}

// The pass of this effect sets CullMode to None. By default End brings back the value from before
// Begin; with D3DXFX_DONOTSAVESTATE the value of the pass stays on the device.
TEST_F(EffectDrawingTest, EndRestoresThePassStatesUnlessAskedNotTo) {
    LPD3DXEFFECT effect = makeEffect(kBorderEffect);
    ASSERT_TRUE(effect);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    // The order matters. The first round restores D3DCULL_CW, which the second needs as its
    // starting value; the other way round, D3DCULL_NONE would be left behind and saving could not
    // be told from not saving.
    const DWORD flags[] = {0, D3DXFX_DONOTSAVESTATE};
    const DWORD afterEnd[] = {D3DCULL_CW, D3DCULL_NONE};
    for (int i = 0; i < 2; ++i) {
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, flags[i]), D3D_OK);
        ASSERT_EQ(effect->Pass(0), D3D_OK);
        DWORD cull = 0;
        device_->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
        // The technique has one pass, so index 1 is out of range. A second Begin inside a running
        // technique is refused too, and neither failure may disturb the End that follows.
        EXPECT_EQ(effect->Pass(1), D3DERR_INVALIDCALL);
        EXPECT_EQ(effect->Begin(&passes, 0), D3DERR_INVALIDCALL);
        ASSERT_EQ(effect->End(), D3D_OK);
        device_->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(cull, afterEnd[i]) << "flags " << flags[i];
    }
    // Nothing is running after the loop, so End and Pass have no Begin to belong to.
    EXPECT_EQ(effect->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->Pass(0), D3DERR_INVALIDCALL);
    effect->Release();
}

// The effect lets go of render targets when the device is lost, so the reset can succeed.
TEST_F(EffectDrawingTest, LostDeviceDropsDefaultPoolTexturesSoTheResetSucceeds) {
    LPD3DXEFFECT effect = makeEffect(kBorderEffect);
    LPDIRECT3DTEXTURE9 target = nullptr;
    // Direct3D 9 refuses a Reset while resources in the default pool are still alive, and a render
    // target has to live in that pool.
    ASSERT_EQ(D3DXCreateTexture(device_, kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                &target),
              D3D_OK);
    ASSERT_TRUE(effect && target);
    ASSERT_EQ(effect->SetTexture("picture", target), D3D_OK);
    // Release returns the references that remain. From here on the effect alone keeps the target
    // alive, so the pointer must not be used once the effect has let go of it.
    EXPECT_EQ(target->Release(), 1u);  // the effect's reference is the last one

    d3d9::testing::MakeDeviceLost(device_);
    d3d9::testing::MakeDeviceResettable(device_);
    // The effect has to drop the target before Reset, and OnResetDevice may only follow once the
    // reset has succeeded.
    ASSERT_EQ(effect->OnLostDevice(), D3D_OK);
    // Reset takes a writable pointer, so it gets a copy and the fixture's parameters stay as they
    // are.
    D3DPRESENT_PARAMETERS parameters = presentation_;
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(effect->OnResetDevice(), D3D_OK);

    // The effect still draws after the reset.
    LPDIRECT3DTEXTURE9 texture = makeTexture(1, 1, D3DFMT_X8R8G8B8, {0xFF123456u});
    // Without an offset the coordinates stay inside the texture, so the picture shows the texel
    // and not the green border.
    const D3DXVECTOR4 noOffset(0, 0, 0, 0);
    ASSERT_EQ(effect->SetVector("offset", &noOffset), D3D_OK);
    ASSERT_EQ(effect->SetTexture("picture", texture), D3D_OK);
    drawFullQuad(effect);
    const Picture pixels = readBackBuffer();
    ASSERT_FALSE(pixels.argb.empty());
    EXPECT_EQ(Rgb(pixels.argb[kWidth * kHeight / 2]), 0x123456u);
    effect->Release();
    texture->Release();
}

}  // namespace
}  // namespace driftglow::d3dx9
