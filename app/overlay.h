// Overlay: the host's statistics for the current screen device and the key list, laid over the
// finished frame. The window procedure's S and F1 commands switch its two groups.
#pragma once

#include "host/device_texts.h"
#include "platform/d3dx9/d3dx9.h"

namespace driftglow::app {

class Overlay {
public:
    // Draws the groups that are on with `font` (none: nothing), from the left edge of a back
    // buffer `backBufferWidth` wide; the device is between BeginScene and EndScene.
    HRESULT Draw(ID3DXFont* font, UINT backBufferWidth, const host::DeviceTexts& texts) const;

    bool showFrameStats = false;
    bool showHelp = false;
};

}  // namespace driftglow::app
