// The per-monitor sub-key of the application's settings key, where a monitor's adapter, usage,
// hardware choice and full-screen mode are kept: "Screen 1" for the first monitor record.
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::host {

// The sub-key of monitor record `monitor`, opened or created with full access, or none.
HKEY OpenScreenKey(HKEY key, UINT monitor);

// Sets a REG_DWORD value; failures are ignored, as everywhere in the display settings.
void WriteDword(HKEY key, const char* name, DWORD value);

// Sets "Adapter ID", the 16 bytes of the adapter's DeviceIdentifier, that tells whether the
// stored choices were made for the adapter now driving the monitor.
void WriteAdapterId(HKEY key, const GUID& deviceIdentifier);

}  // namespace driftglow::host
