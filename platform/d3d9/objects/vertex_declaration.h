// Vertex declarations, and the declarations that FVF codes stand for. Each element becomes one
// GL attribute at the location program_binding.h gives its usage.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "objects/device_child.h"

namespace driftglow::d3d9 {

struct VertexAttribute {
    UINT stream;
    UINT offset;
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    UINT byteSize;
};

class VertexDeclaration final
    : public ComObject<IDirect3DVertexDeclaration9, IID_IUnknown, IID_IDirect3DVertexDeclaration9>,
      public DeviceChild {
public:
    // Null when the elements are not a valid declaration.
    static VertexDeclaration* Create(Device& device, const D3DVERTEXELEMENT9* elements);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return HandOutDevice(ppDevice); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;

    const std::vector<VertexAttribute>& Attributes() const { return attributes_; }
    // Bit i set when stream i is read.
    unsigned StreamMask() const { return streamMask_; }

    ULONG AddPublic() override;

protected:
    void OnPublicRelease() override { Detach(); }

private:
    VertexDeclaration(Device& device, std::vector<D3DVERTEXELEMENT9> elements, std::vector<VertexAttribute> attributes);

    std::vector<D3DVERTEXELEMENT9> elements_;  // with the end marker
    std::vector<VertexAttribute> attributes_;
    unsigned streamMask_ = 0;
};

// The elements an FVF code describes (with the end marker); empty for codes the layer does not
// take (transformed positions with blend weights, unknown bits).
std::vector<D3DVERTEXELEMENT9> ElementsFromFvf(DWORD fvf);

}  // namespace driftglow::d3d9
