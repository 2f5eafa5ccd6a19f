// Names of display formats for the on-screen statistics.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace driftglow::host {

// The D3DFMT_ identifier of `format` ("D3DFMT_X8R8G8B8"), or "Unknown format". Without
// `keepPrefix` the "D3DFMT_" prefix is left off ("X8R8G8B8"). The text is constant.
const char* FormatName(D3DFORMAT format, bool keepPrefix);

}  // namespace driftglow::host
