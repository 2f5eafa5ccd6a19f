// X documents for the pack, written with the layer's own binary X writer and MSZIP.
#include "tools/meshpack/mesh_pack_builder.h"

#include "platform/d3dx9/xfile_writer.h"

#include <functional>

namespace driftglow::meshpack {
namespace {

using d3dx9::XFileWriter;

// Turns the shapes and joints of each keyframe into X documents and joins them into one pack.
// BuildMeshPack goes through the part groups and, within each, the keyframes; MeshFile or
// JointFile supplies the content that Document wraps in a common scene. Objects nest by call
// order, so each BeginObject needs its EndObject, including the frame that TransformFrame leaves
// open.
const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The offset sits in the last row, elements 12 to 14, as Direct3D's row-vector matrices have it.
std::vector<float> Translation(Point3 p) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1}; }

// Closes the matrix but not the frame, so the caller can add children and must then call EndObject
// once.
void TransformFrame(XFileWriter& writer, const std::string& name, const std::vector<float>& matrix) {
    writer.BeginObject("Frame", name);
    writer.BeginObject("FrameTransformMatrix");
    writer.Floats(matrix);
    writer.EndObject();
}

std::vector<float> Flatten(const std::vector<Point3>& points) {
    std::vector<float> out;
    for (const Point3& p : points) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

std::vector<std::uint32_t> FaceList(const Shape& shape) {
    std::vector<std::uint32_t> out;
    for (const auto& face : shape.faces) {
        // Each face is preceded by its corner count, so triangles and quadrilaterals can share a
        // list: triangle 0, 1, 2 becomes 3, 0, 1, 2.
        out.push_back(static_cast<std::uint32_t>(face.size()));
        out.insert(out.end(), face.begin(), face.end());
    }
    return out;
}

// Root frame with the parts every exported scene carries, then the caller's content.
Bytes Document(const std::function<void(XFileWriter&)>& content) {
    XFileWriter writer;
    writer.StandardTemplates();
    TransformFrame(writer, "Scene_Root", kIdentity);
    TransformFrame(writer, "GroundPlane", Translation({0, -20, 0}));
    writer.EndObject();
    TransformFrame(writer, "Camera01", {-1, 0, 0, 0, 0, 0.9f, -0.43589f, 0, 0, -0.43589f, -0.9f, 0, 0, 30, 60, 1});
    writer.EndObject();
    // The root frame is still open here, so the content becomes its child, beside the ground plane
    // and the camera.
    content(writer);
    writer.EndObject();
    return writer.File(true);
}

}  // namespace

Bytes MeshFile(const Shape& shape, const std::string& partName) {
    return Document([&](XFileWriter& writer) {
        TransformFrame(writer, partName, kIdentity);
        writer.BeginObject("Mesh", partName + "Mesh");
        // Written twice, for positions and for normals: there is one normal per vertex, so the
        // same indices fit both.
        const auto faces = FaceList(shape);
        const auto faceCount = static_cast<std::uint32_t>(shape.faces.size());
        writer.Integers({static_cast<std::uint32_t>(shape.positions.size())});
        writer.Floats(Flatten(shape.positions));
        writer.Integers({faceCount});
        writer.Integers(faces);

        writer.BeginObject("MeshNormals");
        writer.Integers({static_cast<std::uint32_t>(shape.normals.size())});
        writer.Floats(Flatten(shape.normals));
        writer.Integers({faceCount});
        writer.Integers(faces);
        writer.EndObject();

        // The rim band has no texture coordinates and gets no such object.
        if (!shape.texcoords.empty()) {
            writer.BeginObject("MeshTextureCoords");
            writer.Integers({static_cast<std::uint32_t>(shape.texcoords.size() / 2)});
            writer.Floats(shape.texcoords);
            writer.EndObject();
        }

        writer.BeginObject("MeshMaterialList");
        // One material, the face count, then a material index of 0 for each face: 256 faces give
        // 258 integers.
        std::vector<std::uint32_t> materials = {1, faceCount};
        materials.resize(2 + faceCount, 0);
        writer.Integers(materials);
        writer.BeginObject("Material", partName + "Material");
        // Face colour with alpha, specular power, specular colour and emissive colour: 4 + 1 + 3 +
        // 3 values.
        writer.Floats({0.8f, 0.9f, 1.0f, 0.5f, 12.0f, 0.3f, 0.3f, 0.3f, 0.0f, 0.0f, 0.0f});
        writer.EndObject();
        writer.EndObject();

        writer.EndObject();  // Mesh
        writer.EndObject();  // part frame
    });
}

Bytes JointFile(const std::vector<Point3>& joints) {
    return Document([&](XFileWriter& writer) {
        for (std::size_t j = 0; j < joints.size(); ++j) {
            // Joint names count from 1, so joints[0] is joint1.
            TransformFrame(writer, "joint" + std::to_string(j + 1), Translation(joints[j]));
            writer.EndObject();
        }
    });
}

MeshPack BuildMeshPack() {
    // The order here fixes the layout: pack and table carry no group names, so a group is known
    // only by its position.
    const std::function<Bytes(int)> groups[] = {
        [](int k) { return MeshFile(BellShape(k), "Bell"); },
        [](int k) { return JointFile(BellJoints(k)); },
        [](int k) { return MeshFile(InnerDomeShape(k), "InnerDome"); },
        [](int k) { return JointFile(InnerDomeJoints(k)); },
        [](int k) { return MeshFile(RimBandShape(k), "Margin"); },
        [](int k) { return MeshFile(OrganShape(0, k), "Gonad1"); },
        [](int k) { return MeshFile(OrganShape(1, k), "Gonad2"); },
        [](int k) { return MeshFile(OrganShape(2, k), "Gonad3"); },
        [](int k) { return MeshFile(OrganShape(3, k), "Gonad4"); },
    };
    const auto put = [](Bytes& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    };
    MeshPack result;
    for (const auto& group : groups) {
        // Collected separately because the sizes follow the group's documents in the pack.
        Bytes sizes;
        std::uint32_t dataLength = 0;
        for (int k = 0; k < kKeyframeCount; ++k) {
            const Bytes file = group(k);
            result.pack.insert(result.pack.end(), file.begin(), file.end());
            put(sizes, static_cast<std::uint32_t>(file.size()));
            dataLength += static_cast<std::uint32_t>(file.size());
        }
        // A group is its ten documents followed by ten 4-byte sizes. Its table row holds the
        // documents' total length and the size of that list, 40, so the next group starts at this
        // one's start plus both numbers. A document's start within the group is the sum of the
        // sizes before it.
        result.pack.insert(result.pack.end(), sizes.begin(), sizes.end());
        put(result.table, dataLength);
        put(result.table, static_cast<std::uint32_t>(sizes.size()));
    }
    return result;
}

}  // namespace driftglow::meshpack
