// MeshSet on its own: construction, refusing files, joint names matched exactly, and the
// depth-first searches for a keyframe's mesh and a joint.
#include "platform/d3dx9/xfile_writer.h"
#include "render/mesh_set.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using driftglow::render::findFirstMeshContainer;
using driftglow::render::findFrameByName;
using driftglow::render::KeyframeVertex;
using driftglow::render::MeshSet;
using driftglow::scene::Vector3;

namespace {

// The templates are written before the text so that its Frame and Mesh objects have their
// declarations ahead of them. A text the writer refuses fails the calling test but does not stop
// it, since EXPECT_TRUE only records the failure.
std::vector<BYTE> Compressed(const std::string& text) {
    driftglow::d3dx9::XFileWriter writer;
    writer.StandardTemplates();
    EXPECT_TRUE(writer.Text(text));
    return writer.File(true);
}

// The fourth matrix row is the translation, here (x, 2, 3). Only x varies, so it tells a test
// which frame a joint was read from.
std::string JointFrame(const std::string& name, float x) {
    return "Frame " + name + " { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " + std::to_string(x) +
           ",2.0,3.0,1.0;; } }";
}

TEST(MeshSetTest, ConstructionSizesEveryArray) {
    const MeshSet set(10, 64, 32);
    EXPECT_EQ(set.next, nullptr);
    EXPECT_EQ(set.anchorDirections.size(), 32u);
    EXPECT_EQ(set.jointPositions.size(), 64u);
    // One entry per joint and keyframe: 64 joints times 10 keyframes gives 640, whereas
    // jointPositions holds a single set of 64.
    EXPECT_EQ(set.jointOffsets.size(), 640u);
    EXPECT_EQ(set.jointMatrices.size(), 640u);
    EXPECT_EQ(set.keyframeRoots, std::vector<D3DXFRAME*>(10, nullptr));
    EXPECT_EQ(set.jointRoots.size(), 10u);
    EXPECT_EQ(set.keyframeBuffers.size(), 10u);
    EXPECT_EQ(set.loadedKeyframes + set.loadedJointFrames + set.vertexCount + set.faceCount, 0u);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Identity and zero are also what a joint keeps when no frame of its name is found, as
    // JointNamesMatchExactly checks.
    for (const D3DXMATRIX& matrix : set.jointMatrices) ASSERT_EQ(matrix, identity);
    for (const Vector3& offset : set.jointOffsets) ASSERT_EQ(offset, Vector3{});

    // Without joints even the per-keyframe jointRoots stays empty, although there are ten
    // keyframes.
    const MeshSet plain(10, 0, 0);
    EXPECT_TRUE(plain.jointRoots.empty());
    EXPECT_TRUE(plain.anchorDirections.empty());
}

TEST(MeshSetTest, LoadingRefusesBadFilesAndFilesBeyondTheKeyframeCount) {
    MeshSet set(2, 0, 0);
    const std::vector<BYTE> good = Compressed("Frame Root { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }");
    // The 16 header bytes announce a compressed binary file, but a single byte follows where the
    // compressed data belongs, so the failure comes after the header.
    const std::vector<BYTE> bad = {'x', 'o', 'f', ' ', '0', '3', '0', '3', 'b', 'z', 'i', 'p', '0', '0', '3', '2', 9};
    // A refused file must not use up a keyframe slot: both good loads below still fit into a set
    // of two.
    EXPECT_FALSE(set.loadKeyframe(nullptr, bad.data(), static_cast<unsigned>(bad.size())));
    EXPECT_EQ(set.loadedKeyframes, 0u);
    EXPECT_TRUE(set.loadKeyframe(nullptr, good.data(), static_cast<unsigned>(good.size())));
    EXPECT_TRUE(set.loadKeyframe(nullptr, good.data(), static_cast<unsigned>(good.size())));
    // The same bytes loaded twice before, so only the full set can be the reason for this refusal.
    EXPECT_FALSE(set.loadKeyframe(nullptr, good.data(), static_cast<unsigned>(good.size())));
    EXPECT_EQ(set.loadedKeyframes, 2u);
    EXPECT_NE(set.keyframeRoots[1], nullptr);
    // A set without joints takes no joint files.
    EXPECT_FALSE(set.loadJointFrame(nullptr, good.data(), static_cast<unsigned>(good.size())));
}

// "Joint1" differs in case and "joint01" carries a leading zero: neither is joint 1. A joint
// nested below another frame is still found.
TEST(MeshSetTest, JointNamesMatchExactly) {
    MeshSet set(1, 3, 0);
    // Each joint frame has its own x (1, 2, 4, 5), so a wrong match would show in the offsets. The
    // unnamed frame comes first, so the search has to get past it.
    const std::string text = "Frame Root { Frame { } " + JointFrame("Joint1", 1) + JointFrame("joint01", 2) +
                             "Frame Holder { " + JointFrame("joint3", 4) + " } " + JointFrame("joint2", 5) + " }";
    const std::vector<BYTE> file = Compressed(text);
    ASSERT_TRUE(set.loadJointFrame(nullptr, file.data(), static_cast<unsigned>(file.size())));
    set.extractJoints();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(set.jointMatrices[0], identity);
    EXPECT_EQ(set.jointOffsets[0], Vector3{});
    // Joint n is stored at index n - 1: joint2 with x = 5 at index 1, joint3 with x = 4 at index
    // 2.
    EXPECT_EQ(set.jointOffsets[1], (Vector3{5, 2, 3}));
    EXPECT_EQ(set.jointOffsets[2], (Vector3{4, 2, 3}));
    EXPECT_EQ(set.jointMatrices[2]._41, 4.0f);
}

// Keyframe 0 fixes the vertex count: a later keyframe with fewer vertices leaves zeros after its
// own, and one that never loaded stays all zeros; positions and normals land in that order.
TEST(MeshSetTest, BuffersFollowKeyframeZeroWhateverTheOthersHold) {
    driftglow::snapshot::SnapshotRenderer renderer(16, 16);
    IDirect3DDevice9* device = renderer.Device();
    ASSERT_NE(device, nullptr);
    // Declared after the renderer, the set is destroyed before it, while the device still exists.
    MeshSet set(3, 0, 0);
    // One face of four corners becomes two triangles, hence the faceCount of 2 below. Its single
    // normal is shared by all corners.
    const std::vector<BYTE> quad = Compressed(
        "Frame Root { Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;0,1,2,3;; "
        "MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; } } }");
    const std::vector<BYTE> triangle = Compressed(
        "Frame Root { Mesh { 3; 5;6;7;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 1; 3;0,0,0;; } } }");
    ASSERT_TRUE(set.loadKeyframe(device, quad.data(), static_cast<unsigned>(quad.size())));
    ASSERT_TRUE(set.loadKeyframe(device, triangle.data(), static_cast<unsigned>(triangle.size())));
    // Runs once the loads are done, with the third keyframe deliberately left unloaded.
    set.buildBuffers(device);
    EXPECT_EQ(set.vertexCount, 4u);
    EXPECT_EQ(set.faceCount, 2u);
    EXPECT_EQ(set.meshContainers[2], nullptr);
    const auto contents = [](IDirect3DVertexBuffer9* buffer) {
        // Four vertices are copied from each buffer, which is in bounds only because every buffer
        // is sized by keyframe 0, the quad.
        std::vector<KeyframeVertex> out(4);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(out.data(), data, sizeof(KeyframeVertex) * out.size());
        buffer->Unlock();
        return out;
    };
    const auto first = contents(set.keyframeBuffers[0]);
    EXPECT_EQ(first[2].x, 1.0f);
    EXPECT_EQ(first[2].y, 1.0f);
    EXPECT_EQ(first[2].nz, -1.0f);
    const auto second = contents(set.keyframeBuffers[1]);
    EXPECT_EQ(second[0].x, 5.0f);
    EXPECT_EQ(second[0].z, 7.0f);
    EXPECT_EQ(second[0].ny, 1.0f);
    const KeyframeVertex zero{};
    // The triangle fills vertices 0 to 2, so index 3 is the first one past its own data.
    EXPECT_EQ(std::memcmp(&second[3], &zero, sizeof zero), 0);
    for (const KeyframeVertex& vertex : contents(set.keyframeBuffers[2])) {
        EXPECT_EQ(std::memcmp(&vertex, &zero, sizeof zero), 0);
    }
}

TEST(MeshSetTest, SearchesGoDepthFirst) {
    // The empty braces null every link and name, which is what ends the searches at the leaves.
    D3DXMESHCONTAINER first{}, second{};
    D3DXFRAME root{}, child{}, grandchild{}, sibling{};
    // D3DXFRAME::Name points to non-const characters, so the names are local arrays rather than
    // literals. Root and grandchild share a name to show which is met first.
    char rootName[] = "joint1", childName[] = "joint2", grandchildName[] = "joint1", siblingName[] = "joint3";
    root.Name = rootName;
    child.Name = childName;
    grandchild.Name = grandchildName;
    sibling.Name = siblingName;
    root.pFrameFirstChild = &child;
    child.pFrameFirstChild = &grandchild;
    child.pFrameSibling = &sibling;
    grandchild.pMeshContainer = &first;
    sibling.pMeshContainer = &second;
    // The child's subtree comes before the child's sibling.
    EXPECT_EQ(findFirstMeshContainer(&root), &first);
    // A frame's own container wins over those below it.
    root.pMeshContainer = &second;
    EXPECT_EQ(findFirstMeshContainer(&root), &second);
    EXPECT_EQ(findFirstMeshContainer(nullptr), nullptr);

    EXPECT_EQ(findFrameByName(&root, "joint1"), &root);
    // Started at the child, the search leaves out the root: the sibling does not match, so it goes
    // down to the grandchild.
    EXPECT_EQ(findFrameByName(&child, "joint1"), &grandchild);
    // Siblings are tried before children.
    grandchild.Name = siblingName;
    // Sibling and grandchild now both carry the name, so the result depends on the order alone.
    EXPECT_EQ(findFrameByName(&child, "joint3"), &sibling);
    EXPECT_EQ(findFrameByName(&root, "joint4"), nullptr);
    // The sibling's whole subtree comes before the frame's own children.
    D3DXFRAME siblingChild{};
    char siblingChildName[] = "joint1";
    siblingChild.Name = siblingChildName;
    sibling.pFrameFirstChild = &siblingChild;
    grandchild.Name = grandchildName;
    // Both candidates lie one level down. This is the reverse of findFirstMeshContainer, which
    // went through the child's subtree first.
    EXPECT_EQ(findFrameByName(&child, "joint1"), &siblingChild);
    // A frame may have no name at all; the search must not read through the null pointer or count
    // it as a match.
    root.Name = nullptr;
    EXPECT_EQ(findFrameByName(&root, ""), nullptr);
}

}  // namespace
