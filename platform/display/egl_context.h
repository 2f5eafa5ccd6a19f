// OpenGL 3.3 core contexts made through EGL on the current backend's display. Without a window
// surface a context is made current surfaceless and draws only into framebuffer objects.
#pragma once

#include <memory>
#include <string>

namespace driftglow::display {

class EglContext {
public:
    // Null, with the reason in `error`, when no OpenGL 3.3 core context can be made.
    static std::unique_ptr<EglContext> Create(std::string& error);

    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;
    ~EglContext();

    // Makes this context current on the calling thread, surfaceless unless it is current already.
    bool MakeCurrent();

private:
    EglContext(void* display, void* context) : display_(display), context_(context) {}

    void* display_;
    void* context_;
};

}  // namespace driftglow::display
