// Display backends: where monitors, their modes, windows' sizes and presented frames come from.
//
// One backend is chosen per process (DRIFTGLOW_DISPLAY=headless|x11; otherwise x11 when a display
// opens, else headless) and answers for the whole platform layer. Monitors are listed in the
// order the system reports them, the primary first. Mode and pixel formats are D3DFORMAT values
// (22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5), so the Direct3D layer passes them on unchanged.
#pragma once

#include <cstdint>
#include <memory>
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

// One presented picture: rows top to bottom, each pixel 0xAARRGGBB.
struct Frame {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels;
};

// A device's finished back buffer, handed to the backend at Present. A backend that keeps frames
// in memory reads it; a backend with window surfaces would copy it on the GPU instead.
class PresentedImage {
public:
    virtual unsigned Width() const = 0;
    virtual unsigned Height() const = 0;
    // The pixels as the screen shows them: top row first, opaque.
    virtual Frame Read() const = 0;

protected:
    ~PresentedImage() = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual const std::vector<Monitor>& Monitors() const = 0;

    // The EGL platform (an EGL_PLATFORM_* value) and native display the GL contexts are made on.
    virtual unsigned EglPlatform() const = 0;
    virtual void* EglNativeDisplay() const = 0;

    // Client size of a window as the windowing code last reported it; false when unknown.
    virtual bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const = 0;
    virtual void SetWindowClientSize(HWND window, unsigned width, unsigned height) = 0;
    virtual void ForgetWindow(HWND window) = 0;

    // Shows a device's back buffer in a window.
    virtual void Present(HWND window, const PresentedImage& image) = 0;
};

// The process's backend, chosen on first use.
Backend& CurrentBackend();

// The monitor with this handle, or null.
const Monitor* FindMonitor(HMONITOR handle);

}  // namespace driftglow::display
