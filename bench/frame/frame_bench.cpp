// The frame benchmark. DrawScene of the whole saver scene (8 jellyfish, 10000 particles) on the
// off-screen device at 800x600, 1280x720 and 1920x1080, on the fast path and the literal one,
// each frame waited for with glFinish; the fast frame's CPU steps on one thread; the same GL
// passes issued raw on a context of their own; then AdvanceScene for the same scene. After the
// runs it prints the layer / raw ratio per size, from layer and raw frames interleaved in one loop
// (their median ratio, so the machine's noise cancels), and per-step breakdowns of both paths
// (each step waited for); `--summary=fast` prints only the fast path's breakdowns,
// `--summary=none` nothing after the runs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frame_capture.h"
#include "platform/win32/layer_extensions.h"
#include "raw_frame.h"
#include "resources/program_resources.h"

using driftglow::app::JellyfishApp;
using driftglow::render::drawScene;
using driftglow::render::FastFrame;
using driftglow::render::FramePath;
using driftglow::render::FrameSettings;
using driftglow::render::RenderTarget;

namespace {

using driftglow::bench::CaptureFrame;
using driftglow::bench::RawFrame;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;
using Clock = std::chrono::steady_clock;

// Simulated seconds before measuring: the strands have settled under their bodies by then.
constexpr float kWarmUp = 0.5f;

SceneOptions Scene(UINT width, UINT height, bool fast) {
    SceneOptions options;
    options.width = width;
    options.height = height;
    options.fastFrame = fast;
    return options;
}

// Arguments: width, height, 1 for the fast path or 0 for the literal one.
void DrawScene(benchmark::State& state) {
    SceneRunner runner(
        Scene(static_cast<UINT>(state.range(0)), static_cast<UINT>(state.range(1)), state.range(2) != 0));
    if (!runner.Ready()) {
        state.SkipWithError("no off-screen device");
        return;
    }
    runner.AdvanceUntil(kWarmUp);
    // One frame first, untimed: a path's first frame sets up its targets.
    runner.App().DrawScene();
    glFinish();
    for (auto _ : state) {
        runner.App().DrawScene();
        glFinish();
    }
}

void RawPasses(benchmark::State& state) {
    std::unique_ptr<RawFrame> raw;
    driftglow::bench::FrameCapture capture;  // the raw frame reads it as long as it lives
    {
        SceneRunner runner(Scene(static_cast<UINT>(state.range(0)), static_cast<UINT>(state.range(1)), false));
        if (!runner.Ready()) {
            state.SkipWithError("no off-screen device");
            return;
        }
        runner.AdvanceUntil(kWarmUp);
        capture = CaptureFrame(runner);
        raw = std::make_unique<RawFrame>(capture);
    }
    if (!raw->Ready()) {
        state.SkipWithError("raw GL set-up failed");
        return;
    }
    for (auto _ : state) raw->Draw();
}

// The fast frame's CPU steps on one thread (argument 0 the sprites, 1 the post-process with its
// read-backs and upload): their CPU time is the work they cost, which a busy machine disturbs far less than the
// wall-clock time of both cores.
void FastSteps(benchmark::State& state) {
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    SceneRunner runner(Scene(static_cast<UINT>(state.range(0)), static_cast<UINT>(state.range(1)), true));
    if (!runner.Ready()) {
        state.SkipWithError("no off-screen device");
        return;
    }
    runner.AdvanceUntil(kWarmUp);
    JellyfishApp& app = runner.App();
    app.DrawScene();
    glFinish();
    FastFrame& fast = *app.resources.fastFrame;
    IDirect3DSurface9* backBuffer = nullptr;
    runner.Device()->GetRenderTarget(0, &backBuffer);
    for (auto _ : state) {
        if (state.range(2) == 0) {
            fast.drawSprites(app.scene);
        } else {
            const auto target = [&](RenderTarget t) { return app.resources.renderTarget(t); };
            fast.blurGlowSource(runner.Device(), target(RenderTarget::BodyBackFaces), [] {});
            fast.readBodies(runner.Device(), target(RenderTarget::BodyFrontFaces), target(RenderTarget::BodyBackFaces));
            fast.compose(runner.Device(), 0.2f, backBuffer);
            glFinish();
        }
    }
    backBuffer->Release();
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
    app.clocks.elapsedTime = 1.0f / 60.0f;
    for (auto _ : state) {
        app.clocks.appTime += app.clocks.elapsedTime;
        app.AdvanceScene();
    }
}

BENCHMARK(DrawScene)
    ->ArgNames({"w", "h", "fast"})
    ->ArgsProduct({{800}, {600}, {1, 0}})
    ->ArgsProduct({{1280}, {720}, {1, 0}})
    ->ArgsProduct({{1920}, {1080}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FastSteps)
    ->ArgNames({"w", "h", "compose"})
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{800}, {600}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RawPasses)->ArgNames({"w", "h"})->Args({800, 600})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(AdvanceScene)->Unit(benchmark::kMicrosecond);

// The literal layer frame and the raw one, A B A B ..., each waited for: the median of the
// per-pair ratios.
void PrintInterleavedRatio(UINT width, UINT height) {
    constexpr int kPairs = 11;
    SceneRunner runner(Scene(width, height, false));
    if (!runner.Ready()) return;
    runner.AdvanceUntil(kWarmUp);
    const driftglow::bench::FrameCapture capture = CaptureFrame(runner);
    RawFrame raw(capture);
    if (!raw.Ready()) return;
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        glFinish();
        const Clock::time_point start = Clock::now();
        runner.App().DrawScene();
        glFinish();
        const Clock::time_point layerDone = Clock::now();
        raw.Draw();
        const Clock::time_point rawDone = Clock::now();
        ratios.push_back(std::chrono::duration<double>(layerDone - start).count() /
                         std::chrono::duration<double>(rawDone - layerDone).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + kPairs / 2, ratios.end());
    std::printf("layer / raw at %ux%u, interleaved, median of %d: %.3f\n", width, height, kPairs, ratios[kPairs / 2]);
}

// The step groups of a breakdown, each from its first step to its last, a step named by what it
// draws into.
struct Group {
    const char* name;
    RenderTarget first, last;
};
using enum RenderTarget;
constexpr Group kLiteralGroups[] = {
    {"strands", StrandMask, StrandGlow},       {"bodies", BodyFrontFaces, BodyBackFaces},
    {"glow source", GlowSource, GlowSource},   {"blurs", HorizontalBlurLeft, HorizontalBlur},
    {"merge", MergedLayers, MergedLayers},     {"blurs", VerticalBlurAbove, Glow},
    {"merge", LayersPlusGlow, LayersPlusGlow}, {"snow", Particles, Particles},
    {"composite", BackBuffer, BackBuffer}};
constexpr Group kFastGroups[] = {
    {"sprites", StrandMask, StrandMask},     {"bodies", BodyFrontFaces, BodyBackFaces},
    {"glow source", GlowSource, GlowSource}, {"read-back", HorizontalBlurLeft, HorizontalBlurRight},
    {"blur sweep", HorizontalBlur, Glow},    {"compose", LayersPlusGlow, BackBuffer}};

struct StepTimes {
    const Group* groups;
    std::size_t groupCount;
    Clock::time_point last{};
    std::clock_t lastCpu = 0;
    std::map<std::string, double> milliseconds{};
    // The process's CPU time in every thread (ours, the thread pool's and the GL driver's): on a
    // shared machine it varies less than the wall-clock time.
    std::map<std::string, double> cpuMilliseconds{};
};

void StartTiming(StepTimes& times) {
    times.last = Clock::now();
    times.lastCpu = std::clock();
}

void TimeStep(RenderTarget step, void* context) {
    glFinish();
    auto* times = static_cast<StepTimes*>(context);
    const Clock::time_point now = Clock::now();
    const std::clock_t cpu = std::clock();
    for (std::size_t g = 0; g < times->groupCount; ++g) {
        const Group& group = times->groups[g];
        if (step >= group.first && step <= group.last) {
            times->milliseconds[group.name] += std::chrono::duration<double, std::milli>(now - times->last).count();
            times->cpuMilliseconds[group.name] += 1000.0 * static_cast<double>(cpu - times->lastCpu) / CLOCKS_PER_SEC;
        }
    }
    times->last = now;
    times->lastCpu = cpu;
}

void PrintBreakdown(UINT width, UINT height, bool literal) {
    constexpr int kFrames = 5;
    StepTimes fast{kFastGroups, std::size(kFastGroups)};
    StepTimes layer{kLiteralGroups, std::size(kLiteralGroups)};
    StepTimes raw{kLiteralGroups, std::size(kLiteralGroups)};
    const auto drawFrames = [&](SceneRunner& runner, StepTimes& times, FramePath path) {
        JellyfishApp& app = runner.App();
        // One frame first, untimed: a path's first frame sets up its targets.
        drawScene(runner.Device(), app.resources, app.scene,
                  FrameSettings{static_cast<float>(app.clocks.appTime), app.glow, app.backgroundLight, path});
        for (int frame = 0; frame < kFrames; ++frame) {
            glFinish();
            StartTiming(times);
            drawScene(runner.Device(), app.resources, app.scene,
                      FrameSettings{static_cast<float>(app.clocks.appTime), app.glow, app.backgroundLight, path},
                      TimeStep, &times);
        }
    };
    SceneRunner runner(Scene(width, height, false));
    if (!runner.Ready()) return;
    runner.AdvanceUntil(kWarmUp);
    drawFrames(runner, fast, FramePath::Fast);
    std::printf("\nfast frame at %ux%u (ms per frame, each step waited for; CPU time of all threads):\n", width,
                height);
    std::printf("  %-12s %8s %8s\n", "step", "wall", "cpu");
    double total = 0, totalCpu = 0;
    for (const Group& group : kFastGroups) {
        const double wall = fast.milliseconds[group.name] / kFrames, cpu = fast.cpuMilliseconds[group.name] / kFrames;
        std::printf("  %-12s %8.2f %8.2f\n", group.name, wall, cpu);
        total += wall;
        totalCpu += cpu;
    }
    std::printf("  %-12s %8.2f %8.2f\n", "total", total, totalCpu);
    if (!literal) return;
    drawFrames(runner, layer, FramePath::Literal);
    const driftglow::bench::FrameCapture capture = CaptureFrame(runner);
    RawFrame rawFrame(capture);
    if (!rawFrame.Ready()) return;
    for (int frame = 0; frame < kFrames; ++frame) {
        StartTiming(raw);
        rawFrame.Draw(TimeStep, &raw);
    }
    std::printf("literal frame at %ux%u (ms per frame, each step waited for):\n", width, height);
    std::printf("  %-12s %8s %8s %7s\n", "step", "layer", "raw", "ratio");
    for (const char* name : {"strands", "bodies", "glow source", "blurs", "merge", "snow", "composite"}) {
        const double l = layer.milliseconds[name] / kFrames, r = raw.milliseconds[name] / kFrames;
        std::printf("  %-12s %8.2f %8.2f %7.2f\n", name, l, r, r > 0 ? l / r : 0.0);
    }
}

// What is printed after the runs: `--summary=all` (the default) the ratios and both paths'
// breakdowns, `--summary=fast` the fast frame's breakdowns alone, `--summary=none` nothing.
enum class Summary { All, Fast, None };

bool ReadSummary(int argc, char** argv, Summary& summary) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--summary=all")
            summary = Summary::All;
        else if (argument == "--summary=fast")
            summary = Summary::Fast;
        else if (argument == "--summary=none")
            summary = Summary::None;
        else {
            std::fprintf(stderr, "unknown option %s (--summary=all|fast|none, or a benchmark option)\n", argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("DRIFTGLOW_DISPLAY", "headless", 1);
    driftglow::win32::RegisterProgramResources(driftglow::win32::executableResources);
    benchmark::Initialize(&argc, argv);
    Summary summary = Summary::All;
    if (!ReadSummary(argc, argv, summary)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    if (summary == Summary::All) {
        for (const auto& [width, height] : {std::pair<UINT, UINT>{800, 600}, {1280, 720}}) {
            PrintInterleavedRatio(width, height);
        }
    }
    if (summary != Summary::None) {
        for (const auto& [width, height] : {std::pair<UINT, UINT>{800, 600}, {1280, 720}, {1920, 1080}}) {
            PrintBreakdown(width, height, summary == Summary::All);
        }
    }
    benchmark::Shutdown();
    return 0;
}
