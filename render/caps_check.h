// The shader-version check that opens device-resource creation: adapter 0's capabilities (its
// hardware device, or its software device where it has no hardware one) must offer vertex
// shader 1.1 and pixel shader 1.4. Each missing version is reported in a stop
// message box owned by the main window (vertex first), with paintBlack set while the box is up,
// and a close request is posted to the main window; creation goes on either way.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace driftglow::render {

constexpr const char* kVertexShaderMessage = "Your display card doesnot support VS1.1\nThis program will exit!";
constexpr const char* kPixelShaderMessage = "Your display card doesnot support PS1.4\nThis program will exit!";

void capsCheck(IDirect3D9* direct3D, HWND mainWindow, bool& paintBlack);

}  // namespace driftglow::render
