// The headless backend: monitors and window sizes in memory, EGL surfaceless contexts, presented
// frames kept in memory and, with DRIFTGLOW_CAPTURE=<dir>, every Nth written there as PNG
// (N from DRIFTGLOW_CAPTURE_EVERY, default 60; "2s" there writes one every 2 seconds instead).
// DRIFTGLOW_HEADLESS_SIZE=WIDTHxHEIGHT replaces the default monitor by one of that size.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/display/backend.h"

namespace driftglow::display {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }
    const std::vector<Monitor>& Monitors() const override { return monitors_; }
    unsigned EglPlatform() const override;
    void* EglNativeDisplay() const override { return nullptr; }
    bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const override;
    void SetWindowClientSize(HWND window, unsigned width, unsigned height) override;
    void ForgetWindow(HWND window) override;
    // Pictures are kept in memory and when due written as PNG. A full-screen picture is shown as a
    // monitor shows it, scaled into its window with black bars; a windowed one keeps its own size,
    // so that a device drawing at a stale size shows as a frame of that size. There are no window
    // surfaces.
    bool PlacePicture(HWND window, unsigned width, unsigned height, bool keepAspect,
                      Placement& placement) const override;
    bool TakesPictures(bool) const override { return true; }
    std::uint32_t* PictureBuffer(HWND window, unsigned width, unsigned height) override;
    void ShowPicture(HWND window, const Placement& placement, int interval) override;
    bool MakeSurfaceCurrent(HWND) override { return false; }
    void SwapSurface(HWND, int) override {}

    bool CreateNativeWindow(HWND, const NativeWindowSpec&) override { return true; }
    void DestroyNativeWindow(HWND window) override;
    void MoveNativeWindow(HWND, const RECT&) override {}
    void ShowNativeWindow(HWND, bool, bool) override {}
    void SetNativeTitle(HWND, const std::string&) override {}
    void SetNativeState(HWND, bool, bool, const RECT&) override {}
    void SetNativeSizeHints(HWND, const NativeSizeHints&) override {}
    void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
    bool WindowObscured(HWND window) const override { return obscured_.count(window) != 0; }
    bool ForeignWindowRect(HWND window, RECT& client) override;
    unsigned long NativeWindowId(HWND) const override { return 0; }
    // A foreign window over all monitors, made at the first call.
    HWND DesktopWindow() override;
    void ReadEvents(std::vector<WindowEvent>& events) override;
    int EventDescriptor() const override { return -1; }
    _cairo_surface* DrawingSurface(HWND window, unsigned width, unsigned height) override;
    void FlushDrawing(HWND) override {}
    int DesktopDpi() const override { return dpi_; }

    void SetMonitors(std::vector<Monitor> monitors);
    // Scripted input and foreign windows (see testing.h).
    void FeedEvent(const WindowEvent& event) { events_.push_back(event); }
    HWND AddForeignWindow(const RECT& client);
    void MoveForeignWindow(HWND window, const RECT& client);
    void RemoveForeignWindow(HWND window);
    void SetDesktopDpi(int dpi) { dpi_ = dpi; }
    void SetForeignWindowsAbsent(bool absent) { foreignAbsent_ = absent; }
    void SetWindowObscured(HWND window, bool obscured) {
        if (obscured) {
            obscured_.insert(window);
        } else {
            obscured_.erase(window);
        }
    }
    bool PointerVisible() const { return pointerVisible_; }
    Frame DrawnPixels(HWND window);
    unsigned FrameCount() const { return frameCount_; }
    const Frame* LastFrame(HWND window) const;

private:
    bool CaptureDue();

    struct Size {
        unsigned width;
        unsigned height;
    };

    std::vector<Monitor> monitors_;
    std::map<HWND, Size> windowSizes_;
    std::map<HWND, Frame> lastFrames_;
    std::map<HWND, Frame> comingFrames_;
    unsigned frameCount_ = 0;
    std::string captureFolder_;
    unsigned captureEvery_ = 60;
    std::chrono::duration<double> captureInterval_{0.0};
    std::chrono::steady_clock::time_point lastCapture_;
    std::deque<WindowEvent> events_;
    std::map<HWND, RECT> foreignWindows_;
    ULONG_PTR nextForeignId_ = 0x00A00001;
    HWND desktop_ = nullptr;
    std::map<HWND, _cairo_surface*> surfaces_;
    std::set<HWND> obscured_;
    int dpi_ = 96;
    bool pointerVisible_ = true;
    bool foreignAbsent_ = false;
};

// The default monitor list of the headless backend.
std::vector<Monitor> HeadlessDefaultMonitors();

// The monitor DRIFTGLOW_HEADLESS_SIZE asks for, as an X server reports a screen of that size:
// 32-bit colour at 60 Hz, with the usual full-screen sizes that fit. None when the text is not
// WIDTHxHEIGHT from 640x480 to 16384x16384.
std::optional<Monitor> HeadlessSizedMonitor(const char* size);

}  // namespace driftglow::display
