// A top-level window's icon for window lists and task bars: _NET_WM_ICON, each size as its
// width, height and 0xAARRGGBB pixels, top row first, one 32-bit item per long.
#include "x11/x11_backend.h"

namespace driftglow::display {

void X11Backend::WriteIcon(const NativeWindow& window, const std::vector<Frame>& icons) {
    std::vector<unsigned long> items;
    for (const Frame& icon : icons) {
        items.push_back(icon.width);
        items.push_back(icon.height);
        items.insert(items.end(), icon.pixels.begin(), icon.pixels.end());
    }
    if (items.empty()) return;
    XChangeProperty(display_, window.id, Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}

}  // namespace driftglow::display
