// The ID3DXBuffer object: a block of bytes owned by a reference count.
#pragma once

#include "platform/d3dx9/d3dx9_core.h"

#include <string_view>

namespace driftglow::d3dx9 {

// A buffer holding the text and a terminating zero; null when out of memory.
LPD3DXBUFFER CreateTextBuffer(std::string_view text);

}  // namespace driftglow::d3dx9
