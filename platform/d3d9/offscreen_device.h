// A device for drawing off-screen, for the tools, tests and benchmarks that need one without a
// window: adapter 0 with its hardware device where it has one, else its software device, and a
// windowed A8R8G8B8 back buffer of the given size with a D24S8 depth buffer.
#pragma once

#include "platform/d3d9/d3d9.h"

D3DPRESENT_PARAMETERS OffscreenPresentParameters(UINT width, UINT height);

// D3DDEVTYPE_HAL on a hardware renderer, D3DDEVTYPE_SW on a software one such as llvmpipe.
D3DDEVTYPE OffscreenDeviceType(IDirect3D9* direct3D);

// Creates the device with software vertex processing; on failure *device is NULL.
HRESULT CreateOffscreenDevice(IDirect3D9* direct3D, D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device);
