// The sixteen steps of a frame, in order, with their render states and effect values.
#include "render/frame_render.h"

#include "render/effect_passes.h"
#include "render/frame_look.h"
#include "render/release_and_clear.h"

namespace driftglow::render {

namespace {

class Frame {
public:
    Frame(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene, const FrameSettings& settings,
          FrameStepObserver observer, void* observerContext)
        : device_(device),
          resources_(resources),
          scene_(scene),
          settings_(settings),
          observer_(observer),
          observerContext_(observerContext) {}

    void draw() {
        device_->GetRenderTarget(0, &resources_.savedBackBuffer);
        D3DSURFACE_DESC desc{};
        if (resources_.savedBackBuffer == nullptr || FAILED(resources_.savedBackBuffer->GetDesc(&desc))) {
            releaseAndClear(resources_.savedBackBuffer);
            return;
        }
        const bool fast = settings_.path == FramePath::Fast && prepareFast(desc);
        // A device restored for the fast frame has only its targets; falling back makes the rest.
        if (!makeRenderTargets(device_, desc, resources_, fast ? FramePath::Fast : FramePath::Literal)) {
            releaseAndClear(resources_.savedBackBuffer);
            return;
        }
        if (fast) {
            drawFast();
            return;
        }
        strandMask();
        stepDone(RenderTarget::StrandMask);
        strandGlow();
        stepDone(RenderTarget::StrandGlow);
        glLayers();
        // The blurs, sums and merges replace what their targets held.
        setBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
        blur(kHorizontalBlur);
        merge();
        stepDone(RenderTarget::MergedLayers);
        blur(kVerticalBlur);
        glowPlusLayers();
        stepDone(RenderTarget::LayersPlusGlow);
        particles();
        stepDone(RenderTarget::Particles);
        composite();
        stepDone(RenderTarget::BackBuffer);
    }

private:
    bool prepareFast(const D3DSURFACE_DESC& desc) {
        if (!FastFrame::supports(desc.Format)) return false;
        if (!resources_.fastFrame) resources_.fastFrame = std::make_unique<FastFrame>();
        return resources_.fastFrame->prepare(device_, desc, resources_.strandSpriteTexture, scene_);
    }

    // GL draws the bodies and the glow source; the CPU the sprites and the post-process. The glow
    // source borrows the back faces' target: once read back, the back faces are drawn there
    // while the CPU blurs it.
    void drawFast() {
        FastFrame& fast = *resources_.fastFrame;
        // The GL layers first: a software renderer rasterises them on its own threads while the
        // sprites, which fill other targets, are drawn on ours.
        bodies(RenderTarget::BodyFrontFaces, D3DCULL_CCW);
        stepDone(RenderTarget::BodyFrontFaces);
        // With the culling the back faces leave it in the literal frame.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        glowSource(RenderTarget::BodyBackFaces);
        stepDone(RenderTarget::GlowSource);
        fast.drawSprites(scene_);
        stepDone(RenderTarget::StrandMask);
        const auto target = [&](RenderTarget t) { return resources_.renderTarget(t); };
        // The read-backs and the blur sweep between them, each its own step.
        bool read = fast.blurGlowSource(device_, target(RenderTarget::BodyBackFaces), [&] {
            stepDone(RenderTarget::HorizontalBlurLeft);
            bodies(RenderTarget::BodyBackFaces, D3DCULL_CW);
            stepDone(RenderTarget::BodyBackFaces);
        });
        stepDone(RenderTarget::HorizontalBlur);
        read =
            read && fast.readBodies(device_, target(RenderTarget::BodyFrontFaces), target(RenderTarget::BodyBackFaces));
        stepDone(RenderTarget::HorizontalBlurRight);
        // The states the literal frame leaves behind, for whatever is drawn over the frame.
        device_->SetRenderTarget(0, resources_.savedBackBuffer);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        setBlend(D3DBLEND_ONE, D3DBLEND_ONE);
        if (read)
            fast.compose(device_, static_cast<float>(settings_.backgroundLight) * 0.01f, resources_.savedBackBuffer);
        stepDone(RenderTarget::BackBuffer);
        resources_.savedBackBuffer->Release();
        resources_.savedBackBuffer = nullptr;
    }

    // The steps both paths draw with GL: the bodies' two windings and the glow source.
    void glLayers() {
        bodies(RenderTarget::BodyFrontFaces, D3DCULL_CCW);
        stepDone(RenderTarget::BodyFrontFaces);
        bodies(RenderTarget::BodyBackFaces, D3DCULL_CW);
        stepDone(RenderTarget::BodyBackFaces);
        glowSource();
        stepDone(RenderTarget::GlowSource);
    }

    void stepDone(RenderTarget drawn) {
        if (observer_) observer_(drawn, observerContext_);
    }

    void bindTarget(RenderTarget target) {
        resources_.renderTarget(target)->GetSurfaceLevel(0, &resources_.targetSurface);
        device_->SetRenderTarget(0, resources_.targetSurface);
        resources_.targetSurface->Release();
        resources_.targetSurface = nullptr;
    }

    // Only the strand mask draws with the depth test; every other step has it off, so its clear
    // leaves the depth buffer alone (on a software renderer a depth clear costs as much as the
    // colour's).
    void clear(DWORD buffers = D3DCLEAR_TARGET) { device_->Clear(0, nullptr, buffers, 0, 1.0f, 0); }

    void setBlend(D3DBLEND source, D3DBLEND destination) {
        device_->SetRenderState(D3DRS_SRCBLEND, source);
        device_->SetRenderState(D3DRS_DESTBLEND, destination);
    }

    // Draws `drawing` between BeginScene and EndScene, or nothing when BeginScene fails.
    template <typename Drawing>
    void inScene(Drawing drawing) {
        if (FAILED(device_->BeginScene())) return;
        drawing();
        device_->EndScene();
    }

    void quadPass(ID3DXEffect* effect) {
        forEachEffectPass(effect, [&] {
            device_->SetStreamSource(0, resources_.backgroundQuadBuffer, 0, sizeof(QuadVertex));
            device_->SetFVF(kQuadFvf);
            device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
        });
    }

    void texture(ID3DXEffect* effect, const char* name, RenderTarget target) {
        effect->SetTexture(name, resources_.renderTarget(target));
    }

    void strandMask() {
        bindTarget(RenderTarget::StrandMask);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        setBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
        clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        inScene([&] {
            for (const auto& jellyfish : scene_.jellyfish) jellyfish->body->drawStrands(device_, 0, settings_.appTime);
        });
    }

    void strandGlow() {
        bindTarget(RenderTarget::StrandGlow);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        setBlend(D3DBLEND_ONE, D3DBLEND_ONE);
        clear();
        inScene([&] {
            for (const auto& jellyfish : scene_.jellyfish) jellyfish->body->drawStrands(device_, 1, settings_.appTime);
        });
    }

    void bodies(RenderTarget target, D3DCULL cull) {
        bindTarget(target);
        device_->SetRenderState(D3DRS_CULLMODE, cull);
        if (target == RenderTarget::BodyFrontFaces) {
            device_->SetRenderState(D3DRS_ZENABLE, FALSE);
            setBlend(D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR);
        }
        clear();
        inScene([&] {
            for (const auto& jellyfish : scene_.jellyfish) jellyfish->body->drawBody(device_, settings_.appTime);
        });
    }

    void glowSource(RenderTarget into = RenderTarget::GlowSource) {
        bindTarget(into);
        clear();
        inScene([&] {
            const int choice = static_cast<int>(settings_.glow);
            for (const auto& jellyfish : scene_.jellyfish) jellyfish->body->drawGlowParts(device_, choice);
        });
    }

    // One direction of the separable glow blur: each side, then their sum, each a step.
    struct BlurDirection {
        const char* along;   // the offset that spaces the taps: "t01" along x, "t02" along y
        const char* across;  // the other offset, held at 0
        float spacing;       // between taps, in texture units; the first side steps backwards
        RenderTarget source, firstSide, secondSide, sum;
        // The second side's quad overwrites every pixel (blend ONE, ZERO), so the clear is not
        // needed; the vertical blur leaves it out.
        bool clearSecondSide;
    };

    static constexpr BlurDirection kHorizontalBlur{"t01",
                                                   "t02",
                                                   kGlowBlur.horizontalStep,
                                                   RenderTarget::GlowSource,
                                                   RenderTarget::HorizontalBlurLeft,
                                                   RenderTarget::HorizontalBlurRight,
                                                   RenderTarget::HorizontalBlur,
                                                   true};
    static constexpr BlurDirection kVerticalBlur{"t02",
                                                 "t01",
                                                 kGlowBlur.verticalStep,
                                                 RenderTarget::HorizontalBlur,
                                                 RenderTarget::VerticalBlurAbove,
                                                 RenderTarget::VerticalBlurBelow,
                                                 RenderTarget::Glow,
                                                 false};

    void blur(const BlurDirection& direction) {
        ID3DXEffect* glow = resources_.glowEffect;
        bindTarget(direction.firstSide);
        clear();
        inScene([&] {
            texture(glow, "renderTexture0", direction.source);
            glow->SetFloat("w0", kGlowBlur.weights[0]);
            glow->SetFloat("w1", kGlowBlur.weights[1]);
            glow->SetFloat("w2", kGlowBlur.weights[2]);
            glow->SetFloat(direction.across, 0.0f);
            glow->SetFloat(direction.along, -direction.spacing);
            glow->SetTechnique("myglow");
            quadPass(glow);
        });
        stepDone(direction.firstSide);
        bindTarget(direction.secondSide);
        if (direction.clearSecondSide) clear();
        inScene([&] {
            texture(glow, "renderTexture0", direction.source);
            glow->SetFloat(direction.along, direction.spacing);
            glow->SetTechnique("myglow");
            quadPass(glow);
        });
        stepDone(direction.secondSide);
        addTargets(direction.sum, direction.firstSide, direction.secondSide, true);
        stepDone(direction.sum);
    }

    void addTargets(RenderTarget target, RenderTarget first, RenderTarget second, bool selectTechnique) {
        ID3DXEffect* add = resources_.addEffect;
        bindTarget(target);
        clear();
        inScene([&] {
            texture(add, "renderTexture0", first);
            texture(add, "renderTexture1", second);
            if (selectTechnique) add->SetTechnique("myadd");
            quadPass(add);
        });
    }

    void merge() {
        ID3DXEffect* blend = resources_.blendEffect;
        bindTarget(RenderTarget::MergedLayers);
        clear();
        inScene([&] {
            texture(blend, "renderTexture0", RenderTarget::StrandMask);
            texture(blend, "renderTexture1", RenderTarget::StrandGlow);
            texture(blend, "renderTexture2", RenderTarget::BodyFrontFaces);
            texture(blend, "renderTexture3", RenderTarget::BodyBackFaces);
            blend->SetTechnique("myblend");
            quadPass(blend);
        });
    }

    // The technique chosen for the vertical sum stays selected.
    void glowPlusLayers() {
        addTargets(RenderTarget::LayersPlusGlow, RenderTarget::MergedLayers, RenderTarget::Glow, false);
    }

    void particles() {
        bindTarget(RenderTarget::Particles);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        setBlend(D3DBLEND_ONE, D3DBLEND_ONE);
        clear();
        inScene([&] {
            if (scene_.snow && scene_.snow->count() > 0 && scene_.snowRenderer) scene_.snowRenderer->render(device_);
        });
    }

    void composite() {
        ID3DXEffect* composite = resources_.compositeEffect;
        device_->SetRenderTarget(0, resources_.savedBackBuffer);
        clear();
        texture(composite, "renderTexture0", RenderTarget::LayersPlusGlow);
        texture(composite, "renderTexture2", RenderTarget::Particles);
        composite->SetFloat("flight", static_cast<float>(settings_.backgroundLight) * 0.01f);
        if (FAILED(device_->BeginScene())) {
            resources_.savedBackBuffer->Release();
            resources_.savedBackBuffer = nullptr;
            return;
        }
        composite->SetTechnique("myadd");
        quadPass(composite);
        resources_.savedBackBuffer->Release();
        resources_.savedBackBuffer = nullptr;
        device_->EndScene();
    }

    IDirect3DDevice9* device_;
    DeviceResources& resources_;
    JellyfishScene& scene_;
    const FrameSettings& settings_;
    FrameStepObserver observer_;
    void* observerContext_;
};

}  // namespace

bool frameResourcesReady(const DeviceResources& resources) {
    return resources.backgroundQuadBuffer != nullptr && resources.glowEffect != nullptr &&
           resources.addEffect != nullptr && resources.blendEffect != nullptr && resources.compositeEffect != nullptr;
}

void drawScene(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene,
               const FrameSettings& settings, FrameStepObserver observer, void* observerContext) {
    if (!frameResourcesReady(resources)) return;
    Frame(device, resources, scene, settings, observer, observerContext).draw();
}

}  // namespace driftglow::render
