// How each supported D3DFORMAT is stored in OpenGL: the internal format, the upload format and
// type that read the D3D memory layout as it is (little-endian ARGB words are GL_BGRA bytes),
// the swizzle that fills channels the format lacks, and what the format may be used for.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d9/d3d9_types.h"

namespace driftglow::d3d9 {

struct FormatInfo {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum uploadFormat;
    GLenum uploadType;
    unsigned bytesPerPixel;
    GLint swizzle[4];
    bool renderTarget;
    bool depth;
    bool stencil;
};

// Null for formats the layer does not support.
const FormatInfo* FindFormat(D3DFORMAT format);

// Formats a display mode may use, and the back-buffer formats that go with each.
bool IsDisplayFormat(D3DFORMAT format);
bool BackBufferMatchesDisplay(D3DFORMAT backBuffer, D3DFORMAT display);

}  // namespace driftglow::d3d9
