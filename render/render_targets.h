// The sixteen full-screen render targets of a frame, named for what each holds, and which of
// them each way of computing a frame needs. A frame draws them in this order, and ends with the
// composite into the back buffer; each step of a frame is named by what it draws into.
#pragma once

namespace driftglow::render {

enum class RenderTarget : unsigned {
    StrandMask,           // every visible strand sprite as a flat square, depth-tested
    StrandGlow,           // the tinted strand sprites, added up
    BodyFrontFaces,       // the bodies with counter-clockwise triangles culled
    BodyBackFaces,        // the bodies with clockwise triangles culled
    GlowSource,           // the rim bands and centre pieces in the glow colours
    HorizontalBlurLeft,   // the glow source blurred from the left...
    HorizontalBlurRight,  // ...and from the right
    HorizontalBlur,       // the sum of the two
    MergedLayers,         // strands and bodies merged
    VerticalBlurAbove,    // the horizontal blur blurred from above...
    VerticalBlurBelow,    // ...and from below
    Glow,                 // the sum of the two: the whole glow
    LayersPlusGlow,       // the merged layers plus the glow
    Unused13,             // created but never drawn to
    Particles,            // the marine snow
    Unused15,             // created but never drawn to
    BackBuffer,           // the device's own render target 0, where the composite goes
};

// The textures; the back buffer is not one of them.
constexpr unsigned kRenderTargetCount = 16;

constexpr unsigned targetIndex(RenderTarget target) { return static_cast<unsigned>(target); }

// How a frame is computed: the sixteen GL passes, or the fast frame for software renderers
// (GL for the bodies, the sprites and the post-process on the CPU). Both draw the same picture.
enum class FramePath { Literal, Fast };

// Whether a frame computed this way needs the target on the device: the literal frame draws
// into all sixteen, the fast frame only into the two that GL draws and it reads back (the glow
// source goes into the back faces' target first, and is read back before they are drawn there).
constexpr bool pathUsesTarget(FramePath path, RenderTarget target) {
    return path == FramePath::Literal || target == RenderTarget::BodyFrontFaces ||
           target == RenderTarget::BodyBackFaces;
}

}  // namespace driftglow::render
