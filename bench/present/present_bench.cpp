// Frames per second of an empty 800x600 windowed frame (Clear, Present) through the layer on
// the x11 backend, against a raw loop of glClear and eglSwapBuffers on an X window of its own,
// in the same run and alternating rounds, both without waiting for the retrace. Prints both
// rates and their ratio (raw frames per second / layer frames per second). Needs DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/win32/windows.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFramesPerRound = 200;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

struct RawLoop {
    Display* display = nullptr;
    Window window = 0;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    bool Create() {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        egl = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, display, nullptr);
        if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                     EGL_GREEN_SIZE,   8,              EGL_BLUE_SIZE,       8,              EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(egl, attributes, &config, 1, &count) || count == 0) return false;
        EGLint visualId = 0;
        eglGetConfigAttrib(egl, config, EGL_NATIVE_VISUAL_ID, &visualId);
        XVisualInfo wanted{};
        wanted.visualid = static_cast<VisualID>(visualId);
        int found = 0;
        XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
        if (info == nullptr) return false;
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(display, DefaultRootWindow(display), info->visual, AllocNone);
        window = XCreateWindow(display, DefaultRootWindow(display), 900, 0, kWidth, kHeight, 0, info->depth, InputOutput,
                               info->visual, CWColormap, &windowAttributes);
        XFree(info);
        XMapWindow(display, window);
        XSync(display, False);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context = eglCreateContext(egl, config, EGL_NO_CONTEXT, contextAttributes);
        surface = eglCreateWindowSurface(egl, config, static_cast<EGLNativeWindowType>(window), nullptr);
        return context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE;
    }

    double FramesPerSecond() {
        eglMakeCurrent(egl, surface, surface, context);
        eglSwapInterval(egl, 0);
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFramesPerRound; ++frame) {
            glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            eglSwapBuffers(egl, surface);
        }
        glFinish();
        return kFramesPerRound / std::chrono::duration<double>(Clock::now() - start).count();
    }
};

LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct LayerLoop {
    HWND window = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;

    bool Create() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainWindow;
        windowClass.lpszClassName = "PresentBench";
        RegisterClassA(&windowClass);
        RECT rect{0, 0, kWidth, kHeight};
        AdjustWindowRect(&rect, WS_POPUP | WS_VISIBLE, FALSE);
        window = CreateWindowExA(0, "PresentBench", "present bench", WS_POPUP | WS_VISIBLE, 0, 0, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        if (window == nullptr || direct3D == nullptr) return false;
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.hDeviceWindow = window;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return SUCCEEDED(direct3D->CreateDevice(0, OffscreenDeviceType(direct3D), window,
                                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device));
    }

    double FramesPerSecond() {
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFramesPerRound; ++frame) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x1A, 0x4C, 0x80), 1.0f, 0);
            device->Present(nullptr, nullptr, nullptr, nullptr);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        glFinish();
        return kFramesPerRound / std::chrono::duration<double>(Clock::now() - start).count();
    }
};

}  // namespace

int main() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_present needs an X server (DISPLAY); run it under Xvfb\n");
        return 1;
    }
    setenv("DRIFTGLOW_DISPLAY", "x11", 1);
    LayerLoop layer;
    RawLoop raw;
    if (!layer.Create() || !raw.Create()) {
        std::fprintf(stderr, "bench_present: cannot set up a device or a raw EGL window\n");
        return 1;
    }
    // Best of several alternating rounds, so both sides see the same machine load.
    double layerBest = 0;
    double rawBest = 0;
    for (int round = 0; round < kRounds; ++round) {
        layerBest = std::max(layerBest, layer.FramesPerSecond());
        rawBest = std::max(rawBest, raw.FramesPerSecond());
    }
    std::printf("empty %dx%d frame: layer %.1f fps, raw EGL %.1f fps, ratio %.3f\n", kWidth, kHeight, layerBest, rawBest,
                rawBest / layerBest);
    return 0;
}
