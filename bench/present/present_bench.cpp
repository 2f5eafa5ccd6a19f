// The frame loop's own cost on x11: an empty 800x600 windowed frame through the layer (Clear
// into the back buffer, Present as blit and swap onto the window, the queue emptied) against a
// raw loop of glClear and eglSwapBuffers on an X window of its own, both without waiting for the
// retrace, in the same run with interleaved repetitions. Each run clears to a colour of its own
// and must leave it on the screen, so a side that does not really present fails instead of
// looking fast. Prints the ratio of the times per frame (layer / raw). Needs an X server whose
// screen holds both windows side by side, such as Xvfb -screen 0 1600x600x24.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/egl_binding.h"
#include "bench/mean_reporter.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/win32/windows.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A different colour for every run, 0x00RRGGBB.
std::uint32_t NextColour() {
    static std::uint32_t run = 0;
    ++run;
    return ((run * 53u) & 0xFFu) << 16 | ((run * 101u) & 0xFFu) << 8 | 0x80u;
}

// Reads the screen through a connection of its own.
class ScreenReader {
public:
    ScreenReader() : display_(XOpenDisplay(nullptr)) {}
    ~ScreenReader() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool Fits(int width, int height) const {
        return display_ != nullptr && DisplayWidth(display_, DefaultScreen(display_)) >= width &&
               DisplayHeight(display_, DefaultScreen(display_)) >= height;
    }
    // The colour at the centre of the area at (x, 0), 0x00RRGGBB.
    std::uint32_t CentreOf(int x) const {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x + kWidth / 2, kHeight / 2, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFFu;
        const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

private:
    Display* display_;
};

struct RawLoop {
    static constexpr int kLeft = kWidth;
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
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_WINDOW_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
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
        window = XCreateWindow(display, DefaultRootWindow(display), kLeft, 0, kWidth, kHeight, 0, info->depth,
                               InputOutput, info->visual, CWColormap, &windowAttributes);
        XFree(info);
        XMapWindow(display, window);
        XSync(display, False);
        const EGLint contextAttributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(egl, config, EGL_NO_CONTEXT, contextAttributes);
        surface = eglCreateWindowSurface(egl, config, static_cast<EGLNativeWindowType>(window), nullptr);
        if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE) return false;
        const SavedEglBinding layers;
        eglMakeCurrent(egl, surface, surface, context);
        eglSwapInterval(egl, 0);
        return true;
    }

    void Frame(std::uint32_t colour) const {
        glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                     1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        eglSwapBuffers(egl, surface);
    }
};

LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct LayerLoop {
    static constexpr int kLeft = 0;
    HWND window = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;

    bool Create() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainWindow;
        windowClass.lpszClassName = "PresentBench";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "PresentBench", "present bench", WS_POPUP | WS_VISIBLE, kLeft, 0, kWidth, kHeight,
                                 nullptr, nullptr, nullptr, nullptr);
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

    bool Frame(std::uint32_t colour) const {
        device->Clear(0, nullptr, D3DCLEAR_TARGET,
                      D3DCOLOR_XRGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF), 1.0f, 0);
        const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        return presented == D3D_OK;
    }
};

LayerLoop* layer = nullptr;
RawLoop* raw = nullptr;
ScreenReader* screen = nullptr;

// Fails the run unless the window at `left` comes to show the run's colour once the frames are
// done: the pictures travel on other connections, so the server may still be drawing the last.
void ExpectOnScreen(benchmark::State& state, int left, std::uint32_t colour) {
    const auto shown = [&] {
        const std::uint32_t pixel = screen->CentreOf(left);
        // One step of rounding either way in each channel.
        for (int shift : {0, 8, 16}) {
            const int difference =
                static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
            if (difference < -1 || difference > 1) return false;
        }
        return true;
    };
    for (int waited = 0; waited < 2000; waited += 10) {
        if (shown()) return;
        usleep(10 * 1000);
    }
    state.SkipWithError("the frames did not reach the screen");
}

void LayerFrame(benchmark::State& state) {
    const std::uint32_t colour = NextColour();
    bool presented = true;
    for (auto _ : state) presented = layer->Frame(colour) && presented;
    glFinish();
    if (!presented) state.SkipWithError("Present failed");
    ExpectOnScreen(state, LayerLoop::kLeft, colour);
}

void RawEglFrame(benchmark::State& state) {
    const std::uint32_t colour = NextColour();
    {
        const SavedEglBinding layers;
        eglMakeCurrent(raw->egl, raw->surface, raw->surface, raw->context);
        for (auto _ : state) raw->Frame(colour);
        glFinish();
    }
    ExpectOnScreen(state, RawLoop::kLeft, colour);
}

BENCHMARK(LayerFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RawEglFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_present needs an X server (DISPLAY); run it under Xvfb\n");
        return 1;
    }
    setenv("DRIFTGLOW_DISPLAY", "x11", 1);
    ScreenReader reader;
    if (!reader.Fits(2 * kWidth, kHeight)) {
        std::fprintf(stderr, "bench_present needs a screen of at least %dx%d, e.g. Xvfb -screen 0 %dx%dx24\n",
                     2 * kWidth, kHeight, 2 * kWidth, kHeight);
        return 1;
    }
    LayerLoop layerLoop;
    RawLoop rawLoop;
    if (!layerLoop.Create() || !rawLoop.Create()) {
        std::fprintf(stderr, "bench_present: cannot set up a device or a raw EGL window\n");
        return 1;
    }
    layer = &layerLoop;
    raw = &rawLoop;
    screen = &reader;

    // Interleaved repetitions, so that both sides see the same machine load; the command line
    // may override these.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, {repetitions.data(), interleave.data()});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MeanReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layerTime = reporter.Mean("LayerFrame");
    const double rawTime = reporter.Mean("RawEglFrame");
    if (layerTime > 0 && rawTime > 0) {
        std::printf("empty %dx%d frame: layer %.1f fps, raw EGL %.1f fps, time ratio layer/raw %.3f\n", kWidth, kHeight,
                    1e6 / layerTime, 1e6 / rawTime, layerTime / rawTime);
    }
    return 0;
}
