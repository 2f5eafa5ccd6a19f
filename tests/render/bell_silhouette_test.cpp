// The bell pulses: keyframes 0, 3 and 6 of mesh set 0, rendered by the snapshot renderer, are
// compared with a CPU rasterisation of the same triangles and with each other.
#include "tools/snapshot/mesh_set_array.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using driftglow::render::KeyframeVertex;
using driftglow::render::loadMeshPack;
using driftglow::render::MeshSet;

namespace {

using driftglow::snapshot::Image;
using driftglow::snapshot::SnapshotRenderer;

constexpr UINT kWidth = 160, kHeight = 120;
using Mask = std::vector<bool>;

// A pixel counts as drawn as soon as it differs from the background colour; how it is shaded plays
// no part.
Mask Silhouette(const Image& image) {
    Mask mask(image.argb.size());
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = image.argb[i] != driftglow::snapshot::kBackground;
    return mask;
}

// Pixel centres covered by any triangle of keyframe k, projected with the renderer's camera.
Mask CpuSilhouette(const MeshSet& set, unsigned keyframe, const D3DXMATRIX& viewProjection) {
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Both buffers stay locked until the mask is finished, because vertices and indices point
    // straight into their memory.
    set.keyframeBuffers[keyframe]->Lock(0, 0, &vertexData, D3DLOCK_READONLY);
    set.indexBuffer->Lock(0, 0, &indexData, D3DLOCK_READONLY);
    const auto* vertices = static_cast<const KeyframeVertex*>(vertexData);
    const auto* indices = static_cast<const WORD*>(indexData);
    std::vector<float> sx(set.vertexCount), sy(set.vertexCount);
    for (unsigned v = 0; v < set.vertexCount; ++v) {
        D3DXVECTOR3 position(vertices[v].x, vertices[v].y, vertices[v].z), projected;
        // D3DXVec3TransformCoord also divides by w, so visible points come out between -1 and 1 in
        // x and y.
        D3DXVec3TransformCoord(&projected, &position, &viewProjection);
        // Maps -1..1 to pixels. Rows grow downwards while projected y grows upwards, so y is
        // flipped: (0, 0) becomes (80, 60), and (-1, 1) the top left corner.
        sx[v] = (projected.x + 1) * 0.5f * kWidth;
        sy[v] = (1 - projected.y) * 0.5f * kHeight;
    }
    Mask mask(kWidth * kHeight);
    for (unsigned f = 0; f < set.faceCount; ++f) {
        const WORD a = indices[3 * f], b = indices[3 * f + 1], c = indices[3 * f + 2];
        // Twice the signed area of the triangle on the screen; the sign depends on its winding.
        const float area = (sx[b] - sx[a]) * (sy[c] - sy[a]) - (sy[b] - sy[a]) * (sx[c] - sx[a]);
        // A triangle seen edge-on covers no pixel, and its area would be the divisor below.
        if (area == 0) continue;
        const auto edge = [&](WORD p, WORD q, float x, float y) {
            // Dividing by the signed area makes all three values positive inside the triangle for
            // either winding, so faces turned away from the camera count as well.
            return ((sx[q] - sx[p]) * (y - sy[p]) - (sy[q] - sy[p]) * (x - sx[p])) / area;
        };
        // The search is limited to the triangle's bounding box, cut to the image. A triangle
        // beyond the right edge, with x from 170 to 180, gives left 170 and right 159, so its loop
        // does not run.
        const int left = std::max(0, static_cast<int>(std::min({sx[a], sx[b], sx[c]})));
        const int right = std::min<int>(kWidth - 1, static_cast<int>(std::max({sx[a], sx[b], sx[c]})) + 1);
        const int top = std::max(0, static_cast<int>(std::min({sy[a], sy[b], sy[c]})));
        const int bottom = std::min<int>(kHeight - 1, static_cast<int>(std::max({sy[a], sy[b], sy[c]})) + 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Zero is included, so a centre on an edge shared by two triangles is not lost;
                // setting it twice does no harm.
                if (edge(a, b, px, py) >= 0 && edge(b, c, px, py) >= 0 && edge(c, a, px, py) >= 0) {
                    mask[static_cast<std::size_t>(y) * kWidth + x] = true;
                }
            }
        }
    }
    set.indexBuffer->Unlock();
    set.keyframeBuffers[keyframe]->Unlock();
    return mask;
}

// Counts the pixels for which op holds. Either gives the union of two masks and Differ the pixels
// set in just one of them. Both masks must have the same size, since the length of a bounds the
// index into b.
std::size_t Count(const Mask& a, const Mask& b, bool (*op)(bool, bool)) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += op(a[i], b[i]) ? 1 : 0;
    return n;
}
bool Differ(bool x, bool y) { return x != y; }
bool Either(bool x, bool y) { return x || y; }

// The start values lie outside the image on the far side, so the first set pixel replaces them
// all. An empty mask keeps left 160 and right -1.
struct Extent {
    int left = kWidth, right = -1, top = kHeight;
};
Extent Bounds(const Mask& mask) {
    Extent e;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            if (!mask[static_cast<std::size_t>(y) * kWidth + x]) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
        }
    }
    return e;
}

TEST(BellSilhouetteTest, KeyframesZeroThreeAndSixShowABellThatChangesShape) {
    SnapshotRenderer renderer(kWidth, kHeight);
    ASSERT_TRUE(renderer.Ready());
    // Declared after the renderer, so it is destroyed before the renderer whose device the meshes
    // were loaded with.
    driftglow::snapshot::MeshSetArray meshSets;
    MeshSet* const* sets = meshSets.sets;
    loadMeshPack(renderer.Device(), sets);

    std::vector<Mask> masks;
    for (unsigned keyframe : {0u, 3u, 6u}) {
        Image image;
        ASSERT_TRUE(renderer.Render({sets[0]}, keyframe, image));
        const Mask drawn = Silhouette(image);
        const Mask reference = CpuSilhouette(*sets[0], keyframe, renderer.ViewProjection());
        // Tolerance: pixels whose centre lies on or next to the outline may go either way.
        const std::size_t covered = Count(drawn, reference, Either);
        // At least a twentieth of the image, more than 960 of 19200 pixels, must be covered.
        // Without this, two empty masks would agree perfectly and pass.
        EXPECT_GT(covered, kWidth * kHeight / 20) << keyframe;
        // At most 4 percent of the covered pixels may differ: 80 when 2000 are covered.
        EXPECT_LE(Count(drawn, reference, Differ), covered / 25) << keyframe;
        masks.push_back(drawn);
    }
    // Each pair of poses differs by far more than the renderer's tolerance above.
    for (std::size_t i = 0; i < masks.size(); ++i) {
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            // The bar between two poses is 10 percent of their union, more than 200 pixels out of
            // 2000, so the tolerated 4 percent cannot account for it.
            EXPECT_GT(Count(masks[i], masks[j], Differ), Count(masks[i], masks[j], Either) / 10) << i << "," << j;
        }
    }
    // Contracted (keyframe 3) the bell is narrower and its top higher than relaxed (keyframe 0);
    // keyframe 6 lies between the two.
    const Extent relaxed = Bounds(masks[0]), contracted = Bounds(masks[1]), between = Bounds(masks[2]);
    EXPECT_LT(contracted.right - contracted.left, between.right - between.left);
    EXPECT_LT(between.right - between.left, relaxed.right - relaxed.left);
    // Rows count from the top, so the smaller number is the higher one.
    EXPECT_LT(contracted.top, relaxed.top);
}

}  // namespace
