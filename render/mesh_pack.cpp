// The mesh pack walk.
#include "render/mesh_pack.h"

#include "render/resource_data.h"
#include "resource_ids.h"

namespace driftglow::render {

namespace {

DWORD readDword(const BYTE* p) {
    // Built from single bytes, lowest first, so the pointer needs no alignment: a size list starts
    // wherever the files before it end. Bytes 10 01 00 00 (hex) give 0x110, or 272.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Which mesh set each group feeds, and whether its files are joint frames or keyframes.
struct GroupTarget {
    unsigned meshSet;
    bool joints;
};
constexpr GroupTarget kGroupTargets[kMeshPackGroupCount] = {
    {0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false},
};

MeshPackTable decodeTable(const BYTE* bytes) {
    MeshPackTable table{};
    for (unsigned group = 0; group < kMeshPackGroupCount; ++group) {
        // Each record is eight bytes, data length first: group 2 is read from offsets 16 and 20.
        table.groups[group] = {readDword(bytes + 8 * group), readDword(bytes + 8 * group + 4)};
    }
    return table;
}

}  // namespace

MeshPackWalk readMeshPack(IDirect3DDevice9* device, const BYTE* table, std::size_t tableSize, const BYTE* pack,
                          std::size_t packSize, MeshSet* const meshSets[kMeshSetCount]) {
    MeshPackWalk walk;
    if (table == nullptr || pack == nullptr || tableSize < kMeshPackTableSize) return walk;
    const MeshPackTable lengths = decodeTable(table);
    std::size_t cursor = 0;
    for (unsigned group = 0; group < kMeshPackGroupCount; ++group) {
        const std::size_t dataLength = lengths.groups[group].dataLength;
        const std::size_t sizesLength = lengths.groups[group].sizesLength;
        // Subtracting from what is left, not adding to the cursor, keeps huge lengths from
        // wrapping round. The cursor never passes packSize. With 100 bytes, cursor 60 and data
        // length 30, a size list of 12 exceeds the remaining 10 and stops the walk.
        if (dataLength > packSize - cursor || sizesLength > packSize - cursor - dataLength) break;
        const BYTE* sizes = pack + cursor + dataLength;
        std::size_t file = cursor;
        // The division drops a trailing partial entry: a list of 10 bytes yields two sizes.
        for (std::size_t k = 0; k < sizesLength / 4; ++k) {
            const std::size_t size = readDword(sizes + 4 * k);
            // Leaves only this group's file loop; the cursor still advances by the lengths in the
            // table, so the next group starts at its own place.
            if (size > packSize - file) break;
            const GroupTarget& target = kGroupTargets[group];
            MeshSet& meshSet = *meshSets[target.meshSet];
            if (target.joints) {
                meshSet.loadJointFrame(device, pack + file, static_cast<unsigned>(size));
            } else {
                meshSet.loadKeyframe(device, pack + file, static_cast<unsigned>(size));
            }
            // The loader's result is not consulted: a refused file still counts as visited, and
            // its size still has to be added to reach the next file.
            ++walk.filesVisited;
            file += size;
        }
        cursor += dataLength + sizesLength;
        walk.endOffset = cursor;
    }
    return walk;
}

void buildMeshSets(IDirect3DDevice9* device, MeshSet* const meshSets[kMeshSetCount]) {
    // Needs the hierarchies that readMeshPack loaded, since both steps read only from them. Sets 2
    // to 6 are shaped with no joints, so there is nothing to extract for them.
    meshSets[0]->buildBuffers(device);
    meshSets[0]->extractJoints();
    meshSets[1]->buildBuffers(device);
    meshSets[1]->extractJoints();
    for (unsigned set = 2; set < kMeshSetCount; ++set) meshSets[set]->buildBuffers(device);
}

void loadMeshPack(IDirect3DDevice9* device, MeshSet* const meshSets[kMeshSetCount]) {
    const ResourceData table = findResourceData("RESM", resource_id::MeshPackTable);
    const ResourceData pack = findResourceData("RESM", resource_id::MeshPack);
    readMeshPack(device, table.bytes, table.size, pack.bytes, pack.size, meshSets);
    buildMeshSets(device, meshSets);
}

}  // namespace driftglow::render
