// Taking the current unit's texts.
#include "host/device_texts.h"

#include "host/format_name.h"
#include "host/text_fields.h"

namespace driftglow::host {

// Copies one unit's texts and its back buffer's format name, without the prefix, into the
// overlay's own buffers, each limited by its size.
void DeviceTexts::Take(const ScreenDevice& unit) {
    CopyCut(deviceText, sizeof deviceText, unit.deviceText);
    CopyCut(frameText, sizeof frameText, unit.frameText);
    CopyCut(backBufferFormatName, sizeof backBufferFormatName, FormatName(unit.presentParams.BackBufferFormat, false));
}

}  // namespace driftglow::host
