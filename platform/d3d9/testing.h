// Test controls of the Direct3D 9 layer: script device-creation failures, lose and restore
// devices, count live objects, read pixels back. Production code never calls these.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace driftglow::d3d9::testing {

// CreateDevice and Reset fail with `result` for a back buffer of this size and format.
void FailDeviceCreation(UINT width, UINT height, D3DFORMAT format, HRESULT result = D3DERR_NOTAVAILABLE);
void ClearDeviceCreationFailures();

// A lost device reports D3DERR_DEVICELOST until it is made resettable, then
// D3DERR_DEVICENOTRESET until Reset succeeds.
void MakeDeviceLost(IDirect3DDevice9* device);
void MakeDeviceResettable(IDirect3DDevice9* device);

// How many times Reset succeeded on the device.
unsigned SuccessfulResetCount(IDirect3DDevice9* device);

// Objects of the layer alive in the process (Direct3D objects, devices, resources, declarations).
long LiveObjectCount();

// The pixels of a colour surface as 0xAARRGGBB words, top row first; false for other surfaces.
bool ReadSurface(IDirect3DSurface9* surface, std::vector<std::uint32_t>& pixels, UINT& width, UINT& height);

}  // namespace driftglow::d3d9::testing
