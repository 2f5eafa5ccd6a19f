// The bitmaps and the mesh pack are compiled in under their types and ids: the seven BMPs with
// the listed sizes and layout, each loadable as a texture, and the 72-byte pack table.
#include "render/mesh_pack.h"
#include "render/resource_data.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

using driftglow::render::findResourceData;
using driftglow::render::kMeshPackGroupCount;
using driftglow::render::kMeshPackTableSize;
using driftglow::render::ResourceData;

namespace {

DWORD Dword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

TEST(EmbeddedResourcesTest, TheSevenBitmapsHaveTheListedSizesAndLayout) {
    struct Bitmap {
        WORD id;
        DWORD bytes, width, height;
    };
    const Bitmap bitmaps[] = {
        {111, 17462, 128, 128}, {113, 66614, 256, 256}, {115, 33846, 128, 256}, {116, 33846, 64, 512},
        {117, 17462, 128, 128}, {118, 17462, 128, 128}, {119, 17462, 128, 128},
    };
    driftglow::snapshot::SnapshotRenderer renderer(16, 16);
    ASSERT_NE(renderer.Device(), nullptr);
    for (const Bitmap& bitmap : bitmaps) {
        const ResourceData data = findResourceData("RESJ", bitmap.id);
        ASSERT_NE(data.bytes, nullptr) << bitmap.id;
        ASSERT_EQ(data.size, bitmap.bytes) << bitmap.id;
        EXPECT_EQ(std::memcmp(data.bytes, "BM", 2), 0);
        EXPECT_EQ(Dword(data.bytes + 10), 1078u);  // pixels after the headers and 256 colours
        EXPECT_EQ(Dword(data.bytes + 14), 40u);
        EXPECT_EQ(Dword(data.bytes + 18), bitmap.width);
        EXPECT_EQ(Dword(data.bytes + 22), bitmap.height);  // positive: bottom-up
        EXPECT_EQ(data.bytes[28], 8);
        EXPECT_EQ(Dword(data.bytes + 30), 0u);  // uncompressed

        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemory(renderer.Device(), data.bytes, data.size, &texture), S_OK);
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, bitmap.width);
        EXPECT_EQ(desc.Height, bitmap.height);
        texture->Release();
    }
}

TEST(EmbeddedResourcesTest, ThePackTableDescribesTheWholePack) {
    const ResourceData table = findResourceData("RESM", 105);
    const ResourceData pack = findResourceData("RESM", 106);
    ASSERT_EQ(table.size, kMeshPackTableSize);
    ASSERT_NE(pack.bytes, nullptr);
    std::size_t total = 0;
    for (unsigned group = 0; group < kMeshPackGroupCount; ++group) {
        const DWORD dataLength = Dword(table.bytes + 8 * group);
        EXPECT_EQ(Dword(table.bytes + 8 * group + 4), 40u);
        // The ten sizes of a group add up to its data length, and every file is a compressed X file.
        DWORD sum = 0;
        for (unsigned k = 0; k < 10; ++k) {
            const BYTE* file = pack.bytes + total + sum;
            EXPECT_EQ(std::memcmp(file, "xof 0303bzip0032", 16), 0) << group << ":" << k;
            sum += Dword(pack.bytes + total + dataLength + 4 * k);
        }
        EXPECT_EQ(sum, dataLength) << group;
        total += dataLength + 40;
    }
    EXPECT_EQ(total, pack.size);
}

}  // namespace
