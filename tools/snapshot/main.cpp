// driftglow_snapshot: renders the embedded mesh sets at chosen keyframes, or the saver's whole
// scene, into PNGs.
//
//   driftglow_snapshot [--sets LIST] [--keyframes LIST] [--size WxH] [--zoom F] [--together] OUT.png
//   driftglow_snapshot --scene [--size WxH] [SETTING OPTION]... [--time SECONDS] [--epoch SECONDS]
//                      [--seed N] [--frame fast|literal] [--targets DIR] OUT.png
//
// LIST is comma-separated numbers (mesh sets 0-6, keyframes 0-9); the defaults are all sets and
// keyframes 0,3,6. Each set gets a row with one picture per keyframe; --together draws all the
// chosen sets in the same picture instead (one row: the whole body at each keyframe). Runs on
// the headless display, so no window or X server is needed. --zoom 4 moves the camera close
// enough to see the organs.
//
// --scene draws the saver's frame (default 800x600, 8 jellyfish, 10000 particles, light 20, glow
// on; the settings' options are the saver's own: --jellyfish N, --particles N, --light PERCENT,
// --glow, --no-glow) after stepping the scene at 60 Hz up to the given time (default 10 s); the seed makes the
// run repeatable; only the last frame is drawn. --epoch starts every clock as if the saver had
// already run that many seconds (the time then counts on from there). --frame chooses how the
// frame is computed (fast is the default on a software renderer). --targets also writes the
// render targets the frame draws (target00.png ... target15.png; the fast frame has 0 to 4 and
// 14) and the back buffer (backbuffer.png) into DIR.
#include "app/run_options.h"
#include "app/settings_table.h"
#include "platform/win32/layer_extensions.h"
#include "resources/program_resources.h"
#include "tools/snapshot/mesh_set_array.h"
#include "tools/snapshot/scene_runner.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using driftglow::app::kSettingRows;
using driftglow::app::ReadSettingOption;
using driftglow::app::SettingKind;
using driftglow::app::SettingOptionRead;
using driftglow::app::SettingRow;
using driftglow::render::kMeshSetCount;
using driftglow::render::kRenderTargetCount;
using driftglow::render::loadMeshPack;
using driftglow::render::MeshSet;
using driftglow::render::RenderTarget;

namespace {

bool ParseList(const char* text, unsigned limit, std::vector<unsigned>& out) {
    out.clear();
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value >= limit) return false;
        out.push_back(static_cast<unsigned>(value));
    }
    return !out.empty();
}

// The settings' options as the usage lists them: "[--jellyfish 0-8] ... [--glow|--no-glow]".
std::string SettingOptionsUsage() {
    std::string text;
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        const std::string option = std::string("--") + row.option;
        text += row.kind == SettingKind::Number ? " [" + option + " 0-" + std::to_string(row.highest) + "]"
                                                : " [" + option + "|--no-" + row.option + "]";
    }
    return text;
}

int Usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s [--sets 0,1,...] [--keyframes 0,3,6] [--size WxH] [--zoom F] [--together] OUT.png\n"
        "       %s --scene [--size WxH]%s\n"
        "          [--time SECONDS] [--epoch SECONDS] [--seed N] [--frame fast|literal] [--targets DIR] OUT.png\n",
        program, program, SettingOptionsUsage().c_str());
    return 2;
}

bool ParseSize(const char* text, unsigned& width, unsigned& height) {
    return std::sscanf(text, "%ux%u", &width, &height) == 2 && width > 0 && height > 0 && width <= 4096 &&
           height <= 4096;
}

// A whole number in [0, limit].
bool ParseCount(const char* text, unsigned long limit, unsigned& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed > limit) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

// Thirty years of running, in seconds.
constexpr double kLongestEpoch = 30.0 * 365 * 86400;

int RunScene(int argc, char** argv) {
    driftglow::snapshot::SceneOptions options;
    float seconds = 10.0f;
    const char* targets = nullptr;
    const char* output = nullptr;
    const std::vector<std::string> arguments(argv, argv + argc);
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        std::string problem;
        const SettingOptionRead setting = ReadSettingOption(arguments[i], arguments, i, options.settings, problem);
        if (setting == SettingOptionRead::Refused) {
            std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
            return Usage(argv[0]);
        }
        if (setting == SettingOptionRead::Read) continue;
        const bool hasValue = i + 1 < arguments.size();
        const char* option = argv[i];
        bool valid = true;
        if (std::strcmp(option, "--size") == 0 && hasValue) {
            valid = ParseSize(argv[++i], options.width, options.height);
        } else if (std::strcmp(option, "--time") == 0 && hasValue) {
            char* end = nullptr;
            seconds = std::strtof(argv[++i], &end);
            valid = *end == '\0' && seconds >= 0.0f && seconds <= 3600.0f;
        } else if (std::strcmp(option, "--epoch") == 0 && hasValue) {
            char* end = nullptr;
            options.epoch = std::strtod(argv[++i], &end);
            valid = *end == '\0' && options.epoch >= 0.0 && options.epoch <= kLongestEpoch;
        } else if (std::strcmp(option, "--seed") == 0 && hasValue) {
            unsigned seed = 0;
            valid = ParseCount(argv[++i], 0xFFFFFFFFul, seed);
            options.seed = seed;
        } else if (std::strcmp(option, "--frame") == 0 && hasValue) {
            const char* value = argv[++i];
            valid = std::strcmp(value, "fast") == 0 || std::strcmp(value, "literal") == 0;
            options.fastFrame = std::strcmp(value, "fast") == 0;
        } else if (std::strcmp(option, "--targets") == 0 && hasValue) {
            targets = argv[++i];
        } else if (option[0] != '-' && output == nullptr) {
            output = option;
        } else {
            valid = false;
        }
        if (!valid) return Usage(argv[0]);
    }
    if (output == nullptr) return Usage(argv[0]);

    driftglow::snapshot::SceneRunner runner(options);
    if (!runner.Ready()) {
        std::fprintf(stderr, "%s: no headless Direct3D device for the scene\n", argv[0]);
        return 1;
    }
    runner.AdvanceUntil(options.epoch + seconds);
    runner.App().DrawScene();
    driftglow::snapshot::Image image;
    if (!runner.ReadBackBuffer(image) || !driftglow::snapshot::WritePng(output, image)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
        return 1;
    }
    if (targets != nullptr) {
        const std::string folder(targets);
        std::string failed;
        for (unsigned k = 0; k < kRenderTargetCount; ++k) {
            const auto target = static_cast<RenderTarget>(k);
            if (!runner.DrawsTarget(target)) continue;
            char name[32];
            std::snprintf(name, sizeof name, "/target%02u.png", k);
            if (!runner.ReadTarget(target, image) || !driftglow::snapshot::WritePng(folder + name, image)) {
                failed = folder + name;
            }
        }
        if (!runner.ReadBackBuffer(image) || !driftglow::snapshot::WritePng(folder + "/backbuffer.png", image)) {
            failed = folder + "/backbuffer.png";
        }
        if (!failed.empty()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], failed.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A tool for machines without a display: never try X11.
    setenv("DRIFTGLOW_DISPLAY", "headless", 1);
    driftglow::win32::RegisterProgramResources(driftglow::win32::executableResources);
    if (argc > 1 && std::strcmp(argv[1], "--scene") == 0) return RunScene(argc, argv);

    std::vector<unsigned> sets = {0, 1, 2, 3, 4, 5, 6};
    std::vector<unsigned> keyframes = {0, 3, 6};
    unsigned width = 320, height = 240;
    float zoom = 1.0f;
    bool together = false;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--sets") == 0 && hasValue) {
            if (!ParseList(argv[++i], kMeshSetCount, sets)) return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--keyframes") == 0 && hasValue) {
            if (!ParseList(argv[++i], 10, keyframes)) return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (!ParseSize(argv[++i], width, height)) return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--zoom") == 0 && hasValue) {
            zoom = std::strtof(argv[++i], nullptr);
            if (!(zoom >= 0.25f && zoom <= 16.0f)) return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--together") == 0) {
            together = true;
        } else if (argv[i][0] != '-' && output == nullptr) {
            output = argv[i];
        } else {
            return Usage(argv[0]);
        }
    }
    if (output == nullptr) return Usage(argv[0]);

    driftglow::snapshot::SnapshotRenderer renderer(width, height, zoom);
    if (!renderer.Ready()) {
        std::fprintf(stderr, "%s: no headless Direct3D device\n", argv[0]);
        return 1;
    }
    driftglow::snapshot::MeshSetArray meshSets;
    loadMeshPack(renderer.Device(), meshSets.sets);

    std::vector<std::vector<const MeshSet*>> rows;
    if (together) {
        rows.emplace_back();
        for (unsigned set : sets) rows.back().push_back(meshSets.sets[set]);
    } else {
        for (unsigned set : sets) rows.push_back({meshSets.sets[set]});
    }
    std::vector<driftglow::snapshot::Image> pictures;
    for (const auto& row : rows) {
        for (unsigned keyframe : keyframes) {
            pictures.emplace_back();
            if (!renderer.Render(row, keyframe, pictures.back())) {
                std::fprintf(stderr, "%s: cannot render keyframe %u\n", argv[0], keyframe);
                return 1;
            }
        }
    }
    if (!driftglow::snapshot::WritePng(output,
                                       driftglow::snapshot::Tile(pictures, static_cast<UINT>(keyframes.size())))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
        return 1;
    }
    return 0;
}
