// The free mesh functions: FVF sizes, empty meshes and normal computation.
#include "mesh/mesh.h"

#include <cmath>
#include <cstring>
#include <vector>

// Exposes the mesh layer through the D3DX entry points and computes vertex normals. Sizes and
// offsets come from DescribeFvf, and an invalid layout is reported as size 0 or as
// D3DERR_INVALIDCALL. D3DXComputeNormals works through the mesh interface alone: it locks both
// buffers, sums the face normals per vertex, then writes the unit normals and unlocks.
UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF) {
    const driftglow::d3dx9::FvfLayout layout = driftglow::d3dx9::DescribeFvf(FVF);
    return layout.valid ? layout.size : 0;
}

HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 IDirect3DDevice9* pD3DDevice, LPD3DXMESH* ppMesh) {
    return driftglow::d3dx9::CreateMesh(NumFaces, NumVertices, Options, FVF, pD3DDevice, ppMesh);
}

// The adjacency argument is ignored: faces share a normal where they use the same vertex index,
// not where separate vertices have equal positions.
HRESULT WINAPI D3DXComputeNormals(LPD3DXBASEMESH pMesh, const DWORD*) {
    if (pMesh == nullptr) return D3DERR_INVALIDCALL;
    const driftglow::d3dx9::FvfLayout layout = driftglow::d3dx9::DescribeFvf(pMesh->GetFVF());
    if (!layout.valid || layout.normal < 0 || layout.position < 0) return D3DERR_INVALIDCALL;
    BYTE* vertices = nullptr;
    void* indexData = nullptr;
    if (FAILED(pMesh->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices)))) return D3DERR_INVALIDCALL;
    if (FAILED(pMesh->LockIndexBuffer(0, &indexData))) {
        pMesh->UnlockVertexBuffer();
        return D3DERR_INVALIDCALL;
    }
    const DWORD vertexCount = pMesh->GetNumVertices();
    const DWORD options = pMesh->GetOptions();
    const auto index = [&](std::size_t i) { return driftglow::d3dx9::ReadIndex(indexData, options, i); };
    const auto element = [&](DWORD v, int offset) {
        return vertices + static_cast<std::size_t>(v) * layout.size + offset;
    };
    // Copies the 12 bytes of x, y and z; blend weights or rhw after them are not read.
    const auto position = [&](DWORD v, float(&p)[3]) { std::memcpy(p, element(v, layout.position), sizeof p); };
    // Sums are kept apart from the mesh, so a bad index found in a later face leaves the old
    // normals untouched.
    std::vector<float> sums(static_cast<std::size_t>(vertexCount) * 3, 0.0f);
    HRESULT result = S_OK;
    for (DWORD f = 0; f < pMesh->GetNumFaces(); ++f) {
        const DWORD a = index(3 * f), b = index(3 * f + 1), c = index(3 * f + 2);
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            result = D3DERR_INVALIDCALL;
            // Leaves the loop rather than the function, so that both buffers are still unlocked
            // below.
            break;
        }
        float pa[3], pb[3], pc[3];
        position(a, pa);
        position(b, pb);
        position(c, pc);
        const float u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float w[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        // Cross product of the two edges from a. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1),
        // and swapping b and c flips the sign. Its length is twice the face's area, so larger
        // faces weigh more in the sum.
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (DWORD v : {a, b, c}) {
            for (int k = 0; k < 3; ++k) sums[3 * v + k] += n[k];
        }
    }
    if (SUCCEEDED(result)) {
        for (DWORD v = 0; v < vertexCount; ++v) {
            const float* s = &sums[3 * v];
            const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            // A vertex without faces, or whose face normals cancel out, gets a zero normal instead
            // of a division by zero.
            const float scale = length > 0 ? 1.0f / length : 0.0f;
            const float normal[3] = {s[0] * scale, s[1] * scale, s[2] * scale};
            std::memcpy(element(v, layout.normal), normal, sizeof normal);
        }
    }
    pMesh->UnlockIndexBuffer();
    pMesh->UnlockVertexBuffer();
    return result;
}
