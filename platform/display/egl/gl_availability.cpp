// The test switch that makes OpenGL unavailable, and the guarded EGL platform display.
#include "egl/gl_availability.h"

#include <epoxy/egl.h>

#include "platform/context/layer_context.h"

namespace driftglow::display {
namespace {

struct GlSwitch {
    bool forcedUnavailable = false;
};

GlSwitch& TheGlSwitch() { return driftglow::layer::Context::Current().Get<GlSwitch>(); }

}  // namespace

bool GlForcedUnavailable() { return TheGlSwitch().forcedUnavailable; }
void ForceGlUnavailable(bool unavailable) { TheGlSwitch().forcedUnavailable = unavailable; }

void* PlatformEglDisplay(unsigned platform, void* nativeDisplay) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
    return eglGetPlatformDisplayEXT(platform, nativeDisplay, nullptr);
}

}  // namespace driftglow::display
