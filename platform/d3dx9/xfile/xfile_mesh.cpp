// Mesh data objects. The layout of each standard template is fixed here (Mesh: count, vectors,
// count, faces; MeshNormals likewise; ...), read from the object's flat value list in order.
#include "xfile/xfile_mesh.h"

#include "platform/d3dx9/d3dx9_errors.h"

#include <cstdint>
#include <map>
#include <utility>

namespace driftglow::d3dx9 {
namespace {

// Reads an object's flat value list strictly forwards, checking for its end at each step. It holds
// a reference, so the object must outlive the cursor. Readers below stop at the first false
// result, since the position then no longer matches the layout.
class ValueCursor {
public:
    explicit ValueCursor(const std::vector<XScalar>& values) : values_(values) {}
    std::size_t Left() const { return values_.size() - at_; }
    // A float is refused and not consumed, since counts and indices must be whole numbers.
    bool Integer(DWORD& value) {
        if (at_ == values_.size() || values_[at_].isFloat) return false;
        value = values_[at_++].integer;
        return true;
    }
    // Whole-number spellings in text files come as integers and are taken as floats too.
    bool Real(float& value) {
        if (at_ == values_.size()) return false;
        const XScalar& scalar = values_[at_++];
        // The detour through a signed integer restores negative numbers: 0xFFFFFFFF becomes -1.0f
        // instead of about 4.29e9.
        value = scalar.isFloat ? scalar.real : static_cast<float>(static_cast<std::int32_t>(scalar.integer));
        return true;
    }
    bool Reals(float* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!Real(out[i])) return false;
        }
        return true;
    }
    // A count of items each needing at least `each` values must fit in what remains.
    bool Count(DWORD& count, std::size_t each) { return Integer(count) && count <= Left() / each; }

private:
    const std::vector<XScalar>& values_;
    std::size_t at_ = 0;
};

using Face = std::vector<DWORD>;

// Reads a face count, then for each face its corner count and indices: 2, 3, 0, 1, 2, 4, 0, 1, 2,
// 3 is a triangle and a quadrilateral. A face uses at least one value, so requiring one per face
// bounds the resize.
bool ReadFaces(ValueCursor& cursor, DWORD indexLimit, std::vector<Face>& faces) {
    DWORD faceCount;
    if (!cursor.Count(faceCount, 1)) return false;
    faces.resize(faceCount);
    for (Face& face : faces) {
        DWORD corners;
        if (!cursor.Count(corners, 1) || corners < 3) return false;
        face.resize(corners);
        for (DWORD& index : face) {
            // Checking here lets ReadXMesh use these indices on its arrays without testing them
            // again.
            if (!cursor.Integer(index) || index >= indexLimit) return false;
        }
    }
    return true;
}

// Reads a count and then count * width floats; two vectors of width 3 take seven values. Count has
// made sure they are all present before out is resized.
bool ReadVectors(ValueCursor& cursor, std::size_t width, std::vector<float>& out) {
    DWORD count;
    if (!cursor.Count(count, width)) return false;
    out.resize(static_cast<std::size_t>(count) * width);
    return cursor.Reals(out.data(), out.size());
}

// Takes the first match in file order, so later children of the same template are ignored.
const XDataObject* FirstChild(const XDataObject& object, const char* templateName) {
    for (const XDataObject& child : object.children) {
        if (!child.isReference && child.templateName == templateName) return &child;
    }
    return nullptr;
}

// An inline child must itself be a Material. A reference is looked up by name among the top-level
// objects only; one without a name resolves to nothing, as does a name held by an object of
// another template.
const XDataObject* ResolveMaterial(const XDataObject& entry, const XFileContent& file) {
    if (!entry.isReference) return entry.templateName == "Material" ? &entry : nullptr;
    for (const XDataObject& object : file.objects) {
        if (object.templateName == "Material" && !entry.name.empty() && object.name == entry.name) {
            return &object;
        }
    }
    return nullptr;
}

// Expects 11 numbers in this order: four diffuse, power, three specular, three emissive. A missing
// texture child is fine, but one without a string is an error.
bool ReadMaterial(const XDataObject& object, XMaterial& material) {
    ValueCursor cursor(object.values);
    if (!cursor.Reals(material.diffuse, 4) || !cursor.Real(material.power) || !cursor.Reals(material.specular, 3) ||
        !cursor.Reals(material.emissive, 3)) {
        return false;
    }
    if (const XDataObject* texture = FirstChild(object, "TextureFilename")) {
        if (texture->strings.empty()) return false;
        material.hasTexture = true;
        material.textureFilename = texture->strings.front();
    }
    return true;
}

// Face materials: a list shorter than the faces repeats its last entry; materials come as
// child objects or references to top-level ones.
bool ReadMaterialList(const XDataObject& list, const XFileContent& file, std::size_t faceCount,
                      std::vector<DWORD>& faceMaterials, std::vector<XMaterial>& materials) {
    ValueCursor cursor(list.values);
    DWORD materialCount, indexCount;
    // The materials are children and not values, so materialCount is compared with the children
    // below instead of going through Count.
    if (!cursor.Integer(materialCount) || !cursor.Count(indexCount, 1) || indexCount > faceCount) {
        return false;
    }
    if (materialCount > list.children.size()) return false;
    // With an index count of 0, every face stays on material 0.
    faceMaterials.assign(faceCount, 0);
    for (DWORD i = 0; i < indexCount; ++i) {
        if (!cursor.Integer(faceMaterials[i]) || faceMaterials[i] >= materialCount) return false;
    }
    // With 5 faces and the indices 0, 1 the result is 0, 1, 1, 1, 1. Testing indexCount > 0 keeps
    // indexCount - 1 from wrapping.
    for (std::size_t i = indexCount; i < faceCount && indexCount > 0; ++i) {
        faceMaterials[i] = faceMaterials[indexCount - 1];
    }
    materials.clear();
    for (const XDataObject& entry : list.children) {
        // Children beyond the declared count are ignored; an earlier one that is no material fails
        // the list.
        if (materials.size() == materialCount) break;
        const XDataObject* material = ResolveMaterial(entry, file);
        if (material == nullptr) return false;
        materials.emplace_back();
        if (!ReadMaterial(*material, materials.back())) return false;
    }
    return materials.size() == materialCount;
}

}  // namespace

HRESULT ReadXMesh(const XDataObject& mesh, const XFileContent& file, XMeshData& data) {
    // Clears results of an earlier call. After a failure, data may still hold texture coordinates
    // or materials that were already read.
    data = XMeshData{};
    ValueCursor cursor(mesh.values);
    std::vector<float> positions;
    std::vector<Face> faces;
    if (!ReadVectors(cursor, 3, positions)) return D3DXERR_INVALIDDATA;
    // Stays the number of vertices in the file, even after copies are appended to data.positions.
    const DWORD vertexCount = static_cast<DWORD>(positions.size() / 3);
    if (!ReadFaces(cursor, vertexCount, faces)) return D3DXERR_INVALIDDATA;

    std::vector<float> normals;
    std::vector<Face> normalFaces;
    if (const XDataObject* object = FirstChild(mesh, "MeshNormals")) {
        ValueCursor normalCursor(object->values);
        if (!ReadVectors(normalCursor, 3, normals) ||
            !ReadFaces(normalCursor, static_cast<DWORD>(normals.size() / 3), normalFaces) ||
            normalFaces.size() != faces.size()) {
            return D3DXERR_INVALIDDATA;
        }
        for (std::size_t f = 0; f < faces.size(); ++f) {
            // Corners and normals are paired by face and corner position below, so both face lists
            // must have the same shape.
            if (normalFaces[f].size() != faces[f].size()) return D3DXERR_INVALIDDATA;
        }
    }
    if (const XDataObject* object = FirstChild(mesh, "MeshTextureCoords")) {
        ValueCursor texCursor(object->values);
        // One pair per vertex is required because texture coordinates are looked up by vertex
        // index.
        if (!ReadVectors(texCursor, 2, data.texcoords) || data.texcoords.size() / 2 != vertexCount) {
            return D3DXERR_INVALIDDATA;
        }
    }
    // Without a material list, all faces get attribute 0 and data.materials stays empty.
    std::vector<DWORD> faceMaterials(faces.size(), 0);
    if (const XDataObject* object = FirstChild(mesh, "MeshMaterialList")) {
        if (!ReadMaterialList(*object, file, faces.size(), faceMaterials, data.materials)) {
            return D3DXERR_INVALIDDATA;
        }
    }

    // Corners become vertex indices; with normals, a vertex keeps the normal its first corner
    // names (or its own entry when there is one normal per vertex) and further normals get copies.
    data.positions = std::move(positions);
    if (!normals.empty()) {
        const bool perVertex = normals.size() == data.positions.size();
        data.normals.assign(data.positions.size(), 0.0f);
        // UINT32_MAX means that no corner has claimed the vertex yet. It cannot be a real index,
        // as normal indices are below a 32-bit count.
        std::vector<DWORD> assigned(vertexCount, perVertex ? 0 : UINT32_MAX);
        for (DWORD v = 0; perVertex && v < vertexCount; ++v) assigned[v] = v;
        std::map<std::pair<DWORD, DWORD>, DWORD> copies;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            for (std::size_t c = 0; c < faces[f].size(); ++c) {
                DWORD& vertex = faces[f][c];
                const DWORD normal = normalFaces[f][c];
                if (assigned[vertex] == UINT32_MAX) assigned[vertex] = normal;
                if (assigned[vertex] == normal) continue;
                // Keyed by original vertex and normal, so corners that share both share one copy.
                // In a 24-vertex mesh, if vertex 5 first uses normal 2 and then normal 7, the
                // first copy gets index 24, and later corners with 5 and 7 reuse it.
                auto [entry, added] = copies.try_emplace({vertex, normal}, 0);
                if (added) {
                    // The new index is the vertex count before the push, so it has to be taken
                    // first. Positions, normals and any texture coordinates then grow by one
                    // vertex together.
                    entry->second = static_cast<DWORD>(data.positions.size() / 3);
                    for (int k = 0; k < 3; ++k) {
                        const float coordinate = data.positions[3 * vertex + k];
                        data.positions.push_back(coordinate);
                    }
                    for (int k = 0; k < 2 && !data.texcoords.empty(); ++k) {
                        const float coordinate = data.texcoords[2 * vertex + k];
                        data.texcoords.push_back(coordinate);
                    }
                    for (int k = 0; k < 3; ++k) data.normals.push_back(normals[3 * normal + k]);
                }
                // vertex refers into faces, so this redirects the corner to the copy. It comes
                // last because the original index is needed above.
                vertex = entry->second;
            }
        }
        for (DWORD v = 0; v < vertexCount; ++v) {
            // A vertex that no face uses keeps a zero normal unless there is one normal per
            // vertex.
            if (assigned[v] == UINT32_MAX) continue;
            for (int k = 0; k < 3; ++k) data.normals[3 * v + k] = normals[3 * assigned[v] + k];
        }
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // A face with n corners gives n - 2 triangles around its first corner: 0, 1, 2, 3 becomes
        // 0, 1, 2 and 0, 2, 3. Each triangle repeats the attribute of its face.
        for (std::size_t c = 1; c + 1 < faces[f].size(); ++c) {
            data.indices.insert(data.indices.end(), {faces[f][0], faces[f][c], faces[f][c + 1]});
            data.attributes.push_back(faceMaterials[f]);
        }
    }
    return S_OK;
}

}  // namespace driftglow::d3dx9
