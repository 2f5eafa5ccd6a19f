// Waits until the screen of $DISPLAY is lit and prints the seconds since START (seconds since
// the epoch, as `date +%s.%N` gives them, taken just before the saver was started). The screen
// is read as a person sees it: the root window with everything on it, through one row and one
// column a quarter of the way in (away from a software cursor in the middle). It is lit when
// most of those pixels are no longer black, so the server must start with a black root (-br).
// Polls every 10 ms; prints "-" and exits 1 when TIMEOUT seconds (default 30) pass first.
//
//   bench_first_light START [TIMEOUT]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Pixels of the image brighter than black, of all it holds.
unsigned LitPixels(XImage* image, unsigned& total) {
    unsigned lit = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            if (sum > 6) ++lit;
            ++total;
        }
    }
    return lit;
}

bool Lit(Display* display, Window root, unsigned width, unsigned height) {
    unsigned lit = 0, total = 0;
    if (XImage* row = XGetImage(display, root, 0, static_cast<int>(height / 4), width, 1, AllPlanes, ZPixmap)) {
        lit += LitPixels(row, total);
        XDestroyImage(row);
    }
    if (XImage* column = XGetImage(display, root, static_cast<int>(width / 4), 0, 1, height, AllPlanes, ZPixmap)) {
        lit += LitPixels(column, total);
        XDestroyImage(column);
    }
    return total > 0 && lit * 2 > total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_first_light START [TIMEOUT]\n");
        return 2;
    }
    const double start = std::strtod(argv[1], nullptr);
    const double timeout = argc > 2 ? std::strtod(argv[2], nullptr) : 30.0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_first_light: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const auto width = static_cast<unsigned>(DisplayWidth(display, DefaultScreen(display)));
    const auto height = static_cast<unsigned>(DisplayHeight(display, DefaultScreen(display)));
    while (Now() - start < timeout) {
        if (Lit(display, root, width, height)) {
            std::printf("%.2f\n", Now() - start);
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("-\n");
    XCloseDisplay(display);
    return 1;
}
