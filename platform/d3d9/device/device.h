// IDirect3DDevice9 on one OpenGL context.
//
// The device shadows every state in plain arrays; a set that changes nothing does nothing, a
// change marks a dirty bit, and the draw flushes what is dirty. It draws into one framebuffer
// object whose attachments follow SetRenderTarget / SetDepthStencilSurface; the back buffer is
// an off-screen colour buffer that Present hands to the display backend.
//
// Orientation: clip control puts clip-space y = +1 on the first row of every target, the row
// that texture coordinate v = 0 samples and that Present shows at the top, so nothing is flipped
// by hand; the winding this reverses is accounted for in the culling map.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "objects/buffers.h"
#include "platform/d3d9/com_object.h"
#include "platform/d3d9/d3d9.h"
#include "gl/gl_context.h"
#include "present/present.h"
#include "platform/d3d9/program_binding.h"
#include "objects/surface.h"
#include "objects/texture.h"
#include "objects/vertex_declaration.h"

namespace driftglow::d3d9 {

class Direct3D;

constexpr UINT kStreamCount = 16;
constexpr UINT kRenderStateCount = 256;
constexpr UINT kSamplerStateCount = 14;

class Device final : public ComObject<IDirect3DDevice9, IID_IUnknown, IID_IDirect3DDevice9> {
public:
    enum class Cooperation { Operational, Lost, NotReset };

    static HRESULT Create(Direct3D* direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device);

    // Lifetime and presentation.
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;

    // Resources.
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                               DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                               HANDLE* pSharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                      DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                      HANDLE* pSharedHandle) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                          IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;

    // Targets and clearing.
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;

    // States.
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;

    // Vertex input and drawing.
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override;

    // Inside the layer.
    const std::shared_ptr<GlContext>& Context() const { return context_; }
    Direct3D& Owner() const { return *direct3d_; }
    void ChildAttached(bool blocksReset);
    void ChildDetached(bool blocksReset);
    HRESULT SelectProgram(std::shared_ptr<Program> program);
    const std::shared_ptr<Program>& SelectedProgram() const { return program_; }
    void SetCooperation(Cooperation cooperation) { cooperation_ = cooperation; }
    // A full-screen device is lost while its window is hidden from view and resettable after.
    void FollowWindowState();
    Cooperation CurrentCooperation() const { return cooperation_; }
    unsigned SuccessfulResets() const { return successfulResets_; }

    // What a state change leaves to be flushed at the next draw.
    enum DirtyBit : unsigned {
        kDirtyFramebuffer = 1u << 0,
        kDirtyViewport = 1u << 1,
        kDirtyBlend = 1u << 2,
        kDirtyDepth = 1u << 3,
        kDirtyRaster = 1u << 4,
        kDirtyStencil = 1u << 5,
        kDirtyColorMask = 1u << 6,
        kDirtyVertexInput = 1u << 7,
        kDirtyProgram = 1u << 8,
        kDirtyAll = 0x1FFu,
    };

protected:
    void OnPublicRelease() override;

private:
    struct Stream {
        Ref<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };

    Device(Direct3D* direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags, std::shared_ptr<GlContext> context);
    ~Device() override;

    void CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& presentation);
    void ResetState();
    void ReleaseBindings();
    unsigned BlockingReferences() const;

    // Draw preparation.
    // D3D_OK to draw, S_FALSE when a lost device skips the draw, or the failure.
    HRESULT PrepareDraw(UINT lastVertex);
    // Binds the device's framebuffer with the current targets, the depth-stencil surface among
    // them once `depthUsed`.
    void FlushFramebuffer(bool depthUsed);
    void FlushRenderStates();
    void FlushSamplers();
    void FlushVertexInput();
    HRESULT ValidateStreams(UINT lastVertex) const;

    Direct3D* direct3d_;
    UINT adapter_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    std::shared_ptr<GlContext> context_;
    D3DPRESENT_PARAMETERS presentation_{};
    Cooperation cooperation_ = Cooperation::Operational;
    unsigned successfulResets_ = 0;
    // Lost because the full-screen window is iconified or no longer full screen.
    bool lostWithWindow_ = false;
    unsigned blockingChildren_ = 0;

    GLuint framebuffer_ = 0;
    bool depthAttached_ = false;  // whether framebuffer_ holds the depth-stencil surface
    GLuint streamingBuffer_ = 0;
    std::array<GLuint, kSamplerStageCount> samplers_{};
    std::unique_ptr<Surface> backBuffer_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<Surface> autoDepthStencil_;

    std::array<DWORD, kRenderStateCount> renderStates_{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerStageCount> samplerStates_{};
    std::array<Ref<Texture>, kSamplerStageCount> textures_;
    std::array<Stream, kStreamCount> streams_;
    Ref<IndexBuffer> indices_;
    Ref<VertexDeclaration> declaration_;
    DWORD fvf_ = 0;
    std::map<DWORD, Ref<VertexDeclaration>> fvfDeclarations_;
    Ref<Surface> renderTarget_;
    Ref<Surface> depthStencil_;
    D3DVIEWPORT9 viewport_{};
    std::shared_ptr<Program> program_;
    bool inScene_ = false;

    unsigned dirty_ = kDirtyAll;
    unsigned dirtyTextures_ = 0xFFFF;
    unsigned dirtySamplers_ = 0xFFFF;
    unsigned enabledAttributes_ = 0;
    // Set while DrawPrimitiveUP feeds stream 0 from the streaming buffer.
    UINT userPointerStride_ = 0;
};

// The device behind an interface pointer of this layer, or null.
Device* AsDevice(IDirect3DDevice9* device);

}  // namespace driftglow::d3d9
