// The Direct3D 9 tests' drawing.
#include "program_drawing.h"

#include <cstring>

namespace driftglow::d3d9::test {

void ProgramDrawingTest::SetUp() {
    DeviceTest::SetUp();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

void ProgramDrawingTest::TearDown() {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no device to
    // clean up.
    if (device_) {
        device_->EndScene();
        SetProgram(device_, nullptr);
    }
}

std::shared_ptr<Program> ProgramDrawingTest::MakeProgram(const std::string& vertexBody, const std::string& fragmentBody,
                                                         const std::string& declarations) {
    // GLSL wants #version ahead of everything else, so the caller's text follows it. A declaration
    // such as "VARYING vec2 uv;" becomes an output here and an input in the fragment stage, which
    // keeps the two in step. The body runs after gl_Position is written and may therefore change
    // it.
    const std::string vertex = "#version 330 core\n#define VARYING out\nin vec3 POSITION0;\n" + declarations +
                               "\nvoid main() {\n gl_Position = vec4(POSITION0, 1.0);\n" + vertexBody + "\n}\n";
    const std::string fragment = "#version 330 core\n#define VARYING in\nout vec4 colour;\n" + declarations +
                                 "\nvoid main() {\n" + fragmentBody + "\n}\n";
    std::string log;
    std::shared_ptr<Program> program = Program::Create(device_, vertex, fragment, log);
    EXPECT_NE(program, nullptr) << log;
    return program;
}

std::shared_ptr<Program> ProgramDrawingTest::UseTintProgram(float r, float g, float b, float a) {
    auto program = MakeProgram("", "colour = tint;", "uniform vec4 tint;");
    const float tint[4] = {r, g, b, a};
    program->SetVector4(program->UniformLocation("tint"), tint);
    EXPECT_EQ(SetProgram(device_, program), D3D_OK);
    return program;
}

// The caller owns a reference to both the texture and the level and releases them. The former
// render target is not saved, so a test that needs it again must fetch it first.
void ProgramDrawingTest::BindRenderTargetTexture(IDirect3DTexture9** texture, IDirect3DSurface9** level) {
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     texture, nullptr),
              D3D_OK);
    ASSERT_EQ((*texture)->GetSurfaceLevel(0, level), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, *level), D3D_OK);
}

IDirect3DVertexBuffer9* ProgramDrawingTest::MakeBuffer(const void* data, UINT bytes) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* target = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    EXPECT_EQ(buffer->Lock(0, 0, &target, 0), D3D_OK);
    std::memcpy(target, data, bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
}

// Types other than a list are counted as strips or fans, where each vertex after the second adds a
// triangle: four vertices make two. They need at least three vertices, because the unsigned
// subtraction would wrap below two.
void ProgramDrawingTest::DrawTriangles(const std::vector<Position>& vertices, D3DPRIMITIVETYPE type) {
    IDirect3DVertexBuffer9* buffer = MakeBuffer(vertices.data(), static_cast<UINT>(vertices.size() * sizeof(Position)));
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(Position)), D3D_OK);
    const UINT count =
        type == D3DPT_TRIANGLELIST ? static_cast<UINT>(vertices.size() / 3) : static_cast<UINT>(vertices.size() - 2);
    EXPECT_EQ(device_->DrawPrimitive(type, 0, count), D3D_OK);
    // The device holds a reference to a bound stream, so it is unbound before the buffer is
    // released.
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

void ProgramDrawingTest::DrawFullQuad(float z) {
    // Both triangles of the fan are clockwise on screen, so they pass the default D3DCULL_CCW but
    // not D3DCULL_CW.
    DrawTriangles({{-1, 1, z}, {1, 1, z}, {1, -1, z}, {-1, -1, z}}, D3DPT_TRIANGLEFAN);
}

void ProgramDrawingTest::DrawTexturedQuad(IDirect3DTexture9* texture, float spread) {
    auto program = MakeProgram("uv = vec2(0.5 + POSITION0.x * spread, 0.5 - POSITION0.y * spread);",
                               "colour = texture(source, uv);",
                               "uniform sampler2D source; uniform float spread; VARYING vec2 uv;");
    ASSERT_NE(program, nullptr);
    // Clip coordinates are two units wide, so the shader's factor is half the spread. With spread
    // 3, x = -1 gives 0.5 - 1.5 = -1 and x = 1 gives 2. The shader subtracts y because clip y
    // points up while v runs down.
    const float halfSpread = 0.5f * spread;
    program->SetFloat(program->UniformLocation("spread"), &halfSpread);
    ASSERT_EQ(SetProgram(device_, program), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    DrawFullQuad();
    // Unbinding leaves the device without a reference to the caller's texture. The program stays
    // bound until another one is set or the test is torn down.
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

}  // namespace driftglow::d3d9::test
