// Draw-call overhead: a batch of state changes and point-list draws issued through the device,
// against the same work done with raw GL calls on a context of its own. The target is 4x4
// pixels so that the CPU side dominates; both sides finish the GPU work once per batch.
// Prints the overhead ratio (device time / raw time) after the runs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/program_binding.h"
#include "bench/mean_reporter.h"
#include "platform/display/egl_context.h"

namespace {

using driftglow::d3d9::Program;

// An even count, so a batch ends on odd draw 199 and the next starts on even draw 0: the
// alternation of states carries on across batches.
constexpr int kDrawsPerBatch = 200;
constexpr UINT kPoints = 16;
constexpr UINT kTarget = 4;

// Positions are passed on as clip coordinates with w = 1, so no matrix is set on either side. Both
// sides build their program from these same two sources, which keeps shader cost out of the
// comparison.
const char* const kVertexSource =
    "#version 330 core\nin vec3 POSITION0; uniform float size;\n"
    "void main() { gl_Position = vec4(POSITION0, 1.0); gl_PointSize = size; }\n";
const char* const kFragmentSource =
    "#version 330 core\nuniform sampler2D sprite; out vec4 colour;\n"
    "void main() { colour = texture(sprite, gl_PointCoord); }\n";

// Three packed floats, 12 bytes: the layout that D3DFVF_XYZ describes and that the raw side's
// attribute pointer reads, so the fields can't change without changing both.
struct Point {
    float x, y, z;
};

// A horizontal row of points inside the clip volume: i = 0 gives x = -0.9 and i = 15 gives 0.6.
// Depth 0.5 lies within the 0 to 1 range both sides use.
Point PointAt(UINT i) { return Point{-0.9f + 0.1f * static_cast<float>(i), 0.0f, 0.5f}; }

// Owns the device side's objects. The pointers start as null and the destructor tests each one, so
// it also cleans up after a Create that stopped part way.
struct DeviceScene {
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* buffers[2] = {};
    IDirect3DTexture9* textures[2] = {};
    std::shared_ptr<Program> program;

    bool Create() {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (direct3d == nullptr) return false;
        D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(kTarget, kTarget);
        parameters.EnableAutoDepthStencil = FALSE;  // the raw GL side draws without one
        if (FAILED(CreateOffscreenDevice(direct3d, parameters, &device))) return false;
        // Both buffers get the same points: switching between them costs a binding change but
        // leaves the geometry as it was.
        for (IDirect3DVertexBuffer9*& buffer : buffers) {
            device->CreateVertexBuffer(kPoints * sizeof(Point), D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED,
                                       &buffer, nullptr);
            void* data = nullptr;
            // Offset 0 and size 0 lock the whole buffer.
            buffer->Lock(0, 0, &data, 0);
            for (UINT i = 0; i < kPoints; ++i) static_cast<Point*>(data)[i] = PointAt(i);
            buffer->Unlock();
        }
        for (IDirect3DTexture9*& texture : textures) {
            device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        }
        std::string log;
        program = Program::Create(device, kVertexSource, kFragmentSource, log);
        if (!program) return false;
        // The point size and sampler unit match the raw side's uniforms. They are set once here,
        // so the timed loop holds no uniform calls.
        const float size = 2.0f;
        program->SetFloat(program->UniformLocation("size"), &size);
        program->SetSampler(program->UniformLocation("sprite"), 0);
        driftglow::d3d9::SetProgram(device, program);
        device->SetFVF(D3DFVF_XYZ);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        return true;
    }

    ~DeviceScene() {
        program.reset();
        for (auto* texture : textures) {
            if (texture) texture->Release();
        }
        for (auto* buffer : buffers) {
            if (buffer) buffer->Release();
        }
        // The last draw leaves a texture and a buffer bound, so the bindings are cleared while the
        // device still exists. The Direct3D object goes last, as it made the device.
        if (device) {
            driftglow::d3d9::SetProgram(device, nullptr);
            device->SetTexture(0, nullptr);
            device->SetStreamSource(0, nullptr, 0, 0);
            device->Release();
        }
        if (direct3d) direct3d->Release();
    }
};

void ThroughDevice(benchmark::State& state) {
    DeviceScene scene;
    if (!scene.Create()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    IDirect3DDevice9* device = scene.device;
    for (auto _ : state) {
        device->BeginScene();
        for (int i = 0; i < kDrawsPerBatch; ++i) {
            // Each draw flips both blend factors, the cull mode, the texture and the vertex
            // buffer. After the first draw no call repeats the value already set, so none can be
            // skipped as redundant.
            const int odd = i & 1;
            device->SetRenderState(D3DRS_SRCBLEND, odd ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
            device->SetRenderState(D3DRS_DESTBLEND, odd ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
            device->SetRenderState(D3DRS_CULLMODE, odd ? D3DCULL_CW : D3DCULL_CCW);
            device->SetTexture(0, scene.textures[odd]);
            device->SetStreamSource(0, scene.buffers[odd], 0, sizeof(Point));
            device->DrawPrimitive(D3DPT_POINTLIST, 0, kPoints);
        }
        device->EndScene();
        // Inside the timed loop, so each iteration includes the GPU's work and no batch queues up
        // behind the next.
        glFinish();
    }
    // Counts draws rather than batches, so the reported item rate is draws per second.
    state.SetItemsProcessed(state.iterations() * kDrawsPerBatch);
}

// The same batch as raw GL: the calls a hand-written GL renderer makes for these changes.
void RawGl(benchmark::State& state) {
    std::string error;
    auto context = driftglow::display::EglContext::Create(error);
    if (!context || !context->MakeCurrent()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Direct3D's conventions, with the origin at the upper left and depth from 0 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Without this GL ignores the gl_PointSize the vertex shader writes.
    glEnable(GL_PROGRAM_POINT_SIZE);
    GLuint target = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTarget, kTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kTarget, kTarget);
    // Holds the attribute enable and pointer set further down.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    Point points[kPoints];
    for (UINT i = 0; i < kPoints; ++i) points[i] = PointAt(i);
    for (GLuint buffer : buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STATIC_DRAW);
    }
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects a full mipmap chain. Limiting the texture to level
        // 0 makes it complete with the single image uploaded here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    auto compile = [](GLenum stage, const char* source) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentSource));
    // Takes effect only at link time, so it must come before glLinkProgram. Location 0 is the one
    // enabled and pointed at the buffers below.
    glBindAttribLocation(program, 0, "POSITION0");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "size"), 2.0f);
    glUniform1i(glGetUniformLocation(program, "sprite"), 0);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnableVertexAttribArray(0);
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerBatch; ++i) {
            const int odd = i & 1;
            glBlendFunc(odd ? GL_SRC_ALPHA : GL_ONE, odd ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
            // Culling applies to polygons, not points, so this changes no pixel and adds just the
            // cost of the state change.
            glCullFace(odd ? GL_FRONT : GL_BACK);
            glBindTexture(GL_TEXTURE_2D, textures[odd]);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[odd]);
            // The pointer call records the buffer bound at that moment, so it must follow every
            // glBindBuffer; binding alone would leave the draw reading the previous buffer. The
            // null is byte offset 0 in that buffer.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Point), nullptr);
            glDrawArrays(GL_POINTS, 0, kPoints);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerBatch);
    // Runs while the context is still current: it is a local of this function and is destroyed
    // only on return.
    glDeleteProgram(program);
    glDeleteTextures(2, textures);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
}

// The function names double as the benchmark names that main looks up in the reporter, so renaming
// one means changing the string there too.
BENCHMARK(ThroughDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawGl)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MeanReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double device = reporter.Mean("ThroughDevice"), raw = reporter.Mean("RawGl");
    // Printed only when both means are above zero, which also rules out a division by zero. Means
    // of 300 and 200 would print 1.50, the device path taking half as long again.
    if (device > 0 && raw > 0) std::printf("overhead ratio (device / raw GL): %.2f\n", device / raw);
    benchmark::Shutdown();
    return 0;
}
