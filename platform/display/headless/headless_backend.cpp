// The headless backend: a scripted desktop with one realistic monitor by default.
#include "headless/headless_backend.h"

#include <cairo.h>
#include <epoxy/egl.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/monitor_modes.h"
#include "platform/display/png_writer.h"

namespace driftglow::display {
namespace {

// Keeps a whole desktop in memory: monitors, window sizes, foreign windows, cairo surfaces and
// shown pictures sit in containers keyed by window or listed in order. The constructor installs
// the default monitor and then lets environment variables replace it and set up capture. A picture
// travels from PlacePicture through PictureBuffer, which the caller fills, to ShowPicture, which
// composes it, counts it, writes it as PNG when due and keeps it as the window's last frame.
// Scripted changes to foreign windows queue events that ReadEvents later hands out.
constexpr DWORD kR5G6B5 = 23;
constexpr unsigned kSmallestWidth = 640;
constexpr unsigned kSmallestHeight = 480;
constexpr unsigned kLargestSide = 16384;

// The base keeps index 0 away from null, which SetMonitors reads as "no handle yet". A handle
// depends only on the position, so a replacement list gets the same handles again: index 1 is
// 0x10001.
HMONITOR HandleForIndex(std::size_t index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x10000 + index));
}

// The one monitor, showing width x height in 32-bit colour at 60 Hz; its modes are the caller's.
Monitor PrimaryMonitor(unsigned width, unsigned height) {
    Monitor monitor;
    monitor.deviceName = "\\\\.\\DISPLAY1";
    monitor.description = "Driftglow headless display";
    monitor.rect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    monitor.primary = true;
    monitor.current = Mode{width, height, kDefaultRefreshRate, kX8R8G8B8};
    return monitor;
}

// The whole of `text` as a number from `least` to kLargestSide.
std::optional<unsigned> Side(std::string_view text, unsigned least) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes neither leading spaces nor a sign for an unsigned value, and reports empty
    // or overflowing text as an error. Comparing stop with end refuses trailing text, so "720p"
    // fails although 720 was read.
    if (error != std::errc{} || stop != end || value < least || value > kLargestSide) return std::nullopt;
    return value;
}

// The window as the screen shows it: the picture at its place (inside the window, as FitPicture
// puts it), black around it.
Frame WindowFrame(const Frame& picture, const Placement& place) {
    Frame frame;
    frame.width = place.windowWidth;
    frame.height = place.windowHeight;
    // Zero is black with no alpha; ShowPicture sets the alpha of the bars and the picture together
    // afterwards.
    frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
    const auto left = static_cast<unsigned>(std::max(0, place.x));
    const auto top = static_cast<unsigned>(std::max(0, place.y));
    // The inner min keeps the unsigned subtraction from wrapping when the picture starts beyond
    // the window's edge. Pixels are copied one to one, so this cuts and does not scale: an 800
    // wide picture at x 112 in a 1024 wide window has 912 columns of room and keeps all 800.
    const unsigned columns = std::min(picture.width, frame.width - std::min(frame.width, left));
    const unsigned rows = std::min(picture.height, frame.height - std::min(frame.height, top));
    for (unsigned y = 0; y < rows; ++y) {
        const auto from = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        std::copy(from, from + columns,
                  frame.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * frame.width + left);
    }
    return frame;
}

}  // namespace

std::vector<Monitor> HeadlessDefaultMonitors() {
    Monitor monitor = PrimaryMonitor(1024, 768);
    // What a 4:3 monitor typically offers: small modes that the saver skips, the usual sizes, and
    // every size again at other refresh rates, in both 32-bit and 16-bit colour.
    const unsigned sizes[][2] = {{320, 240}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
    // Two formats, five sizes and two rates give 20 modes, with all 32-bit ones before the 16-bit
    // ones.
    for (DWORD format : {kX8R8G8B8, kR5G6B5}) {
        for (const auto& size : sizes) {
            for (unsigned rate : {60u, 75u}) monitor.modes.push_back(Mode{size[0], size[1], rate, format});
        }
    }
    // A 21st mode gives 640x480 a third refresh rate, which exists in 32-bit colour only.
    monitor.modes.push_back(Mode{640, 480, 85, kX8R8G8B8});
    return {monitor};
}

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for
// the height and is refused by Side. The pointer must not be null, since a string_view is built
// from it.
std::optional<Monitor> HeadlessSizedMonitor(const char* size) {
    const std::string_view text(size);
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const std::optional<unsigned> width = Side(text.substr(0, cross), kSmallestWidth);
    const std::optional<unsigned> height = Side(text.substr(cross + 1), kSmallestHeight);
    if (!width || !height) return std::nullopt;
    Monitor monitor = PrimaryMonitor(*width, *height);
    AddMode(monitor.modes, *width, *height, kDefaultRefreshRate, kX8R8G8B8);
    AddUsualSizes(monitor.modes, *width, *height, kX8R8G8B8);
    return monitor;
}

HeadlessBackend::HeadlessBackend() {
    // The default goes in first, so an unset, empty or malformed size variable still leaves a
    // usable monitor.
    SetMonitors(HeadlessDefaultMonitors());
    if (const char* size = std::getenv("DRIFTGLOW_HEADLESS_SIZE"); size != nullptr && *size != '\0') {
        if (std::optional<Monitor> monitor = HeadlessSizedMonitor(size)) {
            SetMonitors({*monitor});
        } else {
            std::fprintf(stderr,
                         "driftglow: DRIFTGLOW_HEADLESS_SIZE=\"%s\" is not a size from 640x480 to 16384x16384 such "
                         "as 1280x720; the headless monitor stays 1024x768\n",
                         size);
        }
    }
    if (const char* folder = std::getenv("DRIFTGLOW_CAPTURE"); folder != nullptr && *folder != '\0') {
        captureFolder_ = folder;
    }
    if (const char* every = std::getenv("DRIFTGLOW_CAPTURE_EVERY"); every != nullptr) {
        // The seconds form needs a number followed by exactly "s": "0.5s" sets an interval of half
        // a second. Other text falls through to strtol, where "30" means every 30th frame, and
        // text without a leading positive number keeps the default of 60.
        char* unit = nullptr;
        const double seconds = std::strtod(every, &unit);
        if (unit != every && std::strcmp(unit, "s") == 0 && seconds > 0.0) {
            captureInterval_ = std::chrono::duration<double>(seconds);
        } else if (const long value = std::strtol(every, nullptr, 10); value > 0) {
            captureEvery_ = static_cast<unsigned>(value);
        }
    }
}

// The surfaceless platform has no native display to connect to, which is why EglNativeDisplay
// returns null beside it.
unsigned HeadlessBackend::EglPlatform() const { return EGL_PLATFORM_SURFACELESS_MESA; }

// Replaces the whole list, so references into the old one must not be kept. Handles the caller has
// set are left alone, and detached monitors without one stay at null.
void HeadlessBackend::SetMonitors(std::vector<Monitor> monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].handle == nullptr && monitors[i].attached) monitors[i].handle = HandleForIndex(i);
    }
    monitors_ = std::move(monitors);
}

// Leaves width and height untouched when the window has no recorded size.
bool HeadlessBackend::WindowClientSize(HWND window, unsigned& width, unsigned& height) const {
    const auto found = windowSizes_.find(window);
    if (found == windowSizes_.end()) return false;
    width = found->second.width;
    height = found->second.height;
    return true;
}

void HeadlessBackend::SetWindowClientSize(HWND window, unsigned width, unsigned height) {
    windowSizes_[window] = Size{width, height};
}

// Drops the size and both the shown and the unfinished picture, but not the cairo surface, which
// DestroyNativeWindow releases. Pointers from LastFrame or PictureBuffer for this window end here.
void HeadlessBackend::ForgetWindow(HWND window) {
    windowSizes_.erase(window);
    lastFrames_.erase(window);
    comingFrames_.erase(window);
}

HeadlessBackend::~HeadlessBackend() {
    // The map holds raw cairo pointers that this class owns, including the screen's surface under
    // the null key.
    for (auto& [window, surface] : surfaces_) cairo_surface_destroy(surface);
}

void HeadlessBackend::DestroyNativeWindow(HWND window) {
    if (const auto found = surfaces_.find(window); found != surfaces_.end()) {
        cairo_surface_destroy(found->second);
        surfaces_.erase(found);
    }
    ForgetWindow(window);
}

bool HeadlessBackend::ForeignWindowRect(HWND window, RECT& client) {
    const auto found = foreignWindows_.find(window);
    if (foreignAbsent_ || found == foreignWindows_.end()) return false;
    client = found->second;
    return true;
}

HWND HeadlessBackend::DesktopWindow() {
    if (foreignAbsent_) return nullptr;
    if (desktop_ == nullptr) {
        // Starting from an empty rectangle at the origin, the union always includes (0, 0).
        // Monitors at 0..1024 and -800..0 across give a desktop from -800 to 1024.
        RECT screen{};
        for (const Monitor& monitor : monitors_) {
            screen = RECT{std::min(screen.left, monitor.rect.left), std::min(screen.top, monitor.rect.top),
                          std::max(screen.right, monitor.rect.right), std::max(screen.bottom, monitor.rect.bottom)};
        }
        desktop_ = AddForeignWindow(screen);
    }
    return desktop_;
}

HWND HeadlessBackend::AddForeignWindow(const RECT& client) {
    const HWND window = reinterpret_cast<HWND>(nextForeignId_);
    // Ids run 0x00A00001, 0x00A00101 and so on; they are not reused after a removal, so an old
    // handle cannot come to mean a new window.
    nextForeignId_ += 0x100;
    foreignWindows_[window] = client;
    return window;
}

void HeadlessBackend::MoveForeignWindow(HWND window, const RECT& client) {
    const auto found = foreignWindows_.find(window);
    if (found == foreignWindows_.end()) return;
    // The stored rectangle changes at once, while the event waits in the queue: ForeignWindowRect
    // may already answer with the new place before the reader learns of the move.
    found->second = client;
    WindowEvent event;
    event.kind = WindowEvent::Kind::Configure;
    event.window = window;
    event.rect = client;
    events_.push_back(event);
}

void HeadlessBackend::RemoveForeignWindow(HWND window) {
    // An unknown or already removed window queues nothing, so one removal gives one Destroyed
    // event.
    if (foreignWindows_.erase(window) == 0) return;
    WindowEvent event;
    event.kind = WindowEvent::Kind::Destroyed;
    event.window = window;
    events_.push_back(event);
}

void HeadlessBackend::ReadEvents(std::vector<WindowEvent>& events) {
    // Appends in the order queued and keeps what the caller's list already holds; clearing
    // afterwards means each event is delivered once.
    events.insert(events.end(), events_.begin(), events_.end());
    events_.clear();
}

_cairo_surface* HeadlessBackend::DrawingSurface(HWND window, unsigned width, unsigned height) {
    // A null window stands for the screen: the passed size is ignored and replaced by the extent
    // of the monitors right of and below the origin.
    if (window == nullptr) {
        RECT screen{};
        for (const Monitor& monitor : monitors_) {
            screen.right = std::max(screen.right, monitor.rect.right);
            screen.bottom = std::max(screen.bottom, monitor.rect.bottom);
        }
        width = static_cast<unsigned>(screen.right);
        height = static_cast<unsigned>(screen.bottom);
    }
    // A reference to the map's slot, null for a new window, so the assignments below store the
    // surface directly. A call with the same size returns the same surface with its drawing; a
    // changed size destroys it, and pointers from earlier calls with it.
    cairo_surface_t*& surface = surfaces_[window];
    if (surface != nullptr && (static_cast<unsigned>(cairo_image_surface_get_width(surface)) != width ||
                               static_cast<unsigned>(cairo_image_surface_get_height(surface)) != height)) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    if (surface == nullptr) {
        // A zero side is raised to 1, so that there is a pixel to draw on.
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::max(1u, width)),
                                             static_cast<int>(std::max(1u, height)));
    }
    return surface;
}

Frame HeadlessBackend::DrawnPixels(HWND window) {
    Frame frame;
    const auto found = surfaces_.find(window);
    if (found == surfaces_.end()) return frame;
    cairo_surface_t* surface = found->second;
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    frame.width = static_cast<unsigned>(cairo_image_surface_get_width(surface));
    frame.height = static_cast<unsigned>(cairo_image_surface_get_height(surface));
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    for (unsigned y = 0; y < frame.height; ++y) {
        // The stride is in bytes and may exceed four times the width, so each row is found from it
        // rather than by counting pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // RGB24 leaves the top byte undefined; setting it makes the result match Frame's opaque
        // 0xAARRGGBB.
        for (unsigned x = 0; x < frame.width; ++x) frame.pixels[y * frame.width + x] = row[x] | 0xFF000000u;
    }
    return frame;
}

bool HeadlessBackend::PlacePicture(HWND window, unsigned width, unsigned height, bool keepAspect,
                                   Placement& placement) const {
    const auto found = windowSizes_.find(window);
    if (keepAspect && found != windowSizes_.end()) {
        placement = FitPicture(width, height, found->second.width, found->second.height, true);
    } else {
        // Here the window size is set to the picture's own, so ShowPicture finds both equal and
        // keeps the picture without composing it into a larger frame.
        placement = Placement{0, 0, width, height, width, height};
    }
    return true;
}

// The buffer belongs to the backend and stays valid until ShowPicture, ForgetWindow or another
// call for the same window. Pixels left from an earlier unshown picture are not cleared.
std::uint32_t* HeadlessBackend::PictureBuffer(HWND window, unsigned width, unsigned height) {
    Frame& frame = comingFrames_[window];
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    return frame.pixels.data();
}

void HeadlessBackend::ShowPicture(HWND window, const Placement& place, int) {
    const auto coming = comingFrames_.find(window);
    if (coming == comingFrames_.end()) return;
    // Moving the picture out and erasing its entry makes each buffer good for one show; a second
    // call without a new PictureBuffer returns above and is not counted.
    Frame frame = std::move(coming->second);
    comingFrames_.erase(coming);
    if (frame.width != place.windowWidth || frame.height != place.windowHeight) frame = WindowFrame(frame, place);
    // The screen has no alpha: what the picture holds there is not shown.
    for (std::uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
    // Counted before CaptureDue looks at it and across all windows: with the default of 60 the
    // first file is frame_000060.png.
    ++frameCount_;
    if (CaptureDue()) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%06u.png", frameCount_);
        std::string error;
        // A failed write is only reported; the frame is still kept for LastFrame.
        if (!WritePng(captureFolder_ + name, frame, error)) std::fprintf(stderr, "driftglow: %s\n", error.c_str());
    }
    lastFrames_[window] = std::move(frame);
}

// Every Nth frame, or with an interval in seconds the first frame that interval after the last
// one written (after the first frame shown, at the start).
bool HeadlessBackend::CaptureDue() {
    if (captureFolder_.empty()) return false;
    if (captureInterval_.count() <= 0.0) return frameCount_ % captureEvery_ == 0;
    const auto now = std::chrono::steady_clock::now();
    // The first frame only starts the clock, as the difference below is then zero. Later the clock
    // restarts at the frame written, not at the time it was due: with 2 seconds, a frame written
    // at 2.1 puts the next at 4.1 or later.
    if (frameCount_ == 1) lastCapture_ = now;
    if (now - lastCapture_ < captureInterval_) return false;
    lastCapture_ = now;
    return true;
}

// The pointer goes into the map: the next ShowPicture for this window changes the frame behind it,
// and ForgetWindow ends it. Null means nothing has been shown since the window was last forgotten.
const Frame* HeadlessBackend::LastFrame(HWND window) const {
    const auto found = lastFrames_.find(window);
    return found == lastFrames_.end() ? nullptr : &found->second;
}

}  // namespace driftglow::display
