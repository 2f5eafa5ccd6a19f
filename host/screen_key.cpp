// Naming and opening the per-monitor settings sub-key, and writing its values.
#include "host/screen_key.h"

#include <cstdio>

namespace driftglow::host {

// Record indices start at 0 and key names at 1, so monitor 2 opens "Screen 3". A key that is
// returned belongs to the caller, who closes it with RegCloseKey.
HKEY OpenScreenKey(HKEY key, UINT monitor) {
    char name[32];
    std::snprintf(name, sizeof name, "Screen %u", monitor + 1);
    HKEY screenKey = nullptr;
    if (RegCreateKeyExA(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &screenKey, nullptr) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    return screenKey;
}

void WriteDword(HKEY key, const char* name, DWORD value) {
    // The registry takes the value as raw bytes, so its own address and size are passed.
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void WriteAdapterId(HKEY key, const GUID& deviceIdentifier) {
    RegSetValueExA(key, "Adapter ID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&deviceIdentifier),
                   sizeof deviceIdentifier);
}

}  // namespace driftglow::host
