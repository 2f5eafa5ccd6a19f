// Context creation with the driver checks the layer depends on, and the GL binding cache.
#include "gl/gl_context.h"

#include <algorithm>

namespace driftglow::d3d9 {
namespace {

// Sets up an OpenGL context over EGL and then filters state changes, so that GL is called only
// when a value differs from the cached one. Create builds the EGL context; Initialise checks
// versions, records limits and fixes the state that stays constant. The setters act on the
// thread's current context without switching to it, so MakeCurrent has to come first. Bindings
// changed by direct GL calls leave the cache out of step, and the Forget methods correct it when
// objects are deleted. This pointer records, per thread, which context was last made current.
thread_local GlContext* current = nullptr;

bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer", "swrast"}) {
        // A substring match, since drivers add build details after the name. It is case-sensitive.
        if (renderer.find(name) != std::string::npos) return true;
    }
    return false;
}

// A renderbuffer format counts as supported when a framebuffer with it is complete.
bool DepthFormatWorks(GLenum format) {
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, 4, 4);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    // There is no colour attachment, so both buffers are set to none; otherwise the framebuffer
    // could count as incomplete for that reason alone.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // The error is read first to catch a refused storage format. Reading also clears it, so an
    // unsupported format doesn't trip the final check in Initialise.
    const bool works =
        glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // These calls bypass the binding cache, so the test leaves framebuffer zero bound, as in a new
    // context.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    return works;
}

}  // namespace

std::shared_ptr<GlContext> GlContext::Create(std::string& error) {
    auto egl = display::EglContext::Create(error);
    if (!egl) return nullptr;
    std::shared_ptr<GlContext> context(new GlContext(std::move(egl)));
    if (!context->Initialise(error)) return nullptr;
    return context;
}

GlContext::~GlContext() {
    // GL deletes names in whichever context is current, so without this the call could remove
    // another context's vertex array of the same number.
    MakeCurrent();
    glDeleteVertexArrays(1, &vertexArray_);
    // A pointer left behind could equal the address of a later context, and MakeCurrent would then
    // skip the switch.
    if (current == this) current = nullptr;
}

bool GlContext::Initialise(std::string& error) {
    // The version and extension queries below need a current context. EGL is called directly here
    // because its result decides whether set-up can go on.
    if (!egl_->MakeCurrent()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    current = this;
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        return false;
    }
    // Direct3D's clip space (depth 0 to 1, first row at the top) comes from clip control.
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) {
        error = "OpenGL lacks clip control";
        return false;
    }
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        // glGetString can return null, from which a std::string must not be built, so the text
        // becomes empty instead.
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    info_.renderer = text(GL_RENDERER);
    info_.vendor = text(GL_VENDOR);
    info_.version = text(GL_VERSION);
    info_.software = IsSoftwareRenderer(info_.renderer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info_.maxTextureSize);
    GLfloat pointSizes[2] = {1, 1};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
    // The range is minimum then maximum, so the second entry is the limit.
    info_.maxPointSize = pointSizes[1];
    info_.depth32 = DepthFormatWorks(GL_DEPTH_COMPONENT32);

    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Point size then comes from the vertex program's gl_PointSize instead of glPointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Clip control puts the top row at window y = 0, so the sprite's top-left texel is GL's
    // lower-left: this makes gl_PointCoord run from (0, 0) at the top-left as D3D's sprites do.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    // With the first row at the top, D3D's clockwise front faces are clockwise for GL too.
    glFrontFace(GL_CW);
    glGenVertexArrays(1, &vertexArray_);
    // A core profile can't draw without a vertex array. The element buffer binding belongs to it,
    // so elementBuffer_ is right only while this one stays bound.
    glBindVertexArray(vertexArray_);
    // Rows are tightly packed. With GL's default of 4, a row of three 16-bit pixels would be taken
    // as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error during set-up";
        return false;
    }
    return true;
}

void GlContext::MakeCurrent() {
    // The comparison is per thread: a context current on one thread still gets bound when another
    // thread first asks for it.
    if (current == this) return;
    egl_->MakeCurrent();
    current = this;
}

void GlContext::UseProgram(GLuint program) {
    if (program_ == program) return;
    glUseProgram(program);
    program_ = program;
}

void GlContext::BindArrayBuffer(GLuint buffer) {
    if (arrayBuffer_ == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
}

void GlContext::BindElementBuffer(GLuint buffer) {
    if (elementBuffer_ == buffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    elementBuffer_ = buffer;
}

void GlContext::BindDrawFramebuffer(GLuint framebuffer) {
    if (drawFramebuffer_ == framebuffer) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    drawFramebuffer_ = framebuffer;
}

void GlContext::BindReadFramebuffer(GLuint framebuffer) {
    if (readFramebuffer_ == framebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    readFramebuffer_ = framebuffer;
}

void GlContext::ActiveUnit(GLuint unit) {
    if (activeUnit_ == unit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit_ = unit;
}

void GlContext::BindTexture(GLuint unit, GLuint texture) {
    // Selecting the unit comes before the cache test, so the unit is active on return even when no
    // bind was needed. The unit must be a valid index into textures_.
    ActiveUnit(unit);
    if (textures_[unit] == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    textures_[unit] = texture;
}

// GL unbinds a deleted texture and may hand out its number again. If 7 stayed cached, a new
// texture 7 would look bound already and BindTexture would skip it.
void GlContext::ForgetTexture(GLuint texture) { std::replace(textures_.begin(), textures_.end(), texture, 0u); }

// A buffer may be bound to both targets, so both entries are checked.
void GlContext::ForgetBuffer(GLuint buffer) {
    if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
    if (elementBuffer_ == buffer) elementBuffer_ = 0;
}

void GlContext::ForgetProgram(GLuint program) {
    // A deleted program stays in use until another replaces it. Zero here makes the next
    // UseProgram with a real program reach GL, even if the number is reused.
    if (program_ == program) program_ = 0;
}

void GlContext::Enable(GLenum capability, bool enabled) {
    unsigned bit = 0;
    switch (capability) {
    case GL_BLEND: bit = 1u << 0; break;
    case GL_DEPTH_TEST: bit = 1u << 1; break;
    case GL_CULL_FACE: bit = 1u << 2; break;
    case GL_STENCIL_TEST: bit = 1u << 3; break;
    case GL_DITHER: bit = 1u << 4; break;
    // Whatever isn't listed shares this bit, so a further capability needs a case and a bit of its
    // own.
    default: bit = 1u << 5; break;  // GL_SCISSOR_TEST
    }
    if (((enabled_ & bit) != 0) == enabled) return;
    // The test above found the bit different from the request, so flipping it is enough: with
    // enabled_ at 2, turning blending on gives 3.
    enabled_ ^= bit;
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void GlContext::BlendFunc(GLenum source, GLenum destination, GLenum sourceAlpha, GLenum destinationAlpha) {
    const std::array<GLenum, 4> wanted{source, destination, sourceAlpha, destinationAlpha};
    // The four factors are compared as a set, so a change in one sends all of them.
    if (blendFunc_ == wanted) return;
    blendFunc_ = wanted;
    glBlendFuncSeparate(source, destination, sourceAlpha, destinationAlpha);
}

void GlContext::BlendEquation(GLenum colour, GLenum alpha) {
    const std::array<GLenum, 2> wanted{colour, alpha};
    if (blendEquation_ == wanted) return;
    blendEquation_ = wanted;
    glBlendEquationSeparate(colour, alpha);
}

void GlContext::BlendColor(const std::array<GLfloat, 4>& colour) {
    if (blendColor_ == colour) return;
    blendColor_ = colour;
    glBlendColor(colour[0], colour[1], colour[2], colour[3]);
}

void GlContext::DepthMask(bool write) {
    // The mask governs glClear as well as drawing, so clearing depth needs writing switched on
    // first.
    if (depthMask_ == write) return;
    depthMask_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlContext::DepthFunc(GLenum function) {
    if (depthFunc_ == function) return;
    depthFunc_ = function;
    glDepthFunc(function);
}

void GlContext::CullFace(GLenum face) {
    // This picks which face is dropped; whether culling happens at all is set through Enable.
    if (cullFace_ == face) return;
    cullFace_ = face;
    glCullFace(face);
}

void GlContext::PolygonMode(GLenum mode) {
    if (polygonMode_ == mode) return;
    polygonMode_ = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlContext::ColorMask(const std::array<bool, 4>& mask) {
    // Like the depth mask, this limits glClear too: a channel that is off keeps its old contents.
    if (colorMask_ == mask) return;
    colorMask_ = mask;
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

}  // namespace driftglow::d3d9
