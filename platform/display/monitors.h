// Monitors and their modes, as the display system reports them.
//
// Monitors are listed in the order the system reports them, the primary first. Mode and pixel
// formats are D3DFORMAT values (22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5), so the Direct3D layer
// passes them on unchanged.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace driftglow::display {

struct Mode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned refreshRate = 0;
    DWORD format = 0;
};

struct Monitor {
    std::string deviceName;   // "\\.\DISPLAY1"
    std::string description;  // what the display settings show as the adapter's name
    HMONITOR handle = nullptr;
    RECT rect{};  // in virtual-screen coordinates
    bool primary = false;
    bool attached = true;
    Mode current;
    std::vector<Mode> modes;
};

class MonitorSource {
public:
    virtual const std::vector<Monitor>& Monitors() const = 0;
    virtual int DesktopDpi() const = 0;

protected:
    ~MonitorSource() = default;
};

// The monitors of the process's display.
MonitorSource& CurrentMonitors();

// The monitor with this handle, or null.
const Monitor* FindMonitor(HMONITOR handle);

}  // namespace driftglow::display
