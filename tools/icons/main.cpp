// The icon generator, run by the build: driftglow_icons <output folder> writes
//   saver.ico settings_page.ico sea_page.ico help_page.ico   the resources (16, 24, 32 and 48 pixels)
//   driftglow-<size>.png                                     the desktop icon, for the hicolor theme
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/icons/icon_art.h"
#include "tools/icons/icon_files.h"

using namespace driftglow::icons;

namespace {

// Draws, encodes and writes the four .ico resources first and then the desktop PNGs, one file per
// size. The first failure prints a message and ends the run with exit code 1, leaving files
// already written in place. The output folder must exist, since nothing here creates it. WriteFile
// tests the stream only after closing it, so a failed open, write or final flush is caught by the
// same check.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) std::fprintf(stderr, "driftglow_icons: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

bool Png(IconArt art, int size, std::vector<std::uint8_t>& png) {
    std::string error;
    // An empty result is the failure signal, since a valid PNG has at least its signature.
    png = EncodePng(DrawIcon(art, size), error);
    if (png.empty()) std::fprintf(stderr, "driftglow_icons: %s\n", error.c_str());
    return !png.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: driftglow_icons <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::pair<std::string, IconArt>> resources{{"saver", IconArt::Saver},
                                                                 {"settings_page", IconArt::JellyfishPage},
                                                                 {"sea_page", IconArt::SeaPage},
                                                                 {"help_page", IconArt::HelpPage}};
    const std::vector<int> resourceSizes{16, 24, 32, 48};
    for (const auto& [name, art] : resources) {
        // One slot per size, in the order of resourceSizes, because EncodeIco pairs images and
        // sizes by index.
        std::vector<std::vector<std::uint8_t>> pngs(resourceSizes.size());
        for (std::size_t i = 0; i < resourceSizes.size(); ++i)
            if (!Png(art, resourceSizes[i], pngs[i])) return 1;
        if (!WriteFile(folder + "/" + name + ".ico", EncodeIco(pngs, resourceSizes))) return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::vector<std::uint8_t> png;
        if (!Png(IconArt::Saver, size, png)) return 1;
        if (!WriteFile(folder + "/driftglow-" + std::to_string(size) + ".png", png)) return 1;
    }
    return 0;
}
