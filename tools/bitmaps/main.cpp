// driftglow_bitmaps DIR: writes the seven texture bitmaps into DIR (run by the build).
#include "tools/bitmaps/pictures.h"

#include <cstdio>
#include <fstream>
#include <string>

// Encodes each picture in memory and writes it to the given folder, stopping at the first failure
// with exit code 1; wrong arguments give 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const auto& picture : driftglow::bitmaps::AllPictures()) {
        const auto bytes = driftglow::bitmaps::EncodeBmp(picture);
        const std::string path = std::string(argv[1]) + "/" + picture.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in error, so this one test after flushing
        // covers them all.
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
