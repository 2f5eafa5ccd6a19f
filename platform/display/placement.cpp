// Fitting a presented picture into a window.
#include <algorithm>

#include "platform/display/surfaces.h"

namespace driftglow::display {

Placement FitPicture(unsigned width, unsigned height, unsigned windowWidth, unsigned windowHeight, bool keepAspect) {
    Placement place{0, 0, windowWidth, windowHeight, windowWidth, windowHeight};
    // A zero dimension would divide by zero below, so it fills the window as stretching does.
    if (!keepAspect || width == 0 || height == 0) return place;
    // The smaller ratio keeps both sides inside the window: 640x480 in 1920x1080 takes 2.25, not
    // 3, giving 1440x1080 at x 240, y 0.
    const double scale = std::min(static_cast<double>(windowWidth) / width, static_cast<double>(windowHeight) / height);
    place.width = static_cast<unsigned>(width * scale + 0.5);
    place.height = static_cast<unsigned>(height * scale + 0.5);
    place.x = (static_cast<int>(windowWidth) - static_cast<int>(place.width)) / 2;
    place.y = (static_cast<int>(windowHeight) - static_cast<int>(place.height)) / 2;
    return place;
}

}  // namespace driftglow::display
