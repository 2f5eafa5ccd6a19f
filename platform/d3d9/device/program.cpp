// GLSL programs that effects bind to a device.
#include <algorithm>
#include <string>

#include "device/device.h"
#include "platform/d3d9/program_binding.h"

namespace driftglow::d3d9 {
namespace {

// Input names bound to their locations before linking (see program_binding.h).
struct NamedInput {
    // Prefix of the GLSL input name; the index is appended, so "TEXCOORD" with a count of 8 covers
    // TEXCOORD0 to TEXCOORD7.
    const char* name;
    BYTE usage;
    BYTE count;
};
constexpr NamedInput kNamedInputs[] = {
    {"POSITION", D3DDECLUSAGE_POSITION, 3}, {"NORMAL", D3DDECLUSAGE_NORMAL, 3}, {"TEXCOORD", D3DDECLUSAGE_TEXCOORD, 8},
    {"COLOR", D3DDECLUSAGE_COLOR, 2},       {"PSIZE", D3DDECLUSAGE_PSIZE, 1},
};

// GL's reported length includes the terminator and may be 0, so the buffer holds at least one
// character. Returning c_str() builds a string that stops at the first terminator, leaving no
// trailing null in the log.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

// Returns 0 on failure with the reason in log; on success log is left as it was. The length is
// passed explicitly because a string_view need not be null-terminated.
GLuint Compile(GLenum stage, std::string_view source, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    log = (stage == GL_VERTEX_SHADER ? "vertex program: " : "fragment program: ") + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::shared_ptr<Program> Program::Create(IDirect3DDevice9* device, std::string_view vertexSource,
                                         std::string_view fragmentSource, std::string& log) {
    Device* owner = AsDevice(device);
    if (owner == nullptr) {
        log = "not a device of this layer";
        return nullptr;
    }
    const std::shared_ptr<GlContext>& context = owner->Context();
    context->MakeCurrent();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0) return nullptr;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0) {
        // Nothing else owns the vertex shader yet, so this exit has to free it.
        glDeleteShader(vertex);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bound before linking, since glBindAttribLocation takes effect only at the next link. GL
    // accepts names that the shader doesn't use.
    for (const NamedInput& input : kNamedInputs) {
        for (BYTE index = 0; index < input.count; ++index) {
            const std::string name = input.name + std::to_string(index);
            glBindAttribLocation(program, static_cast<GLuint>(AttributeLocation(input.usage, index)), name.c_str());
        }
    }
    glLinkProgram(program);
    // The linked program no longer needs its shaders. Detaching lets the deletes free them at
    // once, and doing so before the status check leaves the failure path only the program to
    // delete.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        log = "link: " + std::string(text.c_str());
        glDeleteProgram(program);
        return nullptr;
    }
    return std::shared_ptr<Program>(new Program(context, program));
}

// Shares ownership of the context, so the destructor still has one to make current even if the
// device has let go of it.
Program::Program(std::shared_ptr<GlContext> context, unsigned name) : context_(std::move(context)), name_(name) {}

Program::~Program() {
    context_->MakeCurrent();
    // Told before the delete, because GL may give the same number to a later program.
    context_->ForgetProgram(name_);
    glDeleteProgram(name_);
}

int Program::UniformLocation(const char* name) const {
    // -1 is also GL's answer for an unknown name, and the setters ignore negative locations, so a
    // missing uniform makes them do nothing.
    if (name == nullptr) return -1;
    context_->MakeCurrent();
    return glGetUniformLocation(name_, name);
}

// The setters call this first, because glUniform calls write to the program in use. The program
// stays selected in the context afterwards.
void Program::Use() {
    context_->MakeCurrent();
    context_->UseProgram(name_);
}

void Program::SetFloat(int location, const float* values, UINT count) {
    if (location < 0 || values == nullptr) return;
    Use();
    glUniform1fv(location, static_cast<GLsizei>(count), values);
}

void Program::SetVector2(int location, const float* values, UINT count) {
    // count is in vectors, not floats: 3 reads 6 values here, 9 in SetVector3 and 12 in
    // SetVector4.
    if (location < 0 || values == nullptr) return;
    Use();
    glUniform2fv(location, static_cast<GLsizei>(count), values);
}

void Program::SetVector3(int location, const float* values, UINT count) {
    if (location < 0 || values == nullptr) return;
    Use();
    glUniform3fv(location, static_cast<GLsizei>(count), values);
}

void Program::SetVector4(int location, const float* values, UINT count) {
    if (location < 0 || values == nullptr) return;
    Use();
    glUniform4fv(location, static_cast<GLsizei>(count), values);
}

// Transposed on upload: GLSL's `v * M` then reads the row-major rows as D3DX wrote them.
void Program::SetMatrix(int location, const float* rowMajorValues, UINT count) {
    if (location < 0 || rowMajorValues == nullptr) return;
    Use();
    glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_TRUE, rowMajorValues);
}

void Program::SetInt(int location, const int* values, UINT count) {
    if (location < 0 || values == nullptr) return;
    Use();
    glUniform1iv(location, static_cast<GLsizei>(count), values);
}

void Program::SetSampler(int location, UINT stage) {
    // The uniform's value is the texture unit, the same stage number FlushSamplers binds textures
    // to.
    if (location < 0 || stage >= kSamplerStageCount) return;
    Use();
    glUniform1i(location, static_cast<GLint>(stage));
}

HRESULT SetProgram(IDirect3DDevice9* device, std::shared_ptr<Program> program) {
    Device* owner = AsDevice(device);
    if (owner == nullptr) return D3DERR_INVALIDCALL;
    // A program name means something only in the context that made it. A null program passes this
    // test and goes on to SelectProgram.
    if (program && program->context_ != owner->Context()) return D3DERR_INVALIDCALL;
    return owner->SelectProgram(std::move(program));
}

std::shared_ptr<Program> GetProgram(IDirect3DDevice9* device) {
    Device* owner = AsDevice(device);
    return owner ? owner->SelectedProgram() : nullptr;
}

}  // namespace driftglow::d3d9
