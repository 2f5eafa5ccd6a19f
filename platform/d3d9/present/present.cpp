// Present's two ways, through the context's binding cache.
#include "present/present.h"

#include "gl/gl_context.h"
#include "objects/surface.h"

#include <algorithm>

namespace driftglow::d3d9 {

// Shows a finished picture in a window, with Present computing the placement once and choosing
// among three paths. If the display takes pictures, CopyPicture fills its buffer from main memory,
// or PutPicture reads the pixels back from GL when there are none in main memory. Otherwise
// SwapPicture blits to the window's back buffer and swaps. The GL paths read through one
// framebuffer holding the picture's texture; PutPicture also keeps a second one for scaling. The
// constructor creates both without making the context current, so the caller must have done that.
Presenter::Presenter(GlContext& context) : context_(context) {
    glGenFramebuffers(1, &source_);
    glGenFramebuffers(1, &scaled_);
}

Presenter::~Presenter() {
    context_.MakeCurrent();
    // Unbinding through the context keeps its cache from naming framebuffers that are about to be
    // deleted.
    context_.BindReadFramebuffer(0);
    context_.BindDrawFramebuffer(0);
    glDeleteFramebuffers(1, &source_);
    glDeleteFramebuffers(1, &scaled_);
    // Exists only if PutPicture has had to scale at least once.
    if (scaledStorage_ != 0) glDeleteRenderbuffers(1, &scaledStorage_);
}

void Presenter::Present(HWND window, const PresentedPicture& picture) {
    display::Surfaces& surfaces = display::CurrentSurfaces();
    display::Placement place;
    // Without a placement the frame is dropped and nothing is drawn.
    if (!surfaces.PlacePicture(window, picture.width, picture.height, picture.keepAspect, place)) return;
    if (surfaces.TakesPictures(picture.softwareRendered)) {
        const std::uint32_t* pixels = picture.surface->MainMemoryPixels();
        if (pixels != nullptr) {
            CopyPicture(window, pixels, picture, place);
        } else {
            PutPicture(window, picture, place);
        }
    } else {
        SwapPicture(window, picture, place);
    }
}

void Presenter::CopyPicture(HWND window, const std::uint32_t* pixels, const PresentedPicture& picture,
                            const display::Placement& place) {
    display::Surfaces& surfaces = display::CurrentSurfaces();
    std::uint32_t* out = surfaces.PictureBuffer(window, place.width, place.height);
    if (out == nullptr) return;
    // Equal sizes need no filtering, and since rows are packed without padding a single copy
    // covers the picture.
    if (place.width == picture.width && place.height == picture.height) {
        std::copy_n(pixels, static_cast<std::size_t>(place.width) * place.height, out);
    } else {
        scaler_.Scale(pixels, picture.width, picture.height, out, place.width, place.height);
    }
    surfaces.ShowPicture(window, place, picture.swapInterval);
}

void Presenter::PutPicture(HWND window, const PresentedPicture& picture, const display::Placement& place) {
    display::Surfaces& surfaces = display::CurrentSurfaces();
    std::uint32_t* pixels = surfaces.PictureBuffer(window, place.width, place.height);
    if (pixels == nullptr) return;
    // Leaves the picture bound for reading, which is all the read-back below needs when the sizes
    // match.
    BindSource(picture.surface->GlTexture());
    if (place.width != picture.width || place.height != picture.height) {
        // Scaled by the renderer into a picture of the placed size first.
        BindScaled(place.width, place.height);
        PrepareBlit();
        glBlitFramebuffer(0, 0, static_cast<GLint>(picture.width), static_cast<GLint>(picture.height), 0, 0,
                          static_cast<GLint>(place.width), static_cast<GLint>(place.height), GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        // glReadPixels takes its pixels from the read framebuffer, so it must be switched from the
        // original to the scaled copy.
        context_.BindReadFramebuffer(scaled_);
    }
    // Row 0 is the top row, as the display wants it.
    glReadPixels(0, 0, static_cast<GLsizei>(place.width), static_cast<GLsizei>(place.height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    surfaces.ShowPicture(window, place, picture.swapInterval);
}

void Presenter::SwapPicture(HWND window, const PresentedPicture& picture, const display::Placement& place) {
    display::Surfaces& surfaces = display::CurrentSurfaces();
    // Comes before the binding below because framebuffer 0 means whichever surface is current.
    if (!surfaces.MakeSurfaceCurrent(window)) return;
    context_.BindDrawFramebuffer(0);
    // A context first made current without a surface has no draw buffer for the window.
    glDrawBuffer(GL_BACK);
    // Needed ahead of the clear as well as the blit, since glClear also obeys the scissor and
    // colour mask.
    PrepareBlit();
    // An offset picture leaves bars beside it, which are painted black so that old back buffer
    // contents don't show.
    if (place.x > 0 || place.y > 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    BindSource(picture.surface->GlTexture());
    // Row 0 of the picture is its top row; the window's GL rows count from the bottom.
    const GLint top = static_cast<GLint>(place.windowHeight) - place.y;
    const bool sameSize = place.width == picture.width && place.height == picture.height;
    // The target's y range runs downwards, which flips the picture. In a 600-high window, a
    // 500-high picture at y 50 goes from 550 down to 50. Equal sizes use GL_NEAREST to copy pixels
    // unfiltered.
    glBlitFramebuffer(0, 0, static_cast<GLint>(picture.width), static_cast<GLint>(picture.height), place.x, top,
                      place.x + static_cast<GLint>(place.width), top - static_cast<GLint>(place.height),
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    surfaces.SwapSurface(window, picture.swapInterval);
}

void Presenter::BindSource(GLuint texture) {
    // Must precede the attachment, which changes whichever framebuffer is bound for reading.
    context_.BindReadFramebuffer(source_);
    if (sourceTexture_ != texture) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        sourceTexture_ = texture;
    }
}

void Presenter::BindScaled(unsigned width, unsigned height) {
    context_.BindDrawFramebuffer(scaled_);
    // Returns only after binding, so the caller can draw into the scaled framebuffer whether or
    // not its storage was kept.
    if (scaledStorage_ != 0 && scaledWidth_ == width && scaledHeight_ == height) return;
    if (scaledStorage_ == 0) glGenRenderbuffers(1, &scaledStorage_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledStorage_);
    // Replaces the storage under the same name, so a resize needs no new renderbuffer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledStorage_);
    scaledWidth_ = width;
    scaledHeight_ = height;
}

// Blits never write outside the target, and write every channel.
void Presenter::PrepareBlit() {
    context_.Enable(GL_SCISSOR_TEST, false);
    context_.ColorMask({true, true, true, true});
}

}  // namespace driftglow::d3d9
