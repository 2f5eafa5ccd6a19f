// driftglow_meshpack PACK TABLE: writes the mesh pack and its table (run by the build).
#include "tools/meshpack/mesh_pack_builder.h"

#include <cstdio>
#include <fstream>

namespace {

// Builds the whole pack in memory, then writes the pack and its table to the two given paths.
// WriteFile flushes before testing the stream, so buffered data that cannot be written counts as a
// failure.
bool WriteFile(const char* path, const driftglow::meshpack::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACK TABLE\n", argv[0]);
        return 2;
    }
    const driftglow::meshpack::MeshPack pack = driftglow::meshpack::BuildMeshPack();
    // The table is written only after the pack has succeeded.
    if (pack.pack.empty() || !WriteFile(argv[1], pack.pack) || !WriteFile(argv[2], pack.table)) {
        std::fprintf(stderr, "%s: cannot write the mesh pack\n", argv[0]);
        return 1;
    }
    return 0;
}
