// The frame benchmark. DrawScene of the whole saver scene (8 jellyfish, 10000 particles) on the
// off-screen device at 800x600 and 1280x720, waited for with glFinish, beside the same GL passes
// issued raw on a context of its own; then AdvanceScene for the same scene. After the runs it
// prints the layer / raw ratio per size and a per-step breakdown (each step waited for).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/mean_reporter.h"
#include "frame_capture.h"
#include "raw_frame.h"

namespace {

using driftglow::bench::CaptureFrame;
using driftglow::bench::RawFrame;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;
using Clock = std::chrono::steady_clock;

// Simulated seconds before measuring: the strands have settled under their bodies by then.
constexpr float kWarmUp = 0.25f;

SceneOptions Scene(benchmark::State& state) {
    SceneOptions options;
    options.width = static_cast<UINT>(state.range(0));
    options.height = static_cast<UINT>(state.range(1));
    return options;
}

void DrawScene(benchmark::State& state) {
    SceneRunner runner(Scene(state));
    if (!runner.Ready()) {
        state.SkipWithError("no off-screen device");
        return;
    }
    runner.RunUntil(kWarmUp);
    for (auto _ : state) {
        runner.App().DrawScene();
        glFinish();
    }
}

void RawPasses(benchmark::State& state) {
    std::unique_ptr<RawFrame> raw;
    driftglow::bench::FrameCapture capture;
    {
        SceneRunner runner(Scene(state));
        if (!runner.Ready()) {
            state.SkipWithError("no off-screen device");
            return;
        }
        runner.RunUntil(kWarmUp);
        capture = CaptureFrame(runner);
    }
    raw = std::make_unique<RawFrame>(capture);
    if (!raw->Ready()) {
        state.SkipWithError("raw GL set-up failed");
        return;
    }
    for (auto _ : state) {
        raw->Draw();
        glFinish();
    }
}

void AdvanceScene(benchmark::State& state) {
    SceneOptions options;
    options.width = 64;
    options.height = 48;
    SceneRunner runner(options);
    if (!runner.Ready()) {
        state.SkipWithError("no off-screen device");
        return;
    }
    JellyfishApp& app = runner.App();
    app.elapsedTime = 1.0f / 60.0f;
    for (auto _ : state) {
        app.appTime += app.elapsedTime;
        app.AdvanceScene();
    }
}

BENCHMARK(DrawScene)->Args({800, 600})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(RawPasses)->Args({800, 600})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(AdvanceScene)->Unit(benchmark::kMicrosecond);

// The step groups of the breakdown, by the frame's step numbers.
struct Group {
    const char* name;
    int first, last;
};
constexpr Group kGroups[] = {{"strands", 2, 3},    {"bodies", 4, 5},        {"glow source", 6, 6},
                             {"blurs", 7, 9},      {"merge", 10, 10},       {"blurs", 11, 13},
                             {"merge", 14, 14},    {"snow", 15, 15},        {"composite", 16, 16}};

struct StepTimes {
    Clock::time_point last;
    std::map<std::string, double> milliseconds;
};

void TimeStep(int step, void* context) {
    glFinish();
    auto* times = static_cast<StepTimes*>(context);
    const Clock::time_point now = Clock::now();
    for (const Group& group : kGroups) {
        if (step >= group.first && step <= group.last) {
            times->milliseconds[group.name] += std::chrono::duration<double, std::milli>(now - times->last).count();
        }
    }
    times->last = now;
}

void PrintBreakdown(UINT width, UINT height) {
    constexpr int kFrames = 5;
    SceneOptions options;
    options.width = width;
    options.height = height;
    StepTimes layer, raw;
    driftglow::bench::FrameCapture capture;
    {
        SceneRunner runner(options);
        if (!runner.Ready()) return;
        runner.RunUntil(kWarmUp);
        for (int frame = 0; frame < kFrames; ++frame) {
            glFinish();
            layer.last = Clock::now();
            drawScene(runner.Device(), runner.App().resources, runner.App().scene,
                      FrameSettings{static_cast<float>(runner.App().appTime), runner.App().glow, runner.App().backgroundLight}, TimeStep,
                      &layer);
        }
        capture = CaptureFrame(runner);
    }
    RawFrame rawFrame(capture);
    if (!rawFrame.Ready()) return;
    for (int frame = 0; frame < kFrames; ++frame) {
        glFinish();
        raw.last = Clock::now();
        rawFrame.Draw(TimeStep, &raw);
    }
    std::printf("\nper-step breakdown at %ux%u (ms per frame, each step waited for):\n", width, height);
    std::printf("  %-12s %8s %8s %7s\n", "step", "layer", "raw", "ratio");
    for (const char* name : {"strands", "bodies", "glow source", "blurs", "merge", "snow", "composite"}) {
        const double l = layer.milliseconds[name] / kFrames, r = raw.milliseconds[name] / kFrames;
        std::printf("  %-12s %8.2f %8.2f %7.2f\n", name, l, r, r > 0 ? l / r : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("DRIFTGLOW_DISPLAY", "headless", 1);
    benchmark::Initialize(&argc, argv);
    MeanReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"800/600", "1280/720"}) {
        const double layer = reporter.Mean(std::string("DrawScene/") + size);
        const double raw = reporter.Mean(std::string("RawPasses/") + size);
        if (layer > 0 && raw > 0) std::printf("layer / raw at %s: %.3f\n", size, layer / raw);
    }
    PrintBreakdown(800, 600);
    PrintBreakdown(1280, 720);
    benchmark::Shutdown();
    return 0;
}
