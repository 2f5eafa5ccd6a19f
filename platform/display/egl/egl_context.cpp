// EGL display set-up (once per process) and OpenGL 3.3 core context creation.
#include "platform/display/egl_context.h"

#include <epoxy/egl.h>

#include "platform/context/layer_context.h"
#include "platform/display/backend.h"
#include "egl/gl_availability.h"

namespace driftglow::display {
namespace {

// The EGL display, opened on the backend's display at first use. It lives as long as the
// layer's context (a test's reset keeps it): terminating it under live contexts of other devices
// would pull the ground from under them. At the end it is only released, not terminated:
// terminating unloads the driver, and what the driver keeps until exit would then be reported as
// leaks of a module that is gone; the process ends right after.
struct OpenedDisplay {
    static constexpr bool kKeptByReset = true;
    OpenedDisplay() {
        Backend& backend = CurrentBackend();
        EGLDisplay candidate = PlatformEglDisplay(backend.EglPlatform(), backend.EglNativeDisplay());
        EGLint major = 0;
        EGLint minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
            error = "EGL display of the " + std::string(backend.Name()) + " backend cannot be opened";
            if (candidate != EGL_NO_DISPLAY) eglTerminate(candidate);
        } else if (!epoxy_has_egl_extension(candidate, "EGL_KHR_surfaceless_context") ||
                   !epoxy_has_egl_extension(candidate, "EGL_KHR_no_config_context")) {
            error = "EGL lacks surfaceless or config-less contexts";
            eglTerminate(candidate);
        } else {
            display = candidate;
        }
    }
    ~OpenedDisplay() {
        if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    OpenedDisplay(const OpenedDisplay&) = delete;
    OpenedDisplay& operator=(const OpenedDisplay&) = delete;

    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

EGLDisplay OpenDisplay(std::string& error) {
    const OpenedDisplay& opened = driftglow::layer::Context::Current().Get<OpenedDisplay>();
    error = opened.error;
    return opened.display;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
    if (GlForcedUnavailable()) {
        error = "OpenGL is unavailable (test control)";
        return nullptr;
    }
    EGLDisplay display = OpenDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind the OpenGL API";
        return nullptr;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context can be made";
        return nullptr;
    }
    return std::unique_ptr<EglContext>(new EglContext(display, context));
}

EglContext::~EglContext() {
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

// A context that is current already keeps its surface: on x11 that is the window it presents
// to, and switching away and back every frame would cost a flush each time.
bool EglContext::MakeCurrent() {
    if (eglGetCurrentContext() == context_) return true;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace driftglow::display
