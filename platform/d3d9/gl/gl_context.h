// One device's OpenGL context: made current on demand and carrying a small cache of GL bindings,
// so that a bind that changes nothing costs nothing. Every GL call of the layer goes through a
// context that is current (MakeCurrent is cheap when it already is).
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>

#include "platform/display/egl_context.h"

namespace driftglow::d3d9 {

// What the context's driver reports; read once when the context is made.
struct GlInfo {
    std::string renderer;
    std::string vendor;
    std::string version;
    bool software = false;
    bool depth32 = false;
    int maxTextureSize = 0;
    float maxPointSize = 0;
};

class GlContext {
public:
    // Null, with the reason in `error`, when no usable OpenGL 3.3 core context can be made.
    static std::shared_ptr<GlContext> Create(std::string& error);
    ~GlContext();

    void MakeCurrent();
    const GlInfo& Info() const { return info_; }

    // Texture unit used for uploads, away from the sampler stages.
    static constexpr GLuint kUploadUnit = 16;

    void UseProgram(GLuint program);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void BindDrawFramebuffer(GLuint framebuffer);
    void BindReadFramebuffer(GLuint framebuffer);
    void BindTexture(GLuint unit, GLuint texture);
    // Forgets a deleted object so that a new one with the same name binds again.
    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);
    void ForgetProgram(GLuint program);

    GLuint VertexArray() const { return vertexArray_; }

    // Fixed-function GL state, set only when it changes. Capabilities are those the layer uses:
    // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_DITHER, GL_SCISSOR_TEST.
    void Enable(GLenum capability, bool enabled);
    void BlendFunc(GLenum source, GLenum destination, GLenum sourceAlpha, GLenum destinationAlpha);
    void BlendEquation(GLenum colour, GLenum alpha);
    void BlendColor(const std::array<GLfloat, 4>& colour);
    void DepthMask(bool write);
    void DepthFunc(GLenum function);
    void CullFace(GLenum face);
    void PolygonMode(GLenum mode);
    void ColorMask(const std::array<bool, 4>& mask);

private:
    explicit GlContext(std::unique_ptr<display::EglContext> egl) : egl_(std::move(egl)) {}
    bool Initialise(std::string& error);
    void ActiveUnit(GLuint unit);

    std::unique_ptr<display::EglContext> egl_;
    GlInfo info_;
    GLuint vertexArray_ = 0;
    GLuint program_ = 0;
    GLuint arrayBuffer_ = 0;
    GLuint elementBuffer_ = 0;
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint activeUnit_ = 0;
    std::array<GLuint, kUploadUnit + 1> textures_{};

    // Mirrors of the GL state above, starting at GL's defaults.
    unsigned enabled_ = 1u << 4;  // dithering is on in a new context
    std::array<GLenum, 4> blendFunc_{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    std::array<GLenum, 2> blendEquation_{GL_FUNC_ADD, GL_FUNC_ADD};
    std::array<GLfloat, 4> blendColor_{0, 0, 0, 0};
    bool depthMask_ = true;
    GLenum depthFunc_ = GL_LESS;
    GLenum cullFace_ = GL_BACK;
    GLenum polygonMode_ = GL_FILL;
    std::array<bool, 4> colorMask_{true, true, true, true};
};

}  // namespace driftglow::d3d9
