// The test switch that makes OpenGL unavailable, and the guarded EGL platform display.
#include "egl/gl_availability.h"

#include <epoxy/egl.h>

namespace driftglow::display {
namespace {
bool forcedUnavailable = false;
}

bool GlForcedUnavailable() { return forcedUnavailable; }
void ForceGlUnavailable(bool unavailable) { forcedUnavailable = unavailable; }

void* PlatformEglDisplay(unsigned platform, void* nativeDisplay) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
    return eglGetPlatformDisplayEXT(platform, nativeDisplay, nullptr);
}

}  // namespace driftglow::display
