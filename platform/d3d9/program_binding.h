// How an effect drives a device's programmable pipeline: it compiles a GLSL 330 program on the
// device, sets its uniforms, and selects it for the draws that follow. Textures and sampler
// states still go through IDirect3DDevice9::SetTexture / SetSamplerState on a stage; a sampler
// uniform is told its stage once with Program::SetSampler.
//
// Vertex inputs. Each declaration element (usage, usage index) feeds one GLSL input location:
//
//   POSITION 0-2  -> 0-2        TEXCOORD 0-7 -> 6-13
//   NORMAL   0-2  -> 3-5        COLOR    0-1 -> 14-15
//   PSIZE    0    -> 13 (shares TEXCOORD7; a declaration may not use both)
//
// Create binds the inputs named after the element, in upper case with the index ("POSITION0",
// "NORMAL1", "TEXCOORD0", "COLOR0", "PSIZE0") to their location before linking, so a program may
// either use those names or write `layout(location = N)` itself. FLOAT1-3 inputs read as vec4 with
// the missing components (0, 0, 1); D3DCOLOR reads as normalised vec4(r, g, b, a); an input
// that the current declaration does not feed reads (0, 0, 0, 1).
//
// Matrices. SetMatrix takes 4x4 float matrices stored row by row in the row-vector convention
// (a point v is transformed as v x M), exactly as the D3DX helpers produce them, and uploads
// them transposed, so the GLSL writes `position * modelViewProj` (vector on the left) on the
// same numbers.
//
// Clip space and orientation are the device's business: programs write D3D clip coordinates
// (depth in [0, 1], y up) and sample textures with (0, 0) at the top-left texel; point sprites
// read gl_PointCoord with (0, 0) at the top-left of the sprite and set gl_PointSize in pixels.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d9/d3d9.h"

namespace driftglow::d3d9 {

// The input location of a declaration element, or -1 for usages without one.
constexpr int AttributeLocation(BYTE usage, BYTE usageIndex) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return usageIndex < 3 ? usageIndex : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex < 3 ? 3 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? 6 + usageIndex : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 14 + usageIndex : -1;
    case D3DDECLUSAGE_PSIZE: return usageIndex == 0 ? 13 : -1;
    default: return -1;
    }
}
constexpr int kAttributeLocationCount = 16;
constexpr UINT kSamplerStageCount = 16;

class GlContext;
class Program;
HRESULT SetProgram(IDirect3DDevice9* device, std::shared_ptr<Program> program);

// A linked GLSL program of one device. Shared ownership: the effect holds it, and the device
// holds it while it is selected. It stays valid across Reset.
class Program {
public:
    // Compiles and links on the device's context. On failure returns null and puts the
    // compiler's or linker's log into `log`.
    static std::shared_ptr<Program> Create(IDirect3DDevice9* device, std::string_view vertexSource,
                                           std::string_view fragmentSource, std::string& log);

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // -1 when the program has no active uniform of that name; arrays answer to "name" and "name[0]".
    int UniformLocation(const char* name) const;

    // Uniform uploads; a location of -1 is ignored. Counts are array elements.
    void SetFloat(int location, const float* values, UINT count = 1);
    void SetVector2(int location, const float* values, UINT count = 1);
    void SetVector3(int location, const float* values, UINT count = 1);
    void SetVector4(int location, const float* values, UINT count = 1);
    void SetMatrix(int location, const float* rowMajorValues, UINT count = 1);
    void SetInt(int location, const int* values, UINT count = 1);
    // Points a sampler uniform at a sampler stage (0-15).
    void SetSampler(int location, UINT stage);

    unsigned GlName() const { return name_; }

private:
    friend HRESULT SetProgram(IDirect3DDevice9* device, std::shared_ptr<Program> program);
    Program(std::shared_ptr<GlContext> context, unsigned name);
    void Use();

    std::shared_ptr<GlContext> context_;
    unsigned name_;
};

// Selects the program for the following draws (null: none; draws then fail with
// D3DERR_INVALIDCALL). Returns D3DERR_INVALIDCALL for a program of another device.
HRESULT SetProgram(IDirect3DDevice9* device, std::shared_ptr<Program> program);
std::shared_ptr<Program> GetProgram(IDirect3DDevice9* device);

}  // namespace driftglow::d3d9
