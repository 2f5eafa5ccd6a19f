// The frame-rate text of one screen device: "60.00 fps (640x480x16) (D16)".
#pragma once

#include <cstddef>

#include "platform/d3d9/d3d9.h"

namespace driftglow::host {

// The rate, the client size, the display's bit depth (32 for X8R8G8B8, else 16) and, when the
// device has a depth buffer, its format's label; cut to capacity - 1 characters.
void FormatFrameText(char* text, std::size_t capacity, float framesPerSecond, LONG width, LONG height,
                     D3DFORMAT displayFormat, bool withDepthStencil, D3DFORMAT depthStencilFormat);

}  // namespace driftglow::host
