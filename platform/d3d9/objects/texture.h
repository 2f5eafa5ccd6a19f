// 2D textures with mip levels. Managed, system-memory and dynamic textures lock through a CPU copy
// of each level that Unlock uploads; render-target textures live in the default pool and are
// drawn into through their level surfaces. Row 0 of the memory layout is the top row, which is
// also what texture coordinate v = 0 samples.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "objects/device_child.h"
#include "objects/formats.h"
#include "gl/gl_context.h"
#include "objects/surface.h"

namespace driftglow::d3d9 {

class Texture final : public Resource<IDirect3DTexture9, D3DRTYPE_TEXTURE, IID_IUnknown, IID_IDirect3DResource9,
                                      IID_IDirect3DBaseTexture9, IID_IDirect3DTexture9> {
public:
    // Validated arguments; Levels 0 already turned into the full chain.
    Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format, D3DPOOL pool);
    ~Texture() override;

    DWORD SetLOD(DWORD LODNew) override;
    DWORD GetLOD() override;
    DWORD GetLevelCount() override;
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override;
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT AddDirtyRect(const RECT* pDirtyRect) override;

    GLuint GlName() const { return name_; }
    const FormatInfo& Format() const { return format_; }
    Surface& Level(UINT level) { return *levels_[level].surface; }
    static UINT FullChainLength(UINT width, UINT height);

private:
    struct LevelData {
        UINT width;
        UINT height;
        std::vector<BYTE> memory;
        bool locked = false;
        bool readOnly = false;
        std::unique_ptr<Surface> surface;
    };
    void Upload(UINT level);

    std::shared_ptr<GlContext> context_;
    const FormatInfo& format_;
    DWORD usage_;
    GLuint name_ = 0;
    std::vector<LevelData> levels_;
    DWORD lod_ = 0;
    D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

}  // namespace driftglow::d3d9
