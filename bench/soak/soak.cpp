// bench_soak: the saver's scene on the headless off-screen device at 320x240 for many frames,
// as a long run lives it: the device reset every 100 frames, the jellyfish and particle counts
// changed and the glow toggled every 1000. It prints what could leak (resident memory, open
// descriptors, live objects and handles of the layer, live GL objects) at the start, after the
// warm-up, every 10000 frames and at the end, then the growth from the warm-up to the end:
//   rss growth: X %   (target <= 2 %)      fd growth: N   (target 0)
// and exits 1 when a reset fails, 3 when a target is missed.
//
//   bench_soak [--frames N] [--no-growth-check]   (default 100000 frames)
//
// --no-growth-check is for runs under AddressSanitizer, whose quarantine of freed memory makes
// the resident size grow anyway: the run then only has to end without errors or leaks.
#include "bench/soak/process_usage.h"
#include "platform/win32/layer_extensions.h"
#include "resources/program_resources.h"
#include "tools/snapshot/scene_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

using driftglow::app::JellyfishApp;

namespace {

constexpr unsigned kResetEvery = 100;
constexpr unsigned kChangeEvery = 1000;
constexpr unsigned kReportEvery = 10000;
constexpr double kRssGrowthTarget = 2.0;  // percent

// Counts the run cycles through; every value comes back, so the warm-up has seen them all.
constexpr unsigned kJellyfishCounts[] = {8, 1, 5, 0, 3};
constexpr unsigned kParticleCounts[] = {10000, 0, 2000, 500, 7000};

void Print(const char* when, unsigned frame, const ProcessUsage& usage) {
    std::printf("%-8s frame %7u: rss %ld kB, fds %ld, layer objects %ld, layer handles %zu, GL objects %ld\n", when,
                frame, usage.residentKilobytes, usage.openDescriptors, usage.layerObjects, usage.layerHandles,
                usage.glObjects);
    std::fflush(stdout);
}

bool ParseArguments(int argc, char** argv, unsigned& frames, bool& checkGrowth) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-growth-check") == 0) {
            checkGrowth = false;
            continue;
        }
        if (std::strcmp(argv[i], "--frames") != 0 || i + 1 >= argc) return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[++i], &end, 10);
        if (*end != '\0' || value == 0 || value > 100'000'000ul) return false;
        frames = static_cast<unsigned>(value);
    }
    return true;
}

struct Settings {
    unsigned jellyfish, particles, glow;
};

void Apply(JellyfishApp& app, const Settings& settings) {
    app.SetJellyfishCount(app.jellyfishCount, settings.jellyfish);
    app.jellyfishCount = settings.jellyfish;
    app.scene.snowRenderer->setParticleCount(app.currentDevice, settings.particles);
    app.particleCount = settings.particles;
    app.glow = settings.glow;
}

// The settings of the nth change: the next counts of the cycle, and glow the other way.
Settings NthChange(unsigned change) {
    return {kJellyfishCounts[change % std::size(kJellyfishCounts)],
            kParticleCounts[change % std::size(kParticleCounts)], change % 2};
}

}  // namespace

int main(int argc, char** argv) {
    driftglow::win32::RegisterProgramResources(driftglow::win32::executableResources);
    unsigned frames = 100'000;
    bool checkGrowth = true;
    if (!ParseArguments(argc, argv, frames, checkGrowth)) {
        std::fprintf(stderr, "usage: %s [--frames N] [--no-growth-check]\n", argv[0]);
        return 2;
    }
    driftglow::snapshot::SceneOptions options;
    options.width = 320;
    options.height = 240;
    options.jellyfish = 4;
    options.particles = 2000;
    driftglow::snapshot::SceneRunner runner(options);
    if (!runner.Ready()) {
        std::fprintf(stderr, "%s: no headless Direct3D device for the scene\n", argv[0]);
        return 1;
    }
    JellyfishApp& app = runner.App();
    // The warm-up covers one whole cycle of the counts (and so both glow settings), or a tenth
    // of a short run.
    const unsigned warmUp = std::min<unsigned>(kChangeEvery * std::size(kJellyfishCounts), frames / 10);
    Print("start", 0, ReadProcessUsage());
    ProcessUsage warm;
    Settings warmSettings{};
    for (unsigned frame = 1; frame <= frames; ++frame) {
        runner.Frame(1.0f / 60.0f);
        if (frame % kResetEvery == 0 && !runner.ResetDevice()) {
            std::fprintf(stderr, "%s: device reset failed at frame %u\n", argv[0], frame);
            return 1;
        }
        if (frame % kChangeEvery == 0) Apply(app, NthChange(frame / kChangeEvery));
        if (frame % kReportEvery == 0 && frame != frames) Print("at", frame, ReadProcessUsage());
        if (frame == warmUp) {
            warmSettings = Settings{app.jellyfishCount, app.particleCount, app.glow};
            warm = ReadProcessUsage();
            Print("warm", frame, warm);
        }
    }
    // Like is compared with like: the end is read as the warm-up was, after a frame, a device reset
    // and the warm-up's counts applied (a frame drawn with new counts holds buffers that the next
    // reset lets go).
    if (!runner.ResetDevice()) {
        std::fprintf(stderr, "%s: device reset failed at the end\n", argv[0]);
        return 1;
    }
    Apply(app, warmSettings);
    const ProcessUsage end = ReadProcessUsage();
    Print("end", frames, end);
    const double rssGrowth = 100.0 * static_cast<double>(end.residentKilobytes - warm.residentKilobytes) /
                             static_cast<double>(warm.residentKilobytes);
    const long fdGrowth = end.openDescriptors - warm.openDescriptors;
    std::printf(
        "rss growth: %.2f %%\nfd growth: %ld\nlayer object growth: %ld\nlayer handle growth: %ld\nGL object growth: "
        "%ld\n",
        rssGrowth, fdGrowth, end.layerObjects - warm.layerObjects,
        static_cast<long>(end.layerHandles) - static_cast<long>(warm.layerHandles), end.glObjects - warm.glObjects);
    const bool withinTargets = rssGrowth <= kRssGrowthTarget && fdGrowth == 0;
    return withinTargets || !checkGrowth ? 0 : 3;
}
