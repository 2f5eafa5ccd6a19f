// The headless backend: monitors and window sizes in memory, EGL surfaceless contexts, presented
// frames kept in memory and, with DRIFTGLOW_CAPTURE=<dir>, every Nth written there as PNG
// (N from DRIFTGLOW_CAPTURE_EVERY, default 60).
#pragma once

#include <map>
#include <string>

#include "platform/display/display.h"

namespace driftglow::display {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();

    const char* Name() const override { return "headless"; }
    const std::vector<Monitor>& Monitors() const override { return monitors_; }
    unsigned EglPlatform() const override;
    void* EglNativeDisplay() const override { return nullptr; }
    bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const override;
    void SetWindowClientSize(HWND window, unsigned width, unsigned height) override;
    void ForgetWindow(HWND window) override;
    // Keeps the frame in memory and, when due, writes it as PNG.
    void Present(HWND window, const PresentedImage& image) override;

    void SetMonitors(std::vector<Monitor> monitors);
    unsigned FrameCount() const { return frameCount_; }
    const Frame* LastFrame(HWND window) const;

private:
    struct Size {
        unsigned width;
        unsigned height;
    };

    std::vector<Monitor> monitors_;
    std::map<HWND, Size> windowSizes_;
    std::map<HWND, Frame> lastFrames_;
    unsigned frameCount_ = 0;
    std::string captureFolder_;
    unsigned captureEvery_ = 60;
};

// The default monitor list of the headless backend.
std::vector<Monitor> HeadlessDefaultMonitors();

}  // namespace driftglow::display
