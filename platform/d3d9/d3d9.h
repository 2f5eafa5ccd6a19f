// Direct3D 9 on OpenGL 3.3 core: the one header the program includes.
//
// Direct3DCreate9 gives the Direct3D object (or NULL when no OpenGL 3.3 context can be made);
// its adapters are the display backend's monitors. Devices draw only with programs that an
// effect binds (platform/d3d9/program_binding.h); there is no fixed-function pipeline.
// Conventions follow Direct3D: clip-space depth in [0, 1], clockwise front faces, texture
// coordinate (0, 0) at the top-left texel of every texture and render target.
#pragma once

#include "platform/d3d9/com_base.h"
#include "platform/d3d9/d3d9_caps.h"
#include "platform/d3d9/d3d9_interfaces.h"
#include "platform/d3d9/d3d9_types.h"

// SDKVersion 31 and 32 are accepted; anything else gives NULL.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
