// The calling thread's EGL binding, put back when this goes out of scope. A benchmark that draws
// on a raw context of its own in the same thread as the layer's device uses it, so that the
// layer, which remembers its context as current, finds that context bound again.
#pragma once

#include <epoxy/egl.h>

class SavedEglBinding {
public:
    SavedEglBinding()
        : display_(eglGetCurrentDisplay()),
          draw_(eglGetCurrentSurface(EGL_DRAW)),
          read_(eglGetCurrentSurface(EGL_READ)),
          context_(eglGetCurrentContext()) {}
    ~SavedEglBinding() {
        if (display_ != EGL_NO_DISPLAY) eglMakeCurrent(display_, draw_, read_, context_);
    }
    SavedEglBinding(const SavedEglBinding&) = delete;
    SavedEglBinding& operator=(const SavedEglBinding&) = delete;

private:
    EGLDisplay display_;
    EGLSurface draw_;
    EGLSurface read_;
    EGLContext context_;
};
