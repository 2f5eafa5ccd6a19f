// The per-screen display settings in the registry: "AllScreensSame" directly under the
// application's key, and for each monitor that has an adapter a sub-key "Screen N" (N counting
// from 1) with its adapter's identity, usage, hardware choice and full-screen mode. The mode and
// hardware choice are read back only for the adapter they were saved for.
#include <cstring>

#include "host/saver_host.h"
#include "host/screen_key.h"

namespace driftglow::host {

namespace {

// Reads at most `size` bytes into `field`; a missing or longer value leaves it as it was.
LSTATUS ReadValue(HKEY key, const char* name, void* field, DWORD size) {
    return RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(field), &size);
}

// The adapter record of monitor `m`, or none when no adapter drives it.
AdapterRecord* MonitorAdapter(const SaverHost& host, UINT m) {
    const LONG ordinal = host.devices.monitors[m].adapter;
    if (ordinal < 0 || static_cast<UINT>(ordinal) >= host.devices.adapterCount) return nullptr;
    return host.devices.adapters[ordinal];
}

}  // namespace

void SaverHost::LoadMonitorSettings(HKEY key) {
    ReadValue(key, "AllScreensSame", &allScreensSame, 4);
    for (UINT m = 0; m < devices.monitorCount; ++m) {
        AdapterRecord* adapter = MonitorAdapter(*this, m);
        HKEY screenKey = adapter != nullptr ? OpenScreenKey(key, m) : nullptr;
        if (screenKey == nullptr) continue;
        GUID stored{};
        const LSTATUS idRead = ReadValue(screenKey, "Adapter ID", &stored, sizeof stored);
        ReadValue(screenKey, "Leave Black", &adapter->leaveBlack, 4);
        const bool sameAdapter =
            idRead == ERROR_SUCCESS && std::memcmp(&stored, &adapter->identifier.DeviceIdentifier, sizeof stored) == 0;
        if (sameAdapter || idRead == ERROR_FILE_NOT_FOUND) {
            ReadValue(screenKey, "Disable Hardware", &adapter->disableHardware, 4);
            ReadValue(screenKey, "Width", &adapter->savedWidth, 4);
            ReadValue(screenKey, "Height", &adapter->savedHeight, 4);
            ReadValue(screenKey, "Format", &adapter->savedFormat, 4);
        }
        RegCloseKey(screenKey);
    }
}

void SaverHost::SaveMonitorSettings(HKEY key) {
    WriteDword(key, "AllScreensSame", static_cast<DWORD>(allScreensSame));
    for (UINT m = 0; m < devices.monitorCount; ++m) {
        const AdapterRecord* adapter = MonitorAdapter(*this, m);
        HKEY screenKey = adapter != nullptr ? OpenScreenKey(key, m) : nullptr;
        if (screenKey == nullptr) continue;
        WriteDword(screenKey, "Leave Black", static_cast<DWORD>(adapter->leaveBlack));
        WriteDword(screenKey, "Disable Hardware", static_cast<DWORD>(adapter->disableHardware));
        WriteDword(screenKey, "Width", adapter->savedWidth);
        WriteDword(screenKey, "Height", adapter->savedHeight);
        WriteDword(screenKey, "Format", static_cast<DWORD>(adapter->savedFormat));
        WriteAdapterId(screenKey, adapter->identifier.DeviceIdentifier);
        RegCloseKey(screenKey);
    }
}

}  // namespace driftglow::host
