// DeviceTexts: the current screen device's texts for the statistics overlay, taken from the unit
// each time it is made current.
#pragma once

#include "host/screen_device.h"

namespace driftglow::host {

struct DeviceTexts {
    // The unit's device and frame-rate texts and its back buffer's format name.
    void Take(const ScreenDevice& unit);

    char deviceText[90]{};
    char frameText[100]{};
    char backBufferFormatName[100]{};
};

}  // namespace driftglow::host
