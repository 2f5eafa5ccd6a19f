// driftglow_snapshot: renders the embedded mesh sets at chosen keyframes into one PNG.
//
//   driftglow_snapshot [--sets LIST] [--keyframes LIST] [--size WxH] [--zoom F] [--together] OUT.png
//
// LIST is comma-separated numbers (mesh sets 0-6, keyframes 0-9); the defaults are all sets and
// keyframes 0,3,6. Each set gets a row with one picture per keyframe; --together draws all the
// chosen sets in the same picture instead (one row: the whole body at each keyframe). Runs on
// the headless display, so no window or X server is needed. --zoom 4 moves the camera close
// enough to see the organs.
#include "tools/snapshot/mesh_set_array.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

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

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--sets 0,1,...] [--keyframes 0,3,6] [--size WxH] [--zoom F] [--together] OUT.png\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
            if (std::sscanf(argv[++i], "%ux%u", &width, &height) != 2 || width == 0 || height == 0 || width > 4096 ||
                height > 4096) {
                return Usage(argv[0]);
            }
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
    // A tool for machines without a display: never try X11.
    setenv("DRIFTGLOW_DISPLAY", "headless", 1);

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
    if (!driftglow::snapshot::WritePng(output, driftglow::snapshot::Tile(pictures, static_cast<UINT>(keyframes.size())))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
        return 1;
    }
    return 0;
}
