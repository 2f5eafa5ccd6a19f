// The snapshot renderer: one technique, position and normal from a keyframe buffer, lit from
// above with a soft rim, each body part in its own tint; culling off, depth on.
#include "tools/snapshot/snapshot_renderer.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/d3d9/offscreen_device.h"
#include "render/effect_passes.h"

using driftglow::render::forEachEffectPass;
using driftglow::render::KeyframeVertex;
using driftglow::render::MeshSet;

namespace driftglow::snapshot {
namespace {

// Draws mesh sets at one keyframe into an off-screen back buffer and carries the pixels through to
// a PNG. The constructor prepares the device, vertex layout, effect and camera once; each Render
// call then clears, draws its sets with this effect and reads the result back through ReadSurface.
// Tile joins such images into one sheet and WritePng stores it. An Image holds 32-bit ARGB words
// row by row without padding, and the last three functions depend on that layout.
constexpr char kEffect[] = R"(
float4x4 viewProjection;
float4 tint = {0.6, 0.85, 1.0, 1.0};

vertexprogram part_vs <<<
#version 330 core
in vec3 POSITION0;
in vec3 NORMAL0;
uniform mat4 viewProjection;
out vec3 normal;
void main() {
    gl_Position = vec4(POSITION0, 1.0) * viewProjection;
    normal = NORMAL0;
}
>>>

fragmentprogram part_fs <<<
#version 330 core
uniform vec4 tint;
in vec3 normal;
out vec4 colour;
void main() {
    vec3 n = normalize(normal);
    float light = abs(dot(n, normalize(vec3(0.3, 0.8, -0.5))));
    float rim = pow(1.0 - abs(dot(n, normalize(vec3(0.0, 0.35, -0.94)))), 3.0);
    colour = vec4(tint.rgb * (0.25 + 0.75 * light) + vec3(0.35) * rim, 1.0);
}
>>>

technique snapshot {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        Lighting = false;
        VertexProgram = part_vs;
        FragmentProgram = part_fs;
    }
}
)";

// Tints by vertex count: domes pale blue, the rim band teal, the organs rose.
D3DXVECTOR4 TintOf(const MeshSet& set, std::size_t position) {
    // The position is the index in the list given to Render, not the number of the mesh set. A set
    // drawn alone is at position 0, so it gets the paler blue unless its vertex count picks
    // another tint.
    if (set.vertexCount == 256) return {0.3f, 0.9f, 0.85f, 1};
    if (set.vertexCount == 81) return {0.95f, 0.55f, 0.8f, 1};
    return position == 0 ? D3DXVECTOR4{0.6f, 0.85f, 1.0f, 1} : D3DXVECTOR4{0.45f, 0.6f, 0.95f, 1};
}

}  // namespace

SnapshotRenderer::SnapshotRenderer(UINT width, UINT height, float zoom) {
    // Set before the first early return, so the matrix is defined even when no device could be
    // made.
    D3DXMatrixIdentity(&viewProjection_);
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D_ == nullptr) return;
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(width, height);
    if (FAILED(CreateOffscreenDevice(direct3D_, parameters, &device_))) return;
    // The normal starts at byte 12, right after a position of three 4-byte floats. This must match
    // the layout of KeyframeVertex, whose size Render uses as the stride.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END(),
    };
    if (FAILED(device_->CreateVertexDeclaration(elements, &declaration_))) declaration_ = nullptr;
    // The length leaves out the terminating zero of the string literal.
    if (FAILED(
            D3DXCreateEffect(device_, kEffect, sizeof kEffect - 1, nullptr, nullptr, 0, nullptr, &effect_, nullptr))) {
        effect_ = nullptr;
    }
    const D3DXVECTOR3 at(0, 1.5f, 0), up(0, 1, 0);
    // Zoom divides the distance from the target point and keeps the viewing direction, so it must
    // not be zero. The offset is (0, 7.5, -20); zoom 4 shrinks it to (0, 1.875, -5) and puts the
    // eye at (0, 3.375, -5).
    const D3DXVECTOR3 eye = at + (D3DXVECTOR3(0, 9, -20) - at) * (1.0f / zoom);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The near and far planes at 1 and 100 limit the useful zoom: the eye is about 21.4 units from
    // the target at zoom 1, about 85 at 0.25 and about 1.3 at 16.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, static_cast<float>(width) / static_cast<float>(height), 1,
                               100);
    // View comes before projection because D3DX matrices act on row vectors; the vertex shader
    // likewise puts the position on the left of the product.
    D3DXMatrixMultiply(&viewProjection_, &view, &projection);
}

// Each pointer is tested because construction may have stopped early. The effect and the
// declaration go before the device that made them, and the device before Direct3D.
SnapshotRenderer::~SnapshotRenderer() {
    if (effect_) effect_->Release();
    if (declaration_) declaration_->Release();
    if (device_) device_->Release();
    if (direct3D_) direct3D_->Release();
}

bool SnapshotRenderer::Render(const std::vector<const MeshSet*>& sets, unsigned keyframe, Image& image) {
    if (!Ready()) return false;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    device_->BeginScene();
    device_->SetVertexDeclaration(declaration_);
    effect_->SetMatrix("viewProjection", &viewProjection_);
    bool drawn = true;
    forEachEffectPass(effect_, [&] {
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const MeshSet& set = *sets[i];
            // A set without this keyframe or without indices is skipped, but the others are still
            // drawn and the image is still filled. The call then returns false, so the caller can
            // tell the picture is incomplete.
            if (keyframe >= set.keyframeBuffers.size() || set.keyframeBuffers[keyframe] == nullptr ||
                set.indexBuffer == nullptr) {
                drawn = false;
                continue;
            }
            const D3DXVECTOR4 tint = TintOf(set, i);
            effect_->SetVector("tint", &tint);
            // Each keyframe has its own vertex buffer while the index buffer is shared, so
            // choosing a keyframe only changes the stream source.
            device_->SetStreamSource(0, set.keyframeBuffers[keyframe], 0, sizeof(KeyframeVertex));
            device_->SetIndices(set.indexBuffer);
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, set.vertexCount, 0, set.faceCount);
        }
    });
    device_->EndScene();

    IDirect3DSurface9* backBuffer = nullptr;
    // The && keeps ReadSurface from running on a null surface when the back buffer cannot be had.
    const bool read =
        SUCCEEDED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && ReadSurface(backBuffer, image);
    if (backBuffer) backBuffer->Release();
    return drawn && read;
}

bool ReadSurface(IDirect3DSurface9* surface, Image& image) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    IDirect3DDevice9* device = nullptr;
    surface->GetDevice(&device);
    IDirect3DSurface9* copy = nullptr;
    // A render target generally cannot be locked directly, so its pixels go through a
    // system-memory surface. GetRenderTargetData needs both surfaces to have the same size and
    // format, so the source must be A8R8G8B8 as well.
    bool read = SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8,
                                                              D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
                SUCCEEDED(device->GetRenderTargetData(surface, copy));
    D3DLOCKED_RECT locked{};
    if (read && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        image.width = desc.Width;
        image.height = desc.Height;
        image.argb.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are copied one at a time because the locked pitch may be larger than the 4 *
            // Width bytes of pixels, while the image has no gaps between rows.
            std::memcpy(&image.argb[static_cast<std::size_t>(y) * desc.Width],
                        static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        4 * desc.Width);
        }
        copy->UnlockRect();
    } else {
        // On failure the image keeps its earlier contents, so callers must check the result before
        // using it.
        read = false;
    }
    if (copy) copy->Release();
    // GetDevice added a reference to the device, which has to be given back on success and failure
    // alike.
    device->Release();
    return read;
}

Image Tile(const std::vector<Image>& images, UINT columns) {
    Image out;
    if (images.empty() || columns == 0) return out;
    // Rounds up so that a partly filled last row still gets its space: 7 images in 3 columns give
    // (7 + 2) / 3 = 3 rows.
    const UINT rows = static_cast<UINT>((images.size() + columns - 1) / columns);
    // The first image sets the cell size for the whole sheet.
    const UINT w = images[0].width, h = images[0].height;
    out.width = w * columns;
    out.height = h * rows;
    // The background shows in cells without an image and around images smaller than the cell.
    out.argb.assign(static_cast<std::size_t>(out.width) * out.height, kBackground);
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Images fill the sheet row by row. With 3 columns and cells of 320x240, image 5 is in
        // column 2 of row 1, at left 640 and top 240.
        const UINT left = static_cast<UINT>(i % columns) * w, top = static_cast<UINT>(i / columns) * h;
        // Larger images are clipped to the cell in both directions, so they cannot spill into a
        // neighbour or past the end of the sheet.
        for (UINT y = 0; y < h && y < images[i].height; ++y) {
            std::memcpy(&out.argb[static_cast<std::size_t>(top + y) * out.width + left],
                        &images[i].argb[static_cast<std::size_t>(y) * images[i].width],
                        4 * std::min(w, images[i].width));
        }
    }
    return out;
}

bool WritePng(const std::string& path, const Image& image) {
    // A screen shows no alpha: the picture is written opaque.
    std::vector<std::uint32_t> opaque(image.argb);
    // The OR sets the alpha byte to 255 and leaves the colour bits alone. It works on a copy, so
    // the caller's image keeps its alpha.
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
    // libpng expects the fields not set here to be zero, which the empty braces ensure.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words are B, G, R, A bytes in memory
    // A row stride of 0 tells libpng that the rows are tightly packed. It returns 0 when writing
    // fails, for example when the folder does not exist.
    return png_image_write_to_file(&png, path.c_str(), 0, opaque.data(), 0, nullptr) != 0;
}

}  // namespace driftglow::snapshot
