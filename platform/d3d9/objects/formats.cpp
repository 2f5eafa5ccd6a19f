// The table of supported formats.
#include "objects/formats.h"

namespace driftglow::d3d9 {
namespace {

// Maps D3D formats to their OpenGL storage and says which formats may serve a display mode and its
// back buffers. FindFormat looks a format up in one constant table, and a null result means the
// format is unsupported. The two display checks do not consult the table, so a new display format
// has to be added to them as well.
constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;

// Fields follow FormatInfo: the swizzle names the source of red, green, blue and alpha, and the
// flags are render target, depth and stencil. D3DFMT_A8 keeps its byte in the red channel, so
// {ZERO, ZERO, ZERO, R} makes a stored 255 sample as (0, 0, 0, 1). X formats share the storage of
// their A partner and force alpha to ONE.
constexpr FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, {R, G, B, A}, true, false, false},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, {R, G, B, ONE}, true, false, false},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, {R, G, B, A}, true, false, false},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, {R, G, B, ONE}, true, false, false},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, {R, G, B, ONE}, true, false, false},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, {R, G, B, ONE}, true, false, false},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, {R, G, B, A}, true, false, false},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, {R, G, B, A}, false, false, false},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, {R, G, B, ONE}, false, false, false},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, {ZERO, ZERO, ZERO, R}, false, false, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, {R, R, R, ONE}, false, false, false},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, {R, R, R, G}, false, false, false},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, 4, {R, ONE, ONE, ONE}, true, false, false},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, {R, G, B, A}, true, false, false},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, {R, G, B, A}, true, false, false},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, {R, G, B, A}, false, true, false},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, {R, G, B, A}, false, true, false},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, {R, G, B, A}, false, true, true},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, {R, G, B, A}, false, true, false},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return &info;
    }
    return nullptr;
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

// A back buffer may add alpha to the display's layout but not change its colour bits: A8R8G8B8
// goes with X8R8G8B8, while R5G6B5 has no alpha partner and matches just itself.
bool BackBufferMatchesDisplay(D3DFORMAT backBuffer, D3DFORMAT display) {
    switch (display) {
    case D3DFMT_X8R8G8B8: return backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8;
    case D3DFMT_X1R5G5B5: return backBuffer == D3DFMT_X1R5G5B5 || backBuffer == D3DFMT_A1R5G5B5;
    case D3DFMT_R5G6B5: return backBuffer == D3DFMT_R5G6B5;
    default: return false;
    }
}

}  // namespace driftglow::d3d9
