// ID3DXFont: text drawn from a glyph atlas texture with the font's own program. Each DrawTextA
// saves the device state it touches, draws all its glyphs in one call and puts the state back.
#include "platform/d3d9/com_object.h"
#include "platform/d3d9/program_binding.h"
#include "platform/d3dx9/d3dx9_core.h"
#include "font/glyph_atlas.h"
#include "font/text_layout.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

// Implements a Direct3D 9 font whose glyphs sit in one texture and are drawn as textured
// triangles. D3DXCreateFontA fills a description, and CreateFont builds the glyph atlas, then the
// Font, then its device objects, which must exist before text can be drawn. DrawTextA lays the
// string out against the atlas and either reports the size or passes the quads to Draw. Draw
// changes shared device state, so it works under a SavedDeviceState that restores it on every
// return after that point.
constexpr char kVertexProgram[] = R"(#version 330 core
in vec4 POSITION0;
in vec4 TEXCOORD0;
uniform vec4 viewport;  // x, y, width, height in pixels
out vec2 atlasCoord;
void main() {
    vec2 p = (POSITION0.xy - viewport.xy) / viewport.zw;
    gl_Position = vec4(2.0 * p.x - 1.0, 1.0 - 2.0 * p.y, 0.0, 1.0);
    atlasCoord = TEXCOORD0.xy;
}
)";

// The texture supplies only alpha, which scales the alpha of the draw colour. Coverage of 0.5 with
// a colour alpha of 0.5 gives 0.25, and the blend states then mix the text with the target.
constexpr char kFragmentProgram[] = R"(#version 330 core
uniform sampler2D atlas;
uniform vec4 colour;
in vec2 atlasCoord;
out vec4 fragmentColour;
void main() {
    fragmentColour = vec4(colour.rgb, colour.a * texture(atlas, atlasCoord).a);
}
)";

// Four packed floats, 16 bytes: the position at offset 0 and the atlas coordinates at offset 8.
// The vertex declaration below repeats these offsets, so the two must change together.
struct TextVertex {
    float x, y, u, v;
};

const D3DVERTEXELEMENT9 kTextVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Render and sampler states the text needs, with the values it draws with.
constexpr std::pair<D3DRENDERSTATETYPE, DWORD> kTextRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZENABLE, D3DZB_FALSE},        {D3DRS_ZWRITEENABLE, FALSE},
};
// Point filtering takes single texels, so neighbouring glyphs in the atlas do not bleed into one
// another. SavedDeviceState walks this table and the one above, so a state added to either is also
// saved and restored.
constexpr std::pair<D3DSAMPLERSTATETYPE, DWORD> kTextSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};
// The sampler states, the texture binding and the program's "atlas" uniform all use this stage.
constexpr DWORD kAtlasStage = 0;

// Clearing the pointer keeps a second call from releasing the same reference twice.
template <typename T>
void ReleaseAndClear(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The device state a text draw changes, taken before and put back after.
class SavedDeviceState {
public:
    // GetTexture and GetVertexDeclaration add a reference to what they return. The destructor owes
    // those releases, which is also why copying is disabled.
    explicit SavedDeviceState(IDirect3DDevice9* device) : device_(device) {
        for (std::size_t i = 0; i < std::size(kTextRenderStates); ++i) {
            device_->GetRenderState(kTextRenderStates[i].first, &renderStates_[i]);
        }
        for (std::size_t i = 0; i < std::size(kTextSamplerStates); ++i) {
            device_->GetSamplerState(kAtlasStage, kTextSamplerStates[i].first, &samplerStates_[i]);
        }
        device_->GetTexture(kAtlasStage, &texture_);
        device_->GetVertexDeclaration(&declaration_);
        device_->GetFVF(&fvf_);
        program_ = d3d9::GetProgram(device_);
    }
    ~SavedDeviceState() {
        for (std::size_t i = 0; i < std::size(kTextRenderStates); ++i) {
            device_->SetRenderState(kTextRenderStates[i].first, renderStates_[i]);
        }
        for (std::size_t i = 0; i < std::size(kTextSamplerStates); ++i) {
            device_->SetSamplerState(kAtlasStage, kTextSamplerStates[i].first, samplerStates_[i]);
        }
        device_->SetTexture(kAtlasStage, texture_);
        // A nonzero FVF means the vertex format was set through SetFVF, so it is put back the same
        // way and GetFVF keeps its answer. With zero, the saved declaration is what describes the
        // vertices.
        if (fvf_ != 0) {
            device_->SetFVF(fvf_);
        } else {
            device_->SetVertexDeclaration(declaration_);
        }
        d3d9::SetProgram(device_, program_);
        // Released after being set again, so that our references keep both objects alive until the
        // device holds them once more.
        ReleaseAndClear(texture_);
        ReleaseAndClear(declaration_);
    }
    SavedDeviceState(const SavedDeviceState&) = delete;
    SavedDeviceState& operator=(const SavedDeviceState&) = delete;

private:
    // Borrowed without a reference: the guard lives within one Draw call, during which the Font
    // holds the device.
    IDirect3DDevice9* device_;
    DWORD renderStates_[std::size(kTextRenderStates)] = {};
    DWORD samplerStates_[std::size(kTextSamplerStates)] = {};
    IDirect3DBaseTexture9* texture_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    DWORD fvf_ = 0;
    // Sharing ownership keeps the earlier program alive while the text program is bound.
    std::shared_ptr<d3d9::Program> program_;
};

// Built in two steps: the constructor stores its arguments and takes a device reference, while
// CreateDeviceObjects does the work that can fail. The object is not ready for drawing until that
// call has succeeded.
class Font final : public d3d9::ComObject<ID3DXFont, IID_IUnknown> {
public:
    Font(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, std::unique_ptr<GlyphAtlas> atlas)
        : device_(device), desc_(desc), atlas_(std::move(atlas)) {
        device_->AddRef();
    }

    // Works after a partly failed setup too, since pointers that were not filled are still null.
    // The device goes last because the other objects were created from it.
    ~Font() override {
        ReleaseAndClear(texture_);
        ReleaseAndClear(declaration_);
        device_->Release();
    }

    // The device objects: atlas texture, program and vertex declaration.
    HRESULT CreateDeviceObjects() {
        // One mip level is enough because the mip filter is off for text. The managed pool lets
        // the contents survive a device reset.
        HRESULT result = device_->CreateTexture(static_cast<UINT>(atlas_->Width()), static_cast<UINT>(atlas_->Height()),
                                                1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr);
        if (SUCCEEDED(result)) {
            result = FillAtlasTexture();
        }
        if (SUCCEEDED(result)) {
            result = device_->CreateVertexDeclaration(kTextVertexElements, &declaration_);
        }
        // Catches a failure of any of the three steps above, as each later step is skipped once
        // result holds an error. What was already created stays in the members for the destructor
        // to release.
        if (FAILED(result)) {
            return result;
        }
        std::string log;
        program_ = d3d9::Program::Create(device_, kVertexProgram, kFragmentProgram, log);
        if (!program_) {
            std::fprintf(stderr, "D3DXCreateFontA: the text program does not build:\n%s\n", log.c_str());
            return E_FAIL;
        }
        viewportLocation_ = program_->UniformLocation("viewport");
        colourLocation_ = program_->UniformLocation("colour");
        // Set once here, since the stage is a constant; the viewport and colour uniforms are set
        // on each draw.
        program_->SetSampler(program_->UniformLocation("atlas"), kAtlasStage);
        return D3D_OK;
    }

    HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
        if (ppDevice == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        d3d9::HandOut(ppDevice, device_);
        return D3D_OK;
    }

    HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override {
        if (pDesc == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *pDesc = desc_;
        return D3D_OK;
    }

    INT DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                  D3DCOLOR Color) override {
        // Drawing through a sprite is not supported, so passing one returns 0, as do a null string
        // and a null rectangle.
        if (pSprite != nullptr || pString == nullptr || pRect == nullptr) {
            return 0;
        }
        // A negative Count means the string ends at its terminating zero. Otherwise Count is taken
        // as the length in bytes.
        const std::size_t length = Count < 0 ? std::strlen(pString) : static_cast<std::size_t>(Count);
        try {
            const TextLayout layout = LayOutText(*atlas_, std::string_view(pString, length), *pRect, Format);
            // Measuring keeps the left and top edges and moves the other two. With left 10 and a
            // layout width of 50, right becomes 60. Nothing is drawn in this mode.
            if ((Format & DT_CALCRECT) != 0) {
                pRect->right = pRect->left + layout.width;
                pRect->bottom = pRect->top + layout.height;
                return layout.height;
            }
            return Draw(layout, Color) ? layout.height : 0;
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    // The atlas lives in the managed pool and the program survives a reset: nothing to do.
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    HRESULT FillAtlasTexture() {
        D3DLOCKED_RECT locked{};
        const HRESULT result = texture_->LockRect(0, &locked, nullptr, 0);
        if (FAILED(result)) {
            return result;
        }
        const std::vector<BYTE>& coverage = atlas_->Coverage();
        // Rows are found through Pitch, since a locked row may be longer than Width * 4 bytes,
        // whereas the coverage array is packed with one byte per texel. A coverage of 0x80 is
        // stored as 0x80FFFFFF.
        for (int y = 0; y < atlas_->Height(); ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                                 static_cast<std::ptrdiff_t>(locked.Pitch) * y);
            for (int x = 0; x < atlas_->Width(); ++x) {
                // White glyphs whose alpha is the coverage; the colour comes from the draw.
                row[x] = (static_cast<DWORD>(coverage[static_cast<std::size_t>(y) * atlas_->Width() + x]) << 24) |
                         0x00FFFFFFu;
            }
        }
        return texture_->UnlockRect(0);
    }

    bool Draw(const TextLayout& layout, D3DCOLOR colour) {
        // Text without visible glyphs counts as drawn, so DrawTextA still returns the layout
        // height.
        if (layout.quads.empty()) {
            return true;
        }
        std::vector<TextVertex> vertices;
        vertices.reserve(layout.quads.size() * 6);
        for (const GlyphQuad& q : layout.quads) {
            const TextVertex topLeft{q.left, q.top, q.u0, q.v0};
            const TextVertex topRight{q.right, q.top, q.u1, q.v0};
            const TextVertex bottomLeft{q.left, q.bottom, q.u0, q.v1};
            const TextVertex bottomRight{q.right, q.bottom, q.u1, q.v1};
            // Two triangles per glyph that share the edge from top right to bottom left. Six
            // vertices per quad match the reserve above, and culling is off, so the winding does
            // not matter.
            vertices.insert(vertices.end(), {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft});
        }
        D3DVIEWPORT9 viewport{};
        // The vertex program divides by the viewport size, so a zero width or height is refused.
        // This happens before any device state has been changed.
        if (FAILED(device_->GetViewport(&viewport)) || viewport.Width == 0 || viewport.Height == 0) {
            return false;
        }
        // With a viewport of 800 by 600 at the origin, the vertex program maps pixel (400, 150) to
        // (0.5, 0.25) and then to clip position (0, 0.5). Y is flipped because pixels count
        // downwards.
        const float viewportValues[4] = {static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                                         static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)};
        // D3DCOLOR is packed as ARGB and the program wants RGBA: 0x80FF0000 becomes (1, 0, 0,
        // 0.502).
        const float colourValues[4] = {
            static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
            static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f};

        // Must come before the first Set call below, or it would record the text's own states. Its
        // destructor runs after the draw in the return statement, and also when SetProgram fails.
        const SavedDeviceState saved(device_);
        for (const auto& [state, value] : kTextRenderStates) {
            device_->SetRenderState(state, value);
        }
        for (const auto& [state, value] : kTextSamplerStates) {
            device_->SetSamplerState(kAtlasStage, state, value);
        }
        device_->SetTexture(kAtlasStage, texture_);
        device_->SetVertexDeclaration(declaration_);
        if (FAILED(d3d9::SetProgram(device_, program_))) {
            return false;
        }
        program_->SetVector4(viewportLocation_, viewportValues);
        program_->SetVector4(colourLocation_, colourValues);
        // The primitive count is in triangles: 10 glyphs make 60 vertices and 20 triangles. The
        // vertices are passed straight from memory, so no vertex buffer is kept.
        return SUCCEEDED(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                                  vertices.data(), sizeof(TextVertex)));
    }

    // A counted reference, taken in the constructor and released in the destructor.
    IDirect3DDevice9* device_;
    D3DXFONT_DESCA desc_;
    // Still needed once the texture is filled, because DrawTextA lays text out from it.
    std::unique_ptr<GlyphAtlas> atlas_;
    IDirect3DTexture9* texture_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    std::shared_ptr<d3d9::Program> program_;
    // In OpenGL a location of -1 stands for no uniform; CreateDeviceObjects replaces both values.
    int viewportLocation_ = -1;
    int colourLocation_ = -1;
};

HRESULT CreateFont(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, LPD3DXFONT* font) {
    std::string error;
    // The atlas comes first because the size and contents of the texture depend on it. If it
    // cannot be built, no Font exists yet and there is nothing to undo.
    std::unique_ptr<GlyphAtlas> atlas =
        GlyphAtlas::Create({desc.FaceName, desc.Height, desc.Weight, desc.Italic != FALSE}, error);
    if (!atlas) {
        std::fprintf(stderr, "D3DXCreateFontA: %s\n", error.c_str());
        return E_FAIL;
    }
    auto* created = new Font(device, desc, std::move(atlas));
    const HRESULT result = created->CreateDeviceObjects();
    if (FAILED(result)) {
        // Given up through its reference count like any COM object, which lets the destructor free
        // whatever setup had created. The caller's pointer is written on success alone.
        created->Release();
        return result;
    }
    *font = created;
    return D3D_OK;
}

}  // namespace
}  // namespace driftglow::d3dx9

HRESULT D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        LPD3DXFONT* ppFont) {
    // The output pointer is checked and cleared before the device is looked at, so later failures
    // leave the caller with null.
    if (ppFont == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppFont = nullptr;
    if (pDevice == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    D3DXFONT_DESCA desc{Height,
                        Width,
                        Weight,
                        MipLevels,
                        Italic,
                        static_cast<BYTE>(CharSet),
                        static_cast<BYTE>(OutputPrecision),
                        static_cast<BYTE>(Quality),
                        static_cast<BYTE>(PitchAndFamily),
                        {}};
    if (pFaceName != nullptr) {
        // The face name array starts zeroed and at most its size minus one is copied, so a longer
        // name is cut off but still ends in a zero. A null name leaves it empty.
        std::strncpy(desc.FaceName, pFaceName, sizeof(desc.FaceName) - 1);
    }
    try {
        return driftglow::d3dx9::CreateFont(pDevice, desc, ppFont);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
