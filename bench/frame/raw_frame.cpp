// RawFrame: GL objects made once from the capture, then the sixteen steps as plain GL calls.
#include "raw_frame.h"

#include "bench/egl_binding.h"
#include "platform/display/egl_context.h"
#include "render/frame_look.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <map>

using driftglow::render::FrameStepObserver;
using driftglow::render::kBackgroundQuad;
using driftglow::render::kBodyFadeColour;
using driftglow::render::kGlowBlur;
using driftglow::render::kGradientBottom;
using driftglow::render::kGradientTop;
using driftglow::render::kRenderTargetCount;
using driftglow::render::kStrandGlowTint;
using driftglow::render::kStrandSpriteTint;
using driftglow::render::LookColour;
using driftglow::render::QuadVertex;
using driftglow::render::RenderTarget;
using driftglow::render::StrandVertex;
using driftglow::render::targetIndex;
using driftglow::scene::SnowVertex;

namespace driftglow::bench {
namespace {

// The text between "NAME <<<" and the next ">>>" of an effect.
std::string ProgramText(const std::string& effect, const std::string& name) {
    // The leading space stops a name from matching the tail of a longer one, so "blur" is not
    // found inside "myblur <<<". An unknown name gives an empty string.
    const std::size_t start = effect.find(" " + name + " <<<");
    if (start == std::string::npos) return {};
    // The program text starts on the line after the marker, so the rest of the marker line is
    // skipped.
    const std::size_t begin = effect.find('\n', start) + 1;
    const std::size_t end = effect.find(">>>", begin);
    return effect.substr(begin, end - begin);
}

// The program named after `key = ` inside the technique's block.
std::string PassProgram(const std::string& effect, const std::string& technique, const std::string& key) {
    // Searching for the key from the technique's position keeps an earlier technique's entry from
    // being picked up. The 3 is the length of " = ": for "VertexProgram" the name begins 13 + 3 =
    // 16 characters after the match and runs to the semicolon.
    const std::size_t block = effect.find("technique " + technique);
    const std::size_t at = effect.find(key + " = ", block);
    const std::size_t begin = at + key.size() + 3;
    return effect.substr(begin, effect.find(';', begin) - begin);
}

// The compile status is not queried here. A shader that failed to compile makes the later link
// fail, and Link tests for that. GL copies the source, so the string may go away after the call.
GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Looks each uniform up once and remembers the answer, including -1 for a name the linked program
// doesn't use; GL ignores uploads to -1. Call at() only after linking, as locations don't exist
// before. The glUniform calls that use a location act on the current program, so glUseProgram must
// come first.
struct Program {
    GLuint id = 0;
    std::map<std::string, GLint> uniforms;
    GLint at(const std::string& name) {
        auto found = uniforms.find(name);
        if (found == uniforms.end()) found = uniforms.emplace(name, glGetUniformLocation(id, name.c_str())).first;
        return found->second;
    }
};

// Builds one program from a technique's two entries. On a link failure the id is 0, which Create
// tests for.
Program Link(const std::string& effect, const std::string& technique) {
    Program program;
    program.id = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, ProgramText(effect, PassProgram(effect, technique, "VertexProgram")));
    const GLuint fs =
        Compile(GL_FRAGMENT_SHADER, ProgramText(effect, PassProgram(effect, technique, "FragmentProgram")));
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    const char* inputs[] = {"POSITION0", "POSITION1", "POSITION2", "NORMAL0",
                            "NORMAL1",   "NORMAL2",   "TEXCOORD0", "TEXCOORD1"};
    // Fixed input slots let all programs share the same attribute set-up: positions in 0 to 2,
    // normals in 3 to 5, texture coordinates in 6 and 7, colour in 14. The bindings take effect
    // only at link time, so they must precede glLinkProgram.
    for (GLuint i = 0; i < 8; ++i) glBindAttribLocation(program.id, i, inputs[i]);
    glBindAttribLocation(program.id, 14, "COLOR0");
    glLinkProgram(program.id);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program.id);
        program.id = 0;
        return program;
    }
    // Samplers take texture units in the order the effect declares them.
    glUseProgram(program.id);
    // The unit advances even when this program doesn't use the sampler, so numbering is the same
    // for all techniques of one effect. With three samplers declared and the second unused, the
    // third still reads unit 2.
    GLint unit = 0;
    for (std::size_t at = effect.find("sampler "); at != std::string::npos; at = effect.find("sampler ", at + 1)) {
        const std::size_t begin = at + 8;
        const std::string name = effect.substr(begin, effect.find_first_of(" {", begin) - begin);
        if (program.at(name) >= 0) glUniform1i(program.at(name), unit);
        ++unit;
    }
    return program;
}

GLuint MakeTexture(const CapturedTexture& texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL_BGRA with unsigned bytes matches ARGB words as they lie in little-endian memory. Row 0 is
    // the top row, so texture coordinate t = 0 is the top of the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(texture.width), static_cast<GLsizei>(texture.height),
                 0, GL_BGRA, GL_UNSIGNED_BYTE, texture.argb.data());
    // The samplers use a mipmapping minification filter, so a texture without its full chain would
    // be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    return name;
}

// Leaves the new buffer bound. An index buffer binding belongs to the bound vertex array object,
// which is why Create binds that object before making any buffer.
GLuint MakeBuffer(GLenum kind, const void* data, std::size_t size) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(kind, name);
    glBufferData(kind, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
    return name;
}

// With an array buffer bound, glVertexAttribPointer takes its pointer argument as a byte offset
// into that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void SetColour(GLint uniform, const LookColour& colour) {
    const GLfloat rgba[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    glUniform4fv(uniform, 1, rgba);
}

}  // namespace

// Owns the context and the GL objects in it, and holds the capture by reference, so the capture
// must outlive the RawFrame. The destructor body runs before the members are destroyed, so the
// context still exists while the GL names are deleted.
struct RawFrame::State {
    const FrameCapture& capture;
    std::unique_ptr<display::EglContext> context;
    Program composite, snow, bodyT0, bodyT1, strand, blend, glow, add;
    GLuint vertexArray = 0, clampSampler = 0, borderSampler = 0, depth = 0;
    GLuint targets[kRenderTargetCount] = {}, framebuffers[kRenderTargetCount] = {}, backBuffer = 0, backFramebuffer = 0;
    GLuint quad = 0, snowBuffer = 0, strandBuffer = 0;
    struct MeshBuffers {
        std::vector<GLuint> keyframes;
        GLuint texcoords = 0, indices = 0;
        unsigned vertexCount = 0, faceCount = 0;
    };
    MeshBuffers meshes[7];
    GLuint partTextures[3] = {}, strandTexture = 0, snowTextures[3] = {};

    explicit State(const FrameCapture& c) : capture(c) {}

    // Makes everything that stays the same between frames. It may return false part way through;
    // names not yet made are then still 0, and the GL delete calls in the destructor ignore 0.
    bool Create() {
        std::string error;
        context = display::EglContext::Create(error);
        if (!context || !context->MakeCurrent()) return false;
        // Takes over Direct3D's clip space: depth from 0 to 1, and row 0 of a render target at the
        // top, the same as in the captured textures.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Lets the vertex programs set the size of the points that Strands and Snow draw.
        glEnable(GL_PROGRAM_POINT_SIZE);
        // Blending is never turned off; passes that should overwrite use the factors ONE and ZERO
        // instead.
        glEnable(GL_BLEND);
        // The index is the resource id minus 120. Two effects have a technique called "myadd", in
        // slots 0 and 6, and they are separate programs; both body programs come from slot 2.
        composite = Link(capture.effects[0], "myadd");
        snow = Link(capture.effects[1], "T0");
        bodyT0 = Link(capture.effects[2], "T0");
        bodyT1 = Link(capture.effects[2], "T1");
        strand = Link(capture.effects[3], "T0");
        blend = Link(capture.effects[4], "myblend");
        glow = Link(capture.effects[5], "myglow");
        add = Link(capture.effects[6], "myadd");
        for (Program* p : {&composite, &snow, &bodyT0, &bodyT1, &strand, &blend, &glow, &add}) {
            if (p->id == 0) return false;
        }
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenSamplers(1, &clampSampler);
        glGenSamplers(1, &borderSampler);
        // Sampler objects override the parameters stored in a texture, so captured textures and
        // render targets are filtered alike. The border colour is left at GL's default of
        // transparent black, so lookups beyond the edge through borderSampler bring in nothing
        // from the picture.
        for (GLuint sampler : {clampSampler, borderSampler}) {
            const GLint wrap = sampler == clampSampler ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        }
        const auto w = static_cast<GLsizei>(capture.width), h = static_cast<GLsizei>(capture.height);
        // One depth and stencil buffer is attached to every framebuffer, so what one pass leaves
        // in it is seen by the next until Clear runs.
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        auto makeTarget = [&](GLuint& texture, GLuint& framebuffer) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            // These textures have a single level. Capping the level at 0 makes them complete under
            // the mipmapping filter of the samplers.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        };
        for (unsigned k = 0; k < kRenderTargetCount; ++k) makeTarget(targets[k], framebuffers[k]);
        // The final picture also goes to a texture of its own, so a frame is drawn without any
        // window surface being presented.
        makeTarget(backBuffer, backFramebuffer);
        glViewport(0, 0, w, h);

        quad = MakeBuffer(GL_ARRAY_BUFFER, kBackgroundQuad.data(), sizeof kBackgroundQuad);
        snowBuffer = MakeBuffer(GL_ARRAY_BUFFER, capture.snow.data(), capture.snow.size() * sizeof(SnowVertex));
        strandBuffer = MakeBuffer(GL_ARRAY_BUFFER, capture.strandVertices.data(),
                                  capture.strandVertices.size() * sizeof(StrandVertex));
        for (unsigned i = 0; i < 7; ++i) {
            const CapturedMeshSet& set = capture.meshSets[i];
            for (const auto& keyframe : set.keyframes) {
                meshes[i].keyframes.push_back(MakeBuffer(GL_ARRAY_BUFFER, keyframe.data(), keyframe.size()));
            }
            meshes[i].texcoords = MakeBuffer(GL_ARRAY_BUFFER, set.texcoords.data(), set.texcoords.size());
            // Indices are 16 bits wide, hence two bytes each, matching GL_UNSIGNED_SHORT in
            // Bodies.
            meshes[i].indices = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, set.indices.data(), set.indices.size() * 2);
            meshes[i].vertexCount = set.vertexCount;
            meshes[i].faceCount = set.faceCount;
        }
        // The order must match the numbers stored in CapturedBody::partTextures: 0 bell, 1 rim, 2
        // arm.
        partTextures[0] = MakeTexture(capture.bell);
        partTextures[1] = MakeTexture(capture.rim);
        partTextures[2] = MakeTexture(capture.arm);
        strandTexture = MakeTexture(capture.strandTexture);
        for (int i = 0; i < 3; ++i) snowTextures[i] = MakeTexture(capture.snowTextures[i]);
        // Four units are enough for the widest pass, the merge of four layers. Glow swaps the
        // sampler on unit 0 and puts this one back.
        for (GLuint unit = 0; unit < 4; ++unit) glBindSampler(unit, clampSampler);
        for (Program* p : {&composite, &blend, &glow, &add}) {
            glUseProgram(p->id);
            // D3DXMATRIX stores its rows one after another while GL expects columns, so the
            // transpose flag is GL_TRUE here and for the other matrices. Uniform values stay with
            // their program, so those that don't change per pass are set just once.
            glUniformMatrix4fv(p->at("modelViewOrtho"), 1, GL_TRUE, &capture.orthoViewProjection._11);
        }
        glUseProgram(blend.id);
        SetColour(blend.at("strandTint"), kStrandGlowTint);
        glUseProgram(composite.id);
        SetColour(composite.at("gradientTop"), kGradientTop);
        SetColour(composite.at("gradientBottom"), kGradientBottom);
        glUseProgram(strand.id);
        SetColour(strand.at("spriteTint"), kStrandSpriteTint);
        // Catches an error raised by any of the calls above, such as a failed allocation, which
        // are not tested one by one.
        return glGetError() == GL_NO_ERROR;
    }

    ~State() {
        if (!context) return;
        context->MakeCurrent();
        for (Program* p : {&composite, &snow, &bodyT0, &bodyT1, &strand, &blend, &glow, &add}) glDeleteProgram(p->id);
        glDeleteTextures(kRenderTargetCount, targets);
        glDeleteFramebuffers(kRenderTargetCount, framebuffers);
        glDeleteTextures(1, &backBuffer);
        glDeleteFramebuffers(1, &backFramebuffer);
        glDeleteRenderbuffers(1, &depth);
        for (MeshBuffers& mesh : meshes) {
            glDeleteBuffers(static_cast<GLsizei>(mesh.keyframes.size()), mesh.keyframes.data());
            glDeleteBuffers(1, &mesh.texcoords);
            glDeleteBuffers(1, &mesh.indices);
        }
        for (GLuint buffer : {quad, snowBuffer, strandBuffer}) glDeleteBuffers(1, &buffer);
        glDeleteTextures(3, partTextures);
        glDeleteTextures(3, snowTextures);
        glDeleteTextures(1, &strandTexture);
        glDeleteSamplers(1, &clampSampler);
        glDeleteSamplers(1, &borderSampler);
        glDeleteVertexArrays(1, &vertexArray);
    }

    // Covers the offscreen targets only; the back buffer has its own framebuffer, which Draw binds
    // directly.
    void Bind(RenderTarget target) { glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[targetIndex(target)]); }

    // Clearing depth obeys the depth mask, so it relies on the glDepthMask(GL_TRUE) at the start
    // of Draw.
    void Clear() {
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // All passes share one vertex array object, so inputs enabled by the previous pass would
    // otherwise stay on and read from its buffers. Sixteen is the number of inputs GL guarantees
    // at least.
    static void DisableInputs() {
        for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
    }

    // Draws the strands of every body as points from one shared vertex buffer; the matrices
    // uploaded before each draw are what place a particular strand. Draw calls it twice, with
    // choice 0 for the mask and 1 for the glow.
    void Strands(float choice) {
        glUseProgram(strand.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, strandTexture);
        DisableInputs();
        glBindBuffer(GL_ARRAY_BUFFER, strandBuffer);
        const GLsizei stride = sizeof(StrandVertex);
        // Inputs 0 to 2 are three floats each at bytes 0, 12 and 24. The two single floats follow
        // at 36 and 40.
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, stride, Offset(12 * i));
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, Offset(36));
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, Offset(40));
        for (const CapturedBody& body : capture.bodies) {
            glUniformMatrix4fv(strand.at("modelViewProj"), 1, GL_TRUE, &body.viewProjection._11);
            glUniformMatrix4fv(strand.at("matrixWorld"), 1, GL_TRUE, &body.strandWorld._11);
            glUniform4fv(strand.at("veye"), 1, &body.eyePosition.x);
            glUniform1f(strand.at("scale"), body.pointScale);
            glUniform1f(strand.at("choise"), choice);
            for (const auto& matrices : body.strandMatrices) {
                // The nine matrices lie next to each other in the array, so the address of the
                // first element covers all 9 * 16 = 144 floats.
                glUniformMatrix4fv(strand.at("m_ms"), 9, GL_TRUE, &matrices[0]._11);
                glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(capture.strandVertices.size()) - 1);
            }
        }
    }

    // Draws each body part from three keyframes at once, leaving the blend by weight to the vertex
    // program. With glowOnly set, parts whose flag isn't 1 are skipped and the body's own glow
    // time replaces the application time.
    void Bodies(Program& program, bool glowOnly) {
        glUseProgram(program.id);
        glActiveTexture(GL_TEXTURE0);
        DisableInputs();
        for (GLuint i : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) glEnableVertexAttribArray(i);
        for (const CapturedBody& body : capture.bodies) {
            glUniformMatrix4fv(program.at("modelViewProj"), 1, GL_TRUE, &body.worldViewProjection._11);
            glUniformMatrix4fv(program.at("matrixWorld"), 1, GL_TRUE, &body.world._11);
            glUniform4fv(program.at("veye"), 1, &body.eyePosition.x);
            glUniform1f(program.at("gtime"), glowOnly ? body.glowTime : capture.appTime);
            glUniform1f(program.at("fWeight0"), body.weights[0]);
            glUniform1f(program.at("fWeight1"), body.weights[1]);
            glUniform1f(program.at("fWeight2"), body.weights[2]);
            SetColour(program.at("green"), kBodyFadeColour);
            for (std::size_t j = 0; j < body.partFlags.size(); ++j) {
                if (glowOnly && body.partFlags[j] != 1) continue;
                // The part number is also the mesh set number, so a body may have no more parts
                // than there are mesh sets.
                const MeshBuffers& mesh = meshes[j];
                glBindTexture(GL_TEXTURE_2D, partTextures[body.partTextures[j]]);
                // A keyframe vertex is 24 bytes, position then normal. Slot s feeds inputs s and 3
                // + s: for s = 1, the keyframe keys[1] supplies inputs 1 and 4 and is weighted by
                // weights[1]. The buffer must be bound first, because glVertexAttribPointer
                // records whichever one is bound at the time.
                for (GLuint s = 0; s < 3; ++s) {
                    glBindBuffer(GL_ARRAY_BUFFER, mesh.keyframes[body.keys[s]]);
                    glVertexAttribPointer(s, 3, GL_FLOAT, GL_FALSE, 24, Offset(0));
                    glVertexAttribPointer(3 + s, 3, GL_FLOAT, GL_FALSE, 24, Offset(12));
                }
                glBindBuffer(GL_ARRAY_BUFFER, mesh.texcoords);
                glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, 8, Offset(0));
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * mesh.faceCount), GL_UNSIGNED_SHORT, nullptr);
            }
        }
    }

    // Draws the four-corner quad with whatever textures are bound, so callers bind their sources
    // first.
    void Quad(Program& program) {
        glUseProgram(program.id);
        DisableInputs();
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(0));
        glEnableVertexAttribArray(14);
        // The colour is four bytes in blue, green, red, alpha order, scaled to 0 to 1. GL accepts
        // GL_BGRA here only with normalisation on.
        glVertexAttribPointer(14, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), Offset(12));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(16));
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }

    // Makes an earlier pass's target readable. It must not be the target being drawn to, since
    // reading and writing one texture in the same pass is undefined in GL.
    void Source(GLuint unit, RenderTarget target) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, targets[targetIndex(target)]);
    }

    // Runs one half of a blur, with t01 as the horizontal and t02 as the vertical step; the sign
    // picks the side. The program is made current before the uniforms are set, although Quad does
    // it again.
    void Glow(RenderTarget source, float t01, float t02) {
        glUseProgram(glow.id);
        glBindSampler(0, borderSampler);
        Source(0, source);
        glUniform1f(glow.at("w0"), kGlowBlur.weights[0]);
        glUniform1f(glow.at("w1"), kGlowBlur.weights[1]);
        glUniform1f(glow.at("w2"), kGlowBlur.weights[2]);
        glUniform1f(glow.at("t01"), t01);
        glUniform1f(glow.at("t02"), t02);
        Quad(glow);
        // The other passes expect the clamping sampler on unit 0.
        glBindSampler(0, clampSampler);
    }

    // The two inputs are combined in the fragment program, not by blending: Draw calls this while
    // the factors are ONE and ZERO. Units 0 and 1 are the first two samplers the effect declares.
    void Add(RenderTarget first, RenderTarget second) {
        Source(0, first);
        Source(1, second);
        Quad(add);
    }

    // Draws the particles as points, with all three textures bound at once. Each vertex gives a
    // position at byte 0 and one more float at byte 12.
    void Snow() {
        glUseProgram(snow.id);
        for (GLuint i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, snowTextures[i]);
        }
        glUniform1f(snow.at("time"), capture.snowTime);
        glUniform1f(snow.at("scale"), capture.snowScale);
        glUniformMatrix4fv(snow.at("mViewProj"), 1, GL_TRUE, &capture.snowViewProjection._11);
        glUniform4fv(snow.at("view_position"), 1, &capture.viewPosition.x);
        DisableInputs();
        glBindBuffer(GL_ARRAY_BUFFER, snowBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SnowVertex), Offset(0));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, sizeof(SnowVertex), Offset(12));
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(capture.snow.size()));
    }
};

// The binding object is constructed before Create makes another context current and destroyed on
// return, after the GL work. If set-up fails, the state is dropped, its destructor frees what was
// made, and Ready reports false.
RawFrame::RawFrame(const FrameCapture& capture) : state_(std::make_unique<State>(capture)) {
    const SavedEglBinding binding;
    if (!state_->Create()) {
        std::fprintf(stderr, "raw GL frame: set-up failed\n");
        state_.reset();
    }
}

RawFrame::~RawFrame() {
    const SavedEglBinding binding;
    // Resetting here, not leaving it to member destruction, makes the GL clean-up run while the
    // binding object is still alive.
    state_.reset();
}

// Must be checked before Draw, which uses the state without a null test.
bool RawFrame::Ready() const { return state_ != nullptr; }

// Issues the passes in dependency order, each reading only targets finished earlier in the same
// frame. The observer, which may be null, is called after each pass with that pass's framebuffer
// still bound.
void RawFrame::Draw(FrameStepObserver observer, void* context) {
    const SavedEglBinding binding;
    State& s = *state_;
    s.context->MakeCurrent();
    auto done = [&](RenderTarget drawn) {
        if (observer) observer(drawn, context);
    };
    // Front faces are clockwise on screen, as the layer maps Direct3D's convention.
    glFrontFace(GL_CW);
    s.Bind(RenderTarget::StrandMask);
    // Culling doesn't affect points, so the strands ignore it; it matters from the body passes on.
    // It has to be enabled every frame because the final pass turns it off.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // Only the mask pass uses depth. With overwriting blend factors, the nearest strand point is
    // the one that remains.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_ONE, GL_ZERO);
    s.Clear();
    s.Strands(0.0f);
    done(RenderTarget::StrandMask);
    s.Bind(RenderTarget::StrandGlow);
    glDisable(GL_DEPTH_TEST);
    // Overlapping strand points now add up, so neither their order nor their depth matters.
    glBlendFunc(GL_ONE, GL_ONE);
    s.Clear();
    s.Strands(1.0f);
    done(RenderTarget::StrandGlow);
    s.Bind(RenderTarget::BodyFrontFaces);
    glCullFace(GL_BACK);
    // The source colour weights itself, giving s * s + d * (1 - s) per channel. With s = 0.5 over
    // d = 0.4 that is 0.25 + 0.2 = 0.45; black leaves the target unchanged and full white replaces
    // it. These factors hold for all three body passes.
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    s.Clear();
    s.Bodies(s.bodyT0, false);
    done(RenderTarget::BodyFrontFaces);
    s.Bind(RenderTarget::BodyBackFaces);
    // Now only back faces are drawn. The setting carries over to the glow source pass, which
    // therefore shows back faces too.
    glCullFace(GL_FRONT);
    s.Clear();
    s.Bodies(s.bodyT0, false);
    done(RenderTarget::BodyBackFaces);
    s.Bind(RenderTarget::GlowSource);
    s.Clear();
    // The capture's glow value only selects the program; both choices draw just the flagged parts.
    s.Bodies(s.capture.glow ? s.bodyT1 : s.bodyT0, true);
    done(RenderTarget::GlowSource);
    s.Bind(RenderTarget::HorizontalBlurLeft);
    // The quad passes from here to LayersPlusGlow overwrite their target.
    glBlendFunc(GL_ONE, GL_ZERO);
    s.Clear();
    // The horizontal blur is done in two halves, one stepping to each side of the same source,
    // which Add then joins. The vertical blur below repeats this on the joined result, so it can't
    // be moved ahead of it.
    s.Glow(RenderTarget::GlowSource, -kGlowBlur.horizontalStep, 0.0f);
    done(RenderTarget::HorizontalBlurLeft);
    s.Bind(RenderTarget::HorizontalBlurRight);
    s.Clear();
    s.Glow(RenderTarget::GlowSource, kGlowBlur.horizontalStep, 0.0f);
    done(RenderTarget::HorizontalBlurRight);
    s.Bind(RenderTarget::HorizontalBlur);
    s.Clear();
    s.Add(RenderTarget::HorizontalBlurLeft, RenderTarget::HorizontalBlurRight);
    done(RenderTarget::HorizontalBlur);
    s.Bind(RenderTarget::MergedLayers);
    s.Clear();
    const RenderTarget layers[] = {RenderTarget::StrandMask, RenderTarget::StrandGlow, RenderTarget::BodyFrontFaces,
                                   RenderTarget::BodyBackFaces};
    // The order of layers must follow the order in which the blend effect declares its samplers,
    // as Link numbers the units that way.
    for (GLuint unit = 0; unit < 4; ++unit) s.Source(unit, layers[unit]);
    s.Quad(s.blend);
    done(RenderTarget::MergedLayers);
    s.Bind(RenderTarget::VerticalBlurAbove);
    s.Clear();
    s.Glow(RenderTarget::HorizontalBlur, 0.0f, -kGlowBlur.verticalStep);
    done(RenderTarget::VerticalBlurAbove);
    s.Bind(RenderTarget::VerticalBlurBelow);
    // No clear comes before this pass: blending overwrites and the depth test is off, so old
    // contents don't affect what the quad draws.
    s.Glow(RenderTarget::HorizontalBlur, 0.0f, kGlowBlur.verticalStep);
    done(RenderTarget::VerticalBlurBelow);
    s.Bind(RenderTarget::Glow);
    s.Clear();
    s.Add(RenderTarget::VerticalBlurAbove, RenderTarget::VerticalBlurBelow);
    done(RenderTarget::Glow);
    s.Bind(RenderTarget::LayersPlusGlow);
    s.Clear();
    s.Add(RenderTarget::MergedLayers, RenderTarget::Glow);
    done(RenderTarget::LayersPlusGlow);
    s.Bind(RenderTarget::Particles);
    // Overlapping snow particles add their colours together on a cleared target.
    glBlendFunc(GL_ONE, GL_ONE);
    s.Clear();
    s.Snow();
    done(RenderTarget::Particles);
    glBindFramebuffer(GL_FRAMEBUFFER, s.backFramebuffer);
    s.Clear();
    // The earlier quads were drawn with front faces culled; this one shows whichever way it winds.
    glDisable(GL_CULL_FACE);
    s.Source(0, RenderTarget::LayersPlusGlow);
    s.Source(1, RenderTarget::Particles);
    glUseProgram(s.composite.id);
    // The light value is scaled by a hundredth, so 20 becomes 0.2. The composite program must be
    // current before this call.
    glUniform1f(s.composite.at("flight"), static_cast<float>(s.capture.light) * 0.01f);
    s.Quad(s.composite);
    done(RenderTarget::BackBuffer);
    // Waits until the GPU has finished, so the frame is complete when Draw returns.
    glFinish();
}

}  // namespace driftglow::bench
