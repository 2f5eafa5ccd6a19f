// Render and sampler states and texture stages: shadowed on set, flushed to GL at draw.
#include <bit>

#include "device/device.h"
#include "device/render_states.h"

namespace driftglow::d3d9 {
namespace {

// Keeps D3D state in shadow arrays and sends it to GL only when flushed. The set calls check their
// arguments, skip a value that is already stored, and otherwise store it and raise a dirty bit;
// the get calls read the shadow copies back without asking GL. Render states share one bit per
// group, chosen by DirtyGroup, while textures and samplers have one bit per stage.
// FlushRenderStates and FlushSamplers then translate what is marked and clear those bits. A state
// that maps to 0 is stored and readable but triggers no flush.
unsigned DirtyGroup(DWORD state) {
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC: return Device::kDirtyDepth;
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case D3DRS_BLENDFACTOR: return Device::kDirtyBlend;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_DITHERENABLE: return Device::kDirtyRaster;
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC: return Device::kDirtyStencil;
    case D3DRS_COLORWRITEENABLE: return Device::kDirtyColorMask;
    default: return 0;
    }
}

// Takes one byte of an ARGB colour as 0 to 1: shift 16 is red, 8 green, 0 blue, 24 alpha. For
// 0x80FF0000, shift 16 gives 255 / 255 = 1.0 and shift 24 gives 128 / 255, about 0.5.
float Channel(DWORD color, int shift) { return ((color >> shift) & 0xFF) / 255.0f; }

}  // namespace

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (!IsKnownRenderState(State)) return D3DERR_INVALIDCALL;
    DWORD& current = renderStates_[State];
    if (current == Value) return D3D_OK;
    current = Value;
    dirty_ |= DirtyGroup(State);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (pValue == nullptr || !IsKnownRenderState(State)) return D3DERR_INVALIDCALL;
    *pValue = renderStates_[State];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    // A null result is ambiguous: pTexture may be null, which clears the stage, or may be a
    // texture of another class, which is refused. The condition below tells the two apart.
    auto* texture = dynamic_cast<Texture*>(pTexture);
    // Only textures the GPU can read: not system-memory or scratch ones.
    if (Stage >= kSamplerStageCount || (pTexture != nullptr && texture == nullptr) ||
        (texture != nullptr && (&texture->OwningDevice() != this || texture->Pool() == D3DPOOL_SYSTEMMEM ||
                                texture->Pool() == D3DPOOL_SCRATCH))) {
        return D3DERR_INVALIDCALL;
    }
    if (textures_[Stage] == texture) return D3D_OK;
    textures_[Stage] = Ref<Texture>(texture);
    dirtyTextures_ |= 1u << Stage;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (ppTexture == nullptr) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (Stage >= kSamplerStageCount) return D3DERR_INVALIDCALL;
    // An empty stage is not an error here: D3D_OK comes back, unlike GetRenderTarget, which
    // reports D3DERR_NOTFOUND.
    HandOut(ppTexture, static_cast<IDirect3DBaseTexture9*>(textures_[Stage].Get()));
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    // Both ends are tested because the enumeration starts at 1, so 0 is no sampler state. Type
    // then indexes the stage's row directly.
    if (Sampler >= kSamplerStageCount || Type < D3DSAMP_ADDRESSU || Type > D3DSAMP_DMAPOFFSET) {
        return D3DERR_INVALIDCALL;
    }
    DWORD& current = samplerStates_[Sampler][Type];
    if (current == Value) return D3D_OK;
    current = Value;
    dirtySamplers_ |= 1u << Sampler;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (pValue == nullptr || Sampler >= kSamplerStageCount || Type < D3DSAMP_ADDRESSU || Type > D3DSAMP_DMAPOFFSET) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = samplerStates_[Sampler][Type];
    return D3D_OK;
}

// Sends each marked group as a whole, so one changed blend factor resends the full blend setup.
// The context must already be current: the stencil calls go straight to GL and nothing in this
// body makes it so.
void Device::FlushRenderStates() {
    const auto& rs = renderStates_;
    GlContext& gl = *context_;
    if (dirty_ & kDirtyDepth) {
        // Without a depth buffer there is nothing to test against.
        gl.Enable(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_);
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
        gl.DepthFunc(GlCompareFunction(rs[D3DRS_ZFUNC]));
    }
    if (dirty_ & kDirtyBlend) {
        gl.Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
        // When separate alpha is off, alpha takes the colour factors and operation, and the stored
        // alpha states are left unread.
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
        const GLenum source = GlBlendFactor(rs[D3DRS_SRCBLEND], true);
        const GLenum destination = GlBlendFactor(rs[D3DRS_DESTBLEND], false);
        gl.BlendFunc(source, destination, separate ? GlBlendFactor(rs[D3DRS_SRCBLENDALPHA], true) : source,
                     separate ? GlBlendFactor(rs[D3DRS_DESTBLENDALPHA], false) : destination);
        const GLenum operation = GlBlendOperation(rs[D3DRS_BLENDOP]);
        gl.BlendEquation(operation, separate ? GlBlendOperation(rs[D3DRS_BLENDOPALPHA]) : operation);
        const DWORD factor = rs[D3DRS_BLENDFACTOR];
        gl.BlendColor({Channel(factor, 16), Channel(factor, 8), Channel(factor, 0), Channel(factor, 24)});
    }
    if (dirty_ & kDirtyRaster) {
        // GL's front faces are D3D's clockwise ones (set once with the context).
        const DWORD cull = rs[D3DRS_CULLMODE];
        // Other cull values turn culling off. With clockwise faces as GL's front, D3DCULL_CW culls
        // GL_FRONT and D3DCULL_CCW culls GL_BACK.
        gl.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        gl.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        const DWORD fill = rs[D3DRS_FILLMODE];
        gl.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        gl.Enable(GL_DITHER, rs[D3DRS_DITHERENABLE] != FALSE);
    }
    if (dirty_ & kDirtyStencil) {
        gl.Enable(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != FALSE && depthStencil_);
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != FALSE;
        // Keeps the low 8 bits: 0x101 becomes 1, where GL would clamp it to 255 on an 8-bit
        // buffer.
        const GLint reference = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
        glStencilFuncSeparate(GL_FRONT, GlCompareFunction(rs[D3DRS_STENCILFUNC]), reference, rs[D3DRS_STENCILMASK]);
        glStencilOpSeparate(GL_FRONT, GlStencilOperation(rs[D3DRS_STENCILFAIL]),
                            GlStencilOperation(rs[D3DRS_STENCILZFAIL]), GlStencilOperation(rs[D3DRS_STENCILPASS]));
        // The CCW states describe GL's back faces. With two-sided mode off, the back gets the
        // front's settings, so both windings behave alike; reference and masks are shared in
        // either mode.
        const DWORD back = twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC;
        glStencilFuncSeparate(GL_BACK, GlCompareFunction(rs[back]), reference, rs[D3DRS_STENCILMASK]);
        glStencilOpSeparate(GL_BACK, GlStencilOperation(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            GlStencilOperation(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            GlStencilOperation(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    }
    if (dirty_ & kDirtyColorMask) {
        const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        gl.ColorMask({(mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                      (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0});
    }
    // The framebuffer and viewport bits stay set, since FlushFramebuffer handles and clears them.
    dirty_ &= ~(kDirtyDepth | kDirtyBlend | kDirtyRaster | kDirtyStencil | kDirtyColorMask);
}

void Device::FlushSamplers() {
    // bits &= bits - 1 drops the lowest set bit, so 0b1010 visits stage 1, then stage 3. The loop
    // ends at zero, which __builtin_ctz must not be given.
    for (unsigned bits = dirtyTextures_; bits != 0; bits &= bits - 1) {
        const unsigned stage = static_cast<unsigned>(__builtin_ctz(bits));
        context_->BindTexture(stage, textures_[stage] ? textures_[stage]->GlName() : 0);
    }
    dirtyTextures_ = 0;
    for (unsigned bits = dirtySamplers_; bits != 0; bits &= bits - 1) {
        const unsigned stage = static_cast<unsigned>(__builtin_ctz(bits));
        const auto& ss = samplerStates_[stage];
        const GLuint sampler = samplers_[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddressMode(ss[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddressMode(ss[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(GlAddressMode(ss[D3DSAMP_ADDRESSW])));
        const DWORD border = ss[D3DSAMP_BORDERCOLOR];
        const GLfloat borderColor[4] = {Channel(border, 16), Channel(border, 8), Channel(border, 0),
                                        Channel(border, 24)};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
        // GL folds D3D's minification and mip filters into one value, so a change to either needs
        // both.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            static_cast<GLint>(GlMinFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER])));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GlMagFilter(ss[D3DSAMP_MAGFILTER])));
        // The DWORD holds the bits of a float: 0xBF800000 is -1.0. A numeric cast would turn it
        // into a value above three billion.
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(ss[D3DSAMP_MIPMAPLODBIAS]));
        // D3DSAMP_MAXMIPLEVEL names the most detailed level allowed, so it becomes the lower LOD
        // bound: 2 keeps levels 0 and 1 out of use.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
    }
    dirtySamplers_ = 0;
}

}  // namespace driftglow::d3d9
