// The render and sampler states the device knows: their default values after creation and
// Reset, and their OpenGL equivalents. Values outside an enumeration translate to the default's.
#pragma once

#include <epoxy/gl.h>

#include <array>

#include "platform/d3d9/d3d9_types.h"

namespace driftglow::d3d9 {

bool IsKnownRenderState(DWORD state);
// Defaults indexed by state; ZENABLE follows whether an automatic depth buffer exists.
void DefaultRenderStates(std::array<DWORD, 256>& states, bool autoDepthStencil);
void DefaultSamplerStates(std::array<DWORD, 14>& states);

GLenum GlBlendFactor(DWORD blend, bool source);
GLenum GlBlendOperation(DWORD operation);
GLenum GlCompareFunction(DWORD function);
GLenum GlStencilOperation(DWORD operation);
GLenum GlAddressMode(DWORD address);
GLenum GlMinFilter(DWORD minFilter, DWORD mipFilter);
GLenum GlMagFilter(DWORD magFilter);

}  // namespace driftglow::d3d9
