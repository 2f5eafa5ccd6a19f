// The frame's passes issued as raw OpenGL on a context of its own: the same GLSL programs (taken
// from the effect texts), the same sixteen targets, geometry, textures and values, the same
// order of clears, states and draws, and none of the Direct3D 9 or D3DX layer in between. The
// baseline the layer's DrawScene is measured against.
#pragma once

#include "frame_capture.h"
#include "render/frame_render.h"

#include <memory>

namespace driftglow::bench {

class RawFrame {
public:
    // Keeps a reference to the capture, which must outlive the raw frame.
    explicit RawFrame(const FrameCapture& capture);
    ~RawFrame();
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;

    bool Ready() const;
    // One frame, waited for, on the raw context; the thread's EGL binding is as before afterwards.
    // The observer runs after the same steps as DrawScene's, with what each drew into.
    void Draw(driftglow::render::FrameStepObserver observer = nullptr, void* context = nullptr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace driftglow::bench
