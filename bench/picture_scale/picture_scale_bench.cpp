// A 640x480 frame in main memory scaled to where /s shows it on common screens: by the CPU into
// the display's buffer (PictureScaler), and by the renderer as the present did before, an upload
// to a texture, a GL_LINEAR glBlitFramebuffer and a glReadPixels of the scaled picture, waited for.
// On llvmpipe (a surfaceless EGL context of the layer's display); run with
// DRIFTGLOW_DISPLAY=headless when there is no X server.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/egl_context.h"
#include "present/picture_scale.h"

namespace {

constexpr unsigned kSourceWidth = 640, kSourceHeight = 480;

std::vector<std::uint32_t> Frame() {
    std::vector<std::uint32_t> pixels(std::size_t{kSourceWidth} * kSourceHeight);
    std::uint32_t state = 0x2545F491u;
    for (std::uint32_t& pixel : pixels) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        pixel = state;
    }
    return pixels;
}

void CpuScale(benchmark::State& state) {
    const auto width = static_cast<unsigned>(state.range(0)), height = static_cast<unsigned>(state.range(1));
    const std::vector<std::uint32_t> source = Frame();
    std::vector<std::uint32_t> out(std::size_t{width} * height);
    driftglow::d3d9::PictureScaler scaler;
    for (auto _ : state) {
        scaler.Scale(source.data(), kSourceWidth, kSourceHeight, out.data(), width, height);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void GlBlitAndRead(benchmark::State& state) {
    const auto width = static_cast<GLsizei>(state.range(0)), height = static_cast<GLsizei>(state.range(1));
    std::string error;
    const std::unique_ptr<driftglow::display::EglContext> context = driftglow::display::EglContext::Create(error);
    if (!context || !context->MakeCurrent()) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    const std::vector<std::uint32_t> source = Frame();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GLuint texture = 0, storage = 0, framebuffers[2] = {};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSourceWidth, kSourceHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &storage);
    glBindRenderbuffer(GL_RENDERBUFFER, storage);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(2, framebuffers);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage);
    for (auto _ : state) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSourceWidth, kSourceHeight, GL_BGRA, GL_UNSIGNED_BYTE, source.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glBlitFramebuffer(0, 0, kSourceWidth, kSourceHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(1, &storage);
    glDeleteTextures(1, &texture);
}

// 1920x1080 and 1280x1024 screens keep the aspect; 1920x1080 stretched for a windowed frame.
void Placements(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"w", "h"})->Args({1440, 1080})->Args({1280, 960})->Args({1920, 1080});
    benchmark->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(CpuScale)->Apply(Placements);
// The driver's own threads do part of the work: the process's CPU time, not the thread's.
BENCHMARK(GlBlitAndRead)->Apply(Placements)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
