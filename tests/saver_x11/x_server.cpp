// The private Xvfb and what the tests read from it.
#include "x_server.h"

#include "platform/display/png_writer.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

// Starts Xvfb as a child process, connects to it through Xlib and turns raw X replies into plain
// structs the tests can compare. The constructor sets the process id, display name and connection;
// the methods below share that connection without checking it, so Running() has to hold before
// they are called. Window queries build on the two helpers here, which copy Xlib's memory into
// owned values and free it. The waiting methods repeat a query until enough windows are viewable
// or the bound below runs out. Requests that change the server end with XSync, so their effect is
// in place on return.
constexpr int kPollMilliseconds = 50;
constexpr int kBoundMilliseconds = 20000;

// Xlib allocates both strings of the hint and leaves them to the caller, so the class is copied
// before either is freed. A window without WM_CLASS gives an empty string, which matches no class
// name searched for.
std::string ClassOf(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return "";
    std::string name = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return name;
}

// The window's children, bottom to top; none when it is gone.
std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
    // With no children the pointer is null and the count 0, which makes an empty range and so an
    // empty list.
    std::vector<Window> list(children, children + count);
    if (children != nullptr) XFree(children);
    return list;
}

}  // namespace

// The rectangle is in root coordinates and must lie inside this picture, because At does no range
// check. For a picture with x = 100, Crop with left = 150 starts reading at column 50 of each row.
// The part keeps root coordinates too, so it can be cropped again with the same numbers.
Screenshot Screenshot::Crop(int left, int top, int cropWidth, int cropHeight) const {
    Screenshot part;
    part.x = left;
    part.y = top;
    part.width = cropWidth;
    part.height = cropHeight;
    for (int py = top; py < top + cropHeight; ++py) {
        for (int px = left; px < left + cropWidth; ++px) part.pixels.push_back(At(px, py));
    }
    return part;
}

XServer::XServer(int width, int height) {
    int pipeEnds[2];
    // Returning early leaves display_ null and serverPid_ 0, so Running() is false and the
    // destructor has nothing to do.
    if (pipe(pipeEnds) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // With -displayfd the server picks a free display number itself and writes it with a
        // newline to the pipe once it is ready. That avoids clashes with other servers and makes a
        // sleep unnecessary. -noreset keeps its state when the last client disconnects.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and stream flushing
        // inherited from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end; otherwise the read below would never see end
    // of file when the child dies without writing a number.
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return;
    }
    // Stored before the number is read, so the destructor also ends and reaps a child that never
    // became usable.
    serverPid_ = child;
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    // An empty number means the pipe closed before the server reported a display. Otherwise "99"
    // becomes the name ":99".
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() {
    // The connection closes before the server is stopped, since Xlib treats a lost connection as
    // fatal to the process. waitpid then reaps the child, leaving no zombie.
    if (display_ != nullptr) XCloseDisplay(display_);
    if (serverPid_ > 0) {
        kill(serverPid_, SIGTERM);
        waitpid(serverPid_, nullptr, 0);
    }
}

// Old monitors go first, so monitorNames_ holds just this call's names and its size tells at the
// end whether each width got a monitor. Widths {600, 424} give monitors at x = 0 and x = 600.
bool XServer::SetMonitorsSideBySide(const std::vector<int>& widths) {
    ClearMonitors();
    const Window root = DefaultRootWindow(display_);
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    if (resources == nullptr) return false;
    int left = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::string name = "TEST-" + std::to_string(i + 1);
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, i == 0 ? resources->noutput : 0);
        if (monitor == nullptr) break;
        monitor->name = XInternAtom(display_, name.c_str(), False);
        monitor->primary = i == 0;
        monitor->x = left;
        monitor->y = 0;
        monitor->width = widths[i];
        monitor->height = height;
        // Millimetres at 96 dots per inch.
        monitor->mwidth = widths[i] * 254 / 960;
        // 25.4 mm per inch over 96 dots, scaled by ten to stay in integers: a height of 768 gives
        // 768 * 254 / 960 = 203, rounded down.
        monitor->mheight = height * 254 / 960;
        for (int o = 0; o < monitor->noutput; ++o) monitor->outputs[o] = resources->outputs[o];
        XRRSetMonitor(display_, root, monitor);
        XRRFreeMonitors(monitor);
        monitorNames_.push_back(name);
        left += widths[i];
    }
    XRRFreeScreenResources(resources);
    XSync(display_, False);
    return monitorNames_.size() == widths.size();
}

void XServer::ClearMonitors() {
    const Window root = DefaultRootWindow(display_);
    for (const std::string& name : monitorNames_) {
        XRRDeleteMonitor(display_, root, XInternAtom(display_, name.c_str(), False));
    }
    monitorNames_.clear();
    XSync(display_, False);
}

// XGetPixel counts from the corner of the image, not of the root window, hence loops from 0. The
// mask clears the bits above the 24 colour bits so that pixels compare equal to 0x00RRGGBB values.
// If no image comes back, the rectangle is set but pixels is empty, and At must not be called.
Screenshot XServer::Capture(int x, int y, int width, int height) const {
    Screenshot shot;
    shot.x = x;
    shot.y = y;
    shot.width = width;
    shot.height = height;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) shot.pixels.push_back(XGetPixel(image, px, py) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return shot;
}

Screenshot XServer::CaptureScreen() const {
    const int screen = DefaultScreen(display_);
    return Capture(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

std::string XServer::Save(const Screenshot& shot, const std::string& name) const {
    std::filesystem::create_directories(DRIFTGLOW_SCREENSHOTS);
    const std::string path = std::string(DRIFTGLOW_SCREENSHOTS) + "/" + name + ".png";
    driftglow::display::Frame frame;
    frame.width = static_cast<unsigned>(shot.width);
    frame.height = static_cast<unsigned>(shot.height);
    // Captured pixels have a zero top byte, which would be fully transparent as alpha; 0x00123456
    // is stored as 0xFF123456.
    for (const std::uint32_t pixel : shot.pixels) frame.pixels.push_back(pixel | 0xFF000000u);
    std::string error;
    driftglow::display::WritePng(path, frame, error);
    return path;
}

bool XServer::ViewableArea(XWindowId window, WindowArea& area) const {
    XWindowAttributes attributes{};
    // IsViewable requires the window and its ancestors to be mapped, so a mapped child of an
    // unmapped parent is refused. area is written only on success.
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return false;
    area = WindowArea{window, 0, 0, attributes.width, attributes.height};
    Window ignored = 0;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated into root coordinates instead.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &area.x, &area.y, &ignored);
    return true;
}

// Tries at most 20000 / 50 = 400 times; the time find itself takes is not counted. On running out
// it returns the last list, which may be shorter than count, so callers must check the size.
template <typename Find>
std::vector<WindowArea> XServer::WaitFor(Find find, std::size_t count) const {
    std::vector<WindowArea> windows;
    for (int waited = 0; waited < kBoundMilliseconds; waited += kPollMilliseconds) {
        windows = find();
        if (windows.size() >= count) break;
        usleep(kPollMilliseconds * 1000);
    }
    return windows;
}

// Walks the tree with an explicit stack. Children are pushed bottom to top and taken from the
// back, so among siblings the topmost is visited first. The search goes on below a matching window
// as well.
std::vector<WindowArea> XServer::SaverWindows() const {
    std::vector<WindowArea> found;
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        const std::vector<Window> children = ChildrenOf(display_, window);
        pending.insert(pending.end(), children.begin(), children.end());
        WindowArea area;
        if (ClassOf(display_, window) == "driftglow" && ViewableArea(window, area)) found.push_back(area);
    }
    return found;
}

std::vector<WindowArea> XServer::WaitForSaverWindows(std::size_t count) const {
    return WaitFor([this] { return SaverWindows(); }, count);
}

std::vector<WindowArea> XServer::ViewableChildren(XWindowId parent) const {
    std::vector<WindowArea> found;
    for (const Window child : ChildrenOf(display_, parent)) {
        WindowArea area;
        if (ViewableArea(child, area)) found.push_back(area);
    }
    return found;
}

std::vector<WindowArea> XServer::WaitForChildren(XWindowId parent, std::size_t count) const {
    return WaitFor([this, parent] { return ViewableChildren(parent); }, count);
}

std::string XServer::WindowName(XWindowId window) const {
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length limit counts 32-bit units, so up to 4096 bytes are read. For this 8-bit property
    // items is the byte count, and it sets the length of the name. A property of another type
    // yields no items and an empty name.
    if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    return name;
}

std::vector<std::uint32_t> XServer::WindowIcon(XWindowId window) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint32_t> icon;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        // Where long is 64 bits wide each item takes eight bytes, so the data has to be stepped
        // through as longs and then narrowed. A single 16 x 16 icon makes 2 + 256 = 258 items.
        for (unsigned long i = 0; i < items; ++i) icon.push_back(static_cast<std::uint32_t>(longs[i]));
    }
    if (data != nullptr) XFree(data);
    return icon;
}

XWindowId XServer::CreatePlainWindow(int x, int y, int width, int height) const {
    const int screen = DefaultScreen(display_);
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                              WhitePixel(display_, screen));
    XMapWindow(display_, window);
    // Waits until the server has handled the requests, so another client given this id can already
    // find the window.
    XSync(display_, False);
    return window;
}

void XServer::DestroyPlainWindow(XWindowId window) const {
    // The server destroys subwindows along with the window, including a preview created inside it.
    XDestroyWindow(display_, window);
    XSync(display_, False);
}
