// Whether OpenGL can be had at all: the test switch that makes it unavailable, shared by context
// creation and the test controls, and the EGL display of a platform where EGL offers one.
#pragma once

namespace driftglow::display {

bool GlForcedUnavailable();
void ForceGlUnavailable(bool unavailable);

// eglGetPlatformDisplayEXT(platform, nativeDisplay, no attributes), or EGL_NO_DISPLAY when no
// EGL implementation offers platform displays (no vendor library installed): libepoxy would end
// the process on the call instead of failing it.
void* PlatformEglDisplay(unsigned platform, void* nativeDisplay);

}  // namespace driftglow::display
