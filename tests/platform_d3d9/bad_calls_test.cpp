// Calls with bad arguments or in a bad state return D3DERR_INVALIDCALL and change nothing.
#include <cstring>
#include <functional>

#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

// Objects a bad call may be aimed at, made fresh for each case.
struct Targets {
    // The fixture's device, which is not released with the three resources below.
    IDirect3DDevice9* device;
    IDirect3DVertexBuffer9* buffer;   // 64 bytes, managed
    IDirect3DIndexBuffer9* indices;   // three 16-bit indices 0, 1, 7
    IDirect3DTexture9* renderTarget;  // 16x16, default pool
};

// A row of the table. The function may first bring the device into the state it needs, but only
// the HRESULT it returns is judged, so it must hand back the bad call's own result, kept in a
// local when cleaning up follows.
struct BadCall {
    const char* name;
    std::function<HRESULT(Targets&)> call;
};

class BadCallTest : public ProgramDrawingTest, public ::testing::WithParamInterface<BadCall> {};

// Builds the targets, runs the row's call and then undoes what rows commonly leave bound. Set-up
// uses ASSERT, so a row never runs on half-made targets.
TEST_P(BadCallTest, IsRefused) {
    const float zeros[16] = {};
    // The last two targets start as null and are filled in by the creations below.
    Targets targets{device_, MakeBuffer(zeros, sizeof zeros), nullptr, nullptr};
    ASSERT_EQ(
        device_->CreateIndexBuffer(6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &targets.indices, nullptr),
        D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(targets.indices->Lock(0, 0, &data, 0), D3D_OK);
    // Index 7 is there to be out of reach: at 12 bytes a vertex it would start at byte 84 of a
    // 64-byte buffer. IndexBeyondTheVertices depends on it.
    const WORD indices[3] = {0, 1, 7};
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(targets.indices->Unlock(), D3D_OK);
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &targets.renderTarget, nullptr),
              D3D_OK);

    // An EXPECT and not an ASSERT, so the unbinding and releases below still run when a call is
    // wrongly accepted.
    EXPECT_EQ(GetParam().call(targets), D3DERR_INVALIDCALL);

    // Rows may leave the stream, indices and program bound. They are unbound before the releases,
    // since a device holds on to what is bound to it.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    SetProgram(device_, nullptr);
    targets.buffer->Release();
    targets.indices->Release();
    targets.renderTarget->Release();
}

// Binds a program and a stream of four positions (48 of the buffer's 64 bytes per vertex of 12).
HRESULT ReadyToDraw(Targets& t, const std::shared_ptr<Program>& program) {
    // The program may be null, which DrawWithoutProgram uses to get everything except a program.
    SetProgram(t.device, program);
    t.device->SetFVF(D3DFVF_XYZ);
    return t.device->SetStreamSource(0, t.buffer, 0, 12);
}

// Its single input is a position, which is what the D3DFVF_XYZ stream of ReadyToDraw supplies. The
// build log is dropped.
std::shared_ptr<Program> PlainProgram(IDirect3DDevice9* device) {
    std::string log;
    return Program::Create(device,
                           "#version 330 core\nin vec3 POSITION0; void main() { gl_Position = vec4(POSITION0, 1.0); }",
                           "#version 330 core\nout vec4 c; void main() { c = vec4(1.0); }", log);
}

// 99 is not a D3DDECLTYPE value; the stream, offset and usage are in order.
const D3DVERTEXELEMENT9 kBadType[] = {{0, 0, 99, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
// Offsets must be multiples of 4, and 2 is not.
const D3DVERTEXELEMENT9 kOddOffset[] = {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
// The elements lie side by side at bytes 0 and 12 without overlapping, so the only fault is that
// position 0 appears twice.
const D3DVERTEXELEMENT9 kTwice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                    D3DDECL_END()};
// Streams are numbered 0 to 15, so 16 is the first beyond them.
const D3DVERTEXELEMENT9 kStreamTooHigh[] = {{16, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};

// Each row's name becomes part of its test's name, so names must be unique and free of spaces.
// Rows that expect a creation to fail have nothing to release; rows that make a helper object
// release it before returning.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCallTest,
    ::testing::Values(
        BadCall{"CreateTextureWithoutOut",
                [](Targets& t) { return t.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr); }},
        BadCall{"CreateTextureOfSizeZero",
                [](Targets& t) {
                    // One zero side is enough for a refusal; the height of 4 is valid.
                    IDirect3DTexture9* texture = nullptr;
                    return t.device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                }},
        BadCall{"ManagedRenderTarget",
                [](Targets& t) {
                    IDirect3DTexture9* texture = nullptr;
                    // Render targets belong in the default pool. The fixture's own target has the
                    // same usage and format there and is created without trouble.
                    return t.device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                   &texture, nullptr);
                }},
        BadCall{"UnknownTextureFormat",
                [](Targets& t) {
                    IDirect3DTexture9* texture = nullptr;
                    return t.device->CreateTexture(4, 4, 1, 0, static_cast<D3DFORMAT>(1000), D3DPOOL_MANAGED, &texture,
                                                   nullptr);
                }},
        BadCall{"TooManyLevels",
                [](Targets& t) {
                    // A 4x4 texture has three levels, 4x4, 2x2 and 1x1, so a fourth cannot exist.
                    IDirect3DTexture9* texture = nullptr;
                    return t.device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                }},
        BadCall{"EmptyVertexBuffer",
                [](Targets& t) {
                    IDirect3DVertexBuffer9* buffer = nullptr;
                    return t.device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
                }},
        BadCall{"ThirtyTwoBitIndexFormatUnknown",
                [](Targets& t) {
                    IDirect3DIndexBuffer9* buffer = nullptr;
                    // A8R8G8B8 is 32 bits wide but is no index format; only INDEX16 and INDEX32
                    // are.
                    return t.device->CreateIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &buffer, nullptr);
                }},
        BadCall{"LockPastTheEnd",
                [](Targets& t) {
                    void* data = nullptr;
                    // The offset lies inside the 64 bytes, but 60 + 8 = 68 does not, so offset and
                    // size have to be checked together.
                    return t.buffer->Lock(60, 8, &data, 0);
                }},
        BadCall{"LockOffsetPastTheEnd",
                [](Targets& t) {
                    void* data = nullptr;
                    // Size 0 asks for the rest of the buffer and adds nothing to the sum, so the
                    // offset of 65 must be caught by itself.
                    return t.buffer->Lock(65, 0, &data, 0);
                }},
        BadCall{"LockWithoutOut", [](Targets& t) { return t.buffer->Lock(0, 0, nullptr, 0); }},
        BadCall{"UnlockWithoutLock", [](Targets& t) { return t.buffer->Unlock(); }},
        BadCall{"LockRenderTargetTexture",
                [](Targets& t) {
                    D3DLOCKED_RECT locked{};
                    // A render target texture in the default pool cannot be locked; the level and
                    // the arguments are valid.
                    return t.renderTarget->LockRect(0, &locked, nullptr, 0);
                }},
        BadCall{"LockRectOutsideTheLevel",
                [](Targets& t) {
                    IDirect3DTexture9* texture = nullptr;
                    t.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                    D3DLOCKED_RECT locked{};
                    // Only the right edge is wrong: 5 on a level 4 pixels wide.
                    const RECT outside{2, 2, 5, 3};
                    // Kept so that the texture can be released before the result is returned.
                    const HRESULT result = texture->LockRect(0, &locked, &outside, 0);
                    texture->Release();
                    return result;
                }},
        BadCall{"SurfaceLevelOutOfRange",
                [](Targets& t) {
                    IDirect3DSurface9* surface = nullptr;
                    // The texture was made with one level, so 0 is the only valid number.
                    return t.renderTarget->GetSurfaceLevel(1, &surface);
                }},
        BadCall{"UnknownRenderState",
                [](Targets& t) { return t.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1), 0); }},
        BadCall{"RenderStateBeyondTheTable",
                [](Targets& t) { return t.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(300), 0); }},
        BadCall{"SamplerStageSixteen", [](Targets& t) { return t.device->SetSamplerState(16, D3DSAMP_MINFILTER, 0); }},
        BadCall{"UnknownSamplerState",
                [](Targets& t) { return t.device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(0), 0); }},
        BadCall{"StreamSixteen", [](Targets& t) { return t.device->SetStreamSource(16, t.buffer, 0, 12); }},
        BadCall{"SecondRenderTarget",
                [](Targets& t) {
                    IDirect3DSurface9* surface = nullptr;
                    t.renderTarget->GetSurfaceLevel(0, &surface);
                    // The surface is a proper render target; it is slot 1 that is refused, as only
                    // slot 0 is accepted here.
                    const HRESULT result = t.device->SetRenderTarget(1, surface);
                    surface->Release();
                    return result;
                }},
        BadCall{"NullRenderTarget", [](Targets& t) { return t.device->SetRenderTarget(0, nullptr); }},
        BadCall{"BadDeclarationType",
                [](Targets& t) {
                    IDirect3DVertexDeclaration9* declaration = nullptr;
                    return t.device->CreateVertexDeclaration(kBadType, &declaration);
                }},
        BadCall{"UnalignedDeclarationOffset",
                [](Targets& t) {
                    IDirect3DVertexDeclaration9* declaration = nullptr;
                    return t.device->CreateVertexDeclaration(kOddOffset, &declaration);
                }},
        BadCall{"DeclarationUsageTwice",
                [](Targets& t) {
                    IDirect3DVertexDeclaration9* declaration = nullptr;
                    return t.device->CreateVertexDeclaration(kTwice, &declaration);
                }},
        BadCall{"DeclarationStreamTooHigh",
                [](Targets& t) {
                    IDirect3DVertexDeclaration9* declaration = nullptr;
                    return t.device->CreateVertexDeclaration(kStreamTooHigh, &declaration);
                }},
        BadCall{"UnknownFvfBits", [](Targets& t) { return t.device->SetFVF(D3DFVF_XYZ | D3DFVF_RESERVED0); }},
        BadCall{"DrawWithoutDeclaration",
                [](Targets& t) {
                    // ReadyToDraw is not used because it sets an FVF. Here the program and stream
                    // are bound and the vertex layout is what is left out.
                    auto program = PlainProgram(t.device);
                    SetProgram(t.device, program);
                    t.device->SetStreamSource(0, t.buffer, 0, 12);
                    return t.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
                }},
        BadCall{"DrawWithoutProgram",
                [](Targets& t) {
                    // Sets the layout and the stream as for a good draw, but binds no program.
                    ReadyToDraw(t, nullptr);
                    return t.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
                }},
        BadCall{"DrawWithoutStream",
                [](Targets& t) {
                    // Program and layout are set by hand, leaving stream 0 without a buffer.
                    auto program = PlainProgram(t.device);
                    SetProgram(t.device, program);
                    t.device->SetFVF(D3DFVF_XYZ);
                    return t.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
                }},
        BadCall{"DrawPastTheBuffer",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // Two strip triangles use four vertices, here 2 to 5. Vertex 5 covers bytes 60
                    // to 71 of a 64-byte buffer, whereas the same strip from vertex 0 would end at
                    // byte 48 and fit.
                    return t.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2);
                }},
        BadCall{"DrawNothing",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // Everything is bound correctly, so the primitive count of 0 is what must be
                    // refused.
                    return t.device->DrawPrimitive(D3DPT_POINTLIST, 0, 0);
                }},
        BadCall{"UnknownPrimitiveType",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // The primitive types run from 1 to 6.
                    return t.device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), 0, 1);
                }},
        BadCall{"DrawOutsideAScene",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // The fixture's scene is already open, which SceneWithinAScene relies on too.
                    // It is closed for this one draw and opened again, so the fixture finds it as
                    // it left it.
                    t.device->EndScene();
                    const HRESULT result = t.device->DrawPrimitive(D3DPT_POINTLIST, 0, 1);
                    t.device->BeginScene();
                    return result;
                }},
        BadCall{"IndexedDrawWithoutIndices",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // The call would suit the test's index buffer, but that buffer is never bound.
                    return t.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
                }},
        BadCall{"IndexBeyondTheVertices",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    t.device->SetIndices(t.indices);
                    // The call promises vertices 0 to 2, yet the triangle's third index is 7, so
                    // the refusal needs the index values to be read and not just counted.
                    return t.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
                }},
        BadCall{"IndicesPastTheBuffer",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    t.device->SetIndices(t.indices);
                    // Two points starting at index 2 read indices 2 and 3, and the buffer holds
                    // only 0 to 2.
                    return t.device->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 3, 2, 2);
                }},
        BadCall{"NegativeBaseVertex",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    t.device->SetIndices(t.indices);
                    // The first index is 0, so a base of -1 would fetch vertex -1, before the
                    // start of the buffer.
                    return t.device->DrawIndexedPrimitive(D3DPT_POINTLIST, -1, 0, 1, 0, 1);
                }},
        BadCall{"DrawUserPointerWithoutData",
                [](Targets& t) {
                    auto program = PlainProgram(t.device);
                    ReadyToDraw(t, program);
                    // The count and the 12-byte stride are valid; only the data pointer is
                    // missing.
                    return t.device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, nullptr, 12);
                }},
        BadCall{"SystemMemoryTextureOnAStage",
                [](Targets& t) {
                    IDirect3DTexture9* texture = nullptr;
                    // System memory textures serve as a source for copies and cannot be bound for
                    // sampling. The creation itself is valid, and the refusal is expected from
                    // SetTexture.
                    t.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr);
                    const HRESULT result = t.device->SetTexture(0, texture);
                    texture->Release();
                    return result;
                }},
        BadCall{"SceneWithinAScene", [](Targets& t) { return t.device->BeginScene(); }},
        BadCall{"ClearDepthWithoutDepthBuffer",
                [](Targets& t) {
                    // Holds a reference to the fixture's depth surface while it is unbound, so it
                    // can be put back afterwards. The row needs the fixture to have one, as the
                    // pointer is used without a check.
                    IDirect3DSurface9* depth = nullptr;
                    t.device->GetDepthStencilSurface(&depth);
                    t.device->SetDepthStencilSurface(nullptr);
                    const HRESULT result = t.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
                    t.device->SetDepthStencilSurface(depth);
                    depth->Release();
                    return result;
                }},
        BadCall{"ClearNothing", [](Targets& t) { return t.device->Clear(0, nullptr, 0, 0, 1.0f, 0); }},
        BadCall{"ClearRectsWithoutRects", [](Targets& t) { return t.device->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); }},
        BadCall{"ViewportOutsideTheTarget",
                [](Targets& t) {
                    // Reaches from x 60 to 70, so the row holds only while the fixture's render
                    // target is narrower than 70 pixels.
                    const D3DVIEWPORT9 viewport{60, 0, 10, 10, 0.0f, 1.0f};
                    return t.device->SetViewport(&viewport);
                }},
        BadCall{"SecondBackBuffer",
                [](Targets& t) {
                    IDirect3DSurface9* surface = nullptr;
                    // Back buffers are counted from 0, so 1 asks for a second one.
                    return t.device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &surface);
                }},
        BadCall{"ResetWithoutParameters", [](Targets& t) { return t.device->Reset(nullptr); }},
        BadCall{"CapsWithoutOut", [](Targets& t) { return t.device->GetDeviceCaps(nullptr); }},
        BadCall{"ReadBackIntoAVideoSurface",
                [](Targets& t) {
                    IDirect3DSurface9* surface = nullptr;
                    t.renderTarget->GetSurfaceLevel(0, &surface);
                    // The source is a valid render target, but the destination has to be in system
                    // memory, and this surface belongs to the default pool.
                    const HRESULT result = t.device->GetRenderTargetData(surface, surface);
                    surface->Release();
                    return result;
                }}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

class OutPointerTest : public ProgramDrawingTest {};

// A failing call leaves its out-pointer cleared, never stale.
TEST_F(OutPointerTest, FailuresClearTheOutPointer) {
    // A made-up address that is never followed; it only lets a cleared pointer be told from one
    // left untouched.
    auto* stale = reinterpret_cast<IDirect3DTexture9*>(std::uintptr_t{0x1234});
    IDirect3DTexture9* texture = stale;
    EXPECT_EQ(device_->CreateTexture(0, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
    IDirect3DSurface9* surface = reinterpret_cast<IDirect3DSurface9*>(std::uintptr_t{0x1234});
    // The bad argument is the swap chain, 1, while back buffer 0 is valid. The SecondBackBuffer
    // row has them the other way round.
    EXPECT_EQ(device_->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3DERR_INVALIDCALL);
    EXPECT_EQ(surface, nullptr);
}

}  // namespace
}  // namespace driftglow::d3d9::test
