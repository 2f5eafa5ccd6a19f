// Device creation, lifetime, cooperative level, Reset and Present.
#include "device/device.h"

#include <algorithm>
#include <cstdio>

#include "direct3d/direct3d.h"
#include "objects/formats.h"
#include "device/render_states.h"
#include "direct3d/creation_check.h"
#include "platform/display/monitors.h"
#include "platform/display/native_windows.h"
#include "platform/win32/layer_extensions.h"

namespace driftglow::d3d9 {
namespace {

// Fills in what the caller left to the runtime (window-sized back buffer, desktop format, one
// back buffer) and checks the rest against the adapter.
HRESULT CompletePresentation(Direct3D& direct3d, UINT adapter, HWND focusWindow, D3DPRESENT_PARAMETERS& parameters) {
    const display::Monitor* monitor = direct3d.AdapterMonitor(adapter);
    if (monitor == nullptr) return D3DERR_INVALIDCALL;
    // Zero is raised to one before the upper limit is tested, so the completed parameters hold a
    // count from 1 to D3DPRESENT_BACK_BUFFERS_MAX.
    if (parameters.BackBufferCount == 0) parameters.BackBufferCount = 1;
    if (parameters.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) return D3DERR_INVALIDCALL;
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    if (parameters.SwapEffect < D3DSWAPEFFECT_DISCARD || parameters.SwapEffect > D3DSWAPEFFECT_COPY) {
        return D3DERR_INVALIDCALL;
    }
    // The device window takes precedence over the focus window, the same choice that
    // FollowWindowState and Present make later. Windowed mode accepts null for both, full screen
    // does not.
    const HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    if (parameters.Windowed) {
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
            parameters.BackBufferFormat = static_cast<D3DFORMAT>(monitor->current.format);
        }
        // Each dimension is completed on its own: with a requested size of 0 x 600 and a client
        // area of 800 x 500, the result is 800 x 600.
        if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
            unsigned width = 0;
            unsigned height = 0;
            // A window the backend does not know yet is taken as covering its monitor.
            if (!display::CurrentWindows().WindowClientSize(window, width, height)) {
                width = monitor->current.width;
                height = monitor->current.height;
            }
            // A client area can be empty, for instance in a minimized window, so the derived size
            // is held to at least one pixel; a surface with a zero side could not be drawn to.
            if (parameters.BackBufferWidth == 0) parameters.BackBufferWidth = std::max(1u, width);
            if (parameters.BackBufferHeight == 0) parameters.BackBufferHeight = std::max(1u, height);
        }
        if (FAILED(direct3d.CheckDeviceType(adapter, direct3d.DeviceType(),
                                            static_cast<D3DFORMAT>(monitor->current.format),
                                            parameters.BackBufferFormat, TRUE))) {
            return D3DERR_INVALIDCALL;
        }
    } else {
        if (window == nullptr) return D3DERR_INVALIDCALL;
        // Nothing is filled in for full screen: width and height must equal those of a listed mode
        // exactly, and the format must suit that mode. A refresh rate of 0 accepts whatever rate
        // the mode has, while 60 accepts only modes that list 60.
        const bool modeExists =
            std::any_of(monitor->modes.begin(), monitor->modes.end(), [&](const display::Mode& mode) {
                return mode.width == parameters.BackBufferWidth && mode.height == parameters.BackBufferHeight &&
                       BackBufferMatchesDisplay(parameters.BackBufferFormat, static_cast<D3DFORMAT>(mode.format)) &&
                       (parameters.FullScreen_RefreshRateInHz == 0 ||
                        parameters.FullScreen_RefreshRateInHz == mode.refreshRate);
            });
        if (!modeExists) return D3DERR_INVALIDCALL;
    }
    // Tested after completion, so a size taken from the window or the monitor is held to the
    // texture limit just like one the caller gave.
    const UINT maxSize = static_cast<UINT>(direct3d.Info().maxTextureSize);
    if (parameters.BackBufferWidth > maxSize || parameters.BackBufferHeight > maxSize) return D3DERR_INVALIDCALL;
    if (parameters.EnableAutoDepthStencil && !direct3d.SupportsDepthFormat(parameters.AutoDepthStencilFormat)) {
        return D3DERR_INVALIDCALL;
    }
    return RunCreationCheck(parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat);
}

// DRIFTGLOW_TRACE=reset reports every successful Reset on stderr, so that a run can show how
// often the device was reset (once per drag of the window, not once per step of it).
bool TraceResets() {
    // Looked up once, at the first successful Reset, and kept for the life of the process.
    static const bool enabled = driftglow::win32::TraceEnabled("reset");
    return enabled;
}

}  // namespace

Device* AsDevice(IDirect3DDevice9* device) { return dynamic_cast<Device*>(device); }

// Works on a copy of the parameters and writes it back only on success, so a failed call leaves
// the caller's structure as it was. The parameters are checked before a context is obtained, which
// keeps a bad request from costing one.
HRESULT Device::Create(Direct3D* direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device) {
    try {
        D3DPRESENT_PARAMETERS completed = parameters;
        if (const HRESULT result = CompletePresentation(*direct3d, adapter, focusWindow, completed); FAILED(result)) {
            return result;
        }
        // The context that the Direct3D object may still hold from probing is used first; a new
        // one is created only when there is none to take.
        std::shared_ptr<GlContext> context = direct3d->TakeProbeContext();
        std::string error;
        if (!context) context = GlContext::Create(error);
        if (!context) return D3DERR_NOTAVAILABLE;
        auto* created = new Device(direct3d, adapter, focusWindow, behaviorFlags, std::move(context));
        // ResetState reads presentation_ for the viewport and the depth default, and takes the
        // implicit surfaces as targets, so both must be in place before it runs.
        created->presentation_ = completed;
        created->CreateImplicitSurfaces(completed);
        created->ResetState();
        parameters = completed;
        *device = created;
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Holds a reference on the Direct3D object until the destructor gives it back, so direct3d_ stays
// valid for the whole life of the device. The context must be current before the first GL call
// below.
Device::Device(Direct3D* direct3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
               std::shared_ptr<GlContext> context)
    : direct3d_(direct3d),
      adapter_(adapter),
      focusWindow_(focusWindow),
      behaviorFlags_(behaviorFlags),
      context_(std::move(context)) {
    direct3d_->AddRef();
    context_->MakeCurrent();
    glGenFramebuffers(1, &framebuffer_);
    glGenBuffers(1, &streamingBuffer_);
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    // Sampler object i stays on texture unit i for good; later sampler changes alter the object's
    // parameters and need no new binding.
    for (GLuint stage = 0; stage < kSamplerStageCount; ++stage) glBindSampler(stage, samplers_[stage]);
    for (GLuint location = 0; location < kAttributeLocationCount; ++location) {
        // A shader input without an enabled array reads this constant, so a declaration that omits
        // an element yields (0, 0, 0, 1) for it.
        glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    context_->BindDrawFramebuffer(framebuffer_);
}

Device::~Device() {
    // The presenter was built on a reference to the context, so it goes while context_ is still
    // alive.
    presenter_.reset();
    context_->MakeCurrent();
    context_->BindDrawFramebuffer(0);
    glDeleteFramebuffers(1, &framebuffer_);
    // GL may hand a deleted name out again, so the context drops its record of the buffer before
    // the name is freed.
    context_->ForgetBuffer(streamingBuffer_);
    glDeleteBuffers(1, &streamingBuffer_);
    glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    direct3d_->Release();
}

// Lets go of everything the device itself keeps bound or cached. The bindings go first because
// renderTarget_ and depthStencil_ can point at the implicit surfaces, which are owned by the
// unique pointers reset at the end.
void Device::OnPublicRelease() {
    ReleaseBindings();
    fvfDeclarations_.clear();
    presenter_.reset();
    backBuffer_.reset();
    autoDepthStencil_.reset();
}

// A child adds a public reference to the device, so the device outlives its children. Those that
// also block Reset are counted apart, and the flag must be the same on detach or the count drifts.
void Device::ChildAttached(bool blocksReset) {
    if (blocksReset) ++blockingChildren_;
    AddPublic();
}

void Device::ChildDetached(bool blocksReset) {
    // The count is changed first because ReleasePublic can give up the last reference, after which
    // no member may be touched.
    if (blocksReset) --blockingChildren_;
    ReleasePublic();
}

// Adds the blocking children to the references held outside on the implicit surfaces. The back
// buffer must exist; the depth-stencil surface is optional. With two blocking children and one
// held back-buffer pointer the sum is 3, and Reset refuses until it is 0.
unsigned Device::BlockingReferences() const {
    unsigned count = blockingChildren_ + backBuffer_->OutstandingReferences();
    if (autoDepthStencil_) count += autoDepthStencil_->OutstandingReferences();
    return count;
}

void Device::CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& presentation) {
    const D3DSURFACE_DESC color{presentation.BackBufferFormat, D3DRTYPE_SURFACE,
                                D3DUSAGE_RENDERTARGET,         D3DPOOL_DEFAULT,
                                D3DMULTISAMPLE_NONE,           0,
                                presentation.BackBufferWidth,  presentation.BackBufferHeight};
    // Both are built before either replaces the old ones, so a failure leaves the old pair.
    auto backBuffer = std::make_unique<Surface>(*this, Surface::Kind::Color, color, true);
    std::unique_ptr<Surface> depthStencil;
    if (presentation.EnableAutoDepthStencil) {
        // The depth surface copies the colour description so that both have the same size, then
        // replaces format and usage.
        D3DSURFACE_DESC depth = color;
        depth.Format = presentation.AutoDepthStencilFormat;
        depth.Usage = D3DUSAGE_DEPTHSTENCIL;
        depthStencil = std::make_unique<Surface>(*this, Surface::Kind::Depth, depth, true);
    }
    // Bindings may still refer to the old surfaces and the presenter was given the old back
    // buffer, so both are dropped before the assignments destroy those surfaces. The caller has to
    // run ResetState afterwards to bind the new pair.
    ReleaseBindings();
    presenter_.reset();
    backBuffer_ = std::move(backBuffer);
    autoDepthStencil_ = std::move(depthStencil);
}

void Device::ReleaseBindings() {
    for (auto& texture : textures_) texture = Ref<Texture>();
    for (Stream& stream : streams_) stream = Stream{};
    indices_ = Ref<IndexBuffer>();
    declaration_ = Ref<VertexDeclaration>();
    renderTarget_ = Ref<Surface>();
    depthStencil_ = Ref<Surface>();
    program_.reset();
}

// Restores the defaults and binds the implicit surfaces, reading presentation_ and both surface
// pointers, which must already be the new ones. The FVF cache is left alone, since its
// declarations do not depend on the size or format of the targets.
void Device::ResetState() {
    ReleaseBindings();
    DefaultRenderStates(renderStates_, presentation_.EnableAutoDepthStencil != FALSE);
    for (auto& states : samplerStates_) DefaultSamplerStates(states);
    fvf_ = 0;
    renderTarget_ = Ref<Surface>(backBuffer_.get());
    depthStencil_ = Ref<Surface>(autoDepthStencil_.get());
    viewport_ = D3DVIEWPORT9{0, 0, presentation_.BackBufferWidth, presentation_.BackBufferHeight, 0.0f, 1.0f};
    inScene_ = false;
    // The shadowed values were replaced without going through the setters, so every group is
    // marked for the next draw, with one bit per stage for textures and samplers.
    dirty_ = kDirtyAll;
    dirtyTextures_ = dirtySamplers_ = (1u << kSamplerStageCount) - 1;
}

// Moves a full-screen device from Operational to Lost when its window is obscured, and from Lost
// to NotReset when it is visible again. It never returns to Operational here; only a successful
// Reset does that. lostWithWindow_ keeps this from ending a loss that was set through
// SetCooperation.
void Device::FollowWindowState() {
    if (presentation_.Windowed) return;
    const HWND window = presentation_.hDeviceWindow ? presentation_.hDeviceWindow : focusWindow_;
    const bool obscured = display::CurrentWindows().WindowObscured(window);
    if (obscured && cooperation_ == Cooperation::Operational) {
        cooperation_ = Cooperation::Lost;
        lostWithWindow_ = true;
    } else if (!obscured && lostWithWindow_) {
        cooperation_ = Cooperation::NotReset;
        lostWithWindow_ = false;
    }
}

HRESULT Device::TestCooperativeLevel() {
    FollowWindowState();
    switch (cooperation_) {
    case Cooperation::Lost: return D3DERR_DEVICELOST;
    case Cooperation::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

// A constant 256 MB (268435456 bytes), which does not shrink as textures are created.
UINT Device::GetAvailableTextureMem() { return 256u << 20; }

HRESULT Device::EvictManagedResources() { return D3D_OK; }

HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9) {
    if (ppD3D9 == nullptr) return D3DERR_INVALIDCALL;
    HandOut(ppD3D9, static_cast<IDirect3D9*>(direct3d_));
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (pCaps == nullptr) return D3DERR_INVALIDCALL;
    *pCaps = BuildCaps(adapter_, direct3d_->DeviceType(), context_->Info());
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
    if (pMode == nullptr || iSwapChain != 0) return D3DERR_INVALIDCALL;
    // A windowed device shares the desktop, so the adapter's mode is the answer; in full screen
    // the presentation parameters describe the mode.
    if (presentation_.Windowed) return direct3d_->GetAdapterDisplayMode(adapter_, pMode);
    *pMode = D3DDISPLAYMODE{presentation_.BackBufferWidth, presentation_.BackBufferHeight,
                            presentation_.FullScreen_RefreshRateInHz, presentation_.BackBufferFormat};
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
    if (pParameters == nullptr) return D3DERR_INVALIDCALL;
    *pParameters = D3DDEVICE_CREATION_PARAMETERS{adapter_, direct3d_->DeviceType(), focusWindow_, behaviorFlags_};
    return D3D_OK;
}

// Can be called from Operational or NotReset, but not while Lost: the window must first be seen as
// visible by FollowWindowState, which this method does not call. A failure past that point leaves
// the device in NotReset, so drawing and presenting stay off until a Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (pPresentationParameters == nullptr) return D3DERR_INVALIDCALL;
    if (cooperation_ == Cooperation::Lost) return D3DERR_DEVICELOST;
    try {
        D3DPRESENT_PARAMETERS completed = *pPresentationParameters;
        HRESULT result = CompletePresentation(*direct3d_, adapter_, focusWindow_, completed);
        // Default-pool objects and held back-buffer references must all be gone first.
        if (SUCCEEDED(result) && BlockingReferences() > 0) result = D3DERR_INVALIDCALL;
        if (FAILED(result)) {
            cooperation_ = Cooperation::NotReset;
            return result;
        }
        // This can throw, so it runs before presentation_ is replaced; on failure the old
        // parameters still match the old surfaces.
        CreateImplicitSurfaces(completed);
        presentation_ = completed;
        *pPresentationParameters = completed;
        ResetState();
        cooperation_ = Cooperation::Operational;
        ++successfulResets_;
        if (TraceResets()) {
            std::fprintf(stderr, "driftglow: device reset to %ux%u %s\n", presentation_.BackBufferWidth,
                         presentation_.BackBufferHeight, presentation_.Windowed ? "windowed" : "full screen");
        }
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        cooperation_ = Cooperation::NotReset;
        return E_OUTOFMEMORY;
    }
}

namespace {

int SwapInterval(UINT presentationInterval) {
    switch (presentationInterval) {
    case D3DPRESENT_INTERVAL_IMMEDIATE: return 0;
    case D3DPRESENT_INTERVAL_TWO: return 2;
    case D3DPRESENT_INTERVAL_THREE: return 3;
    case D3DPRESENT_INTERVAL_FOUR: return 4;
    // Covers both D3DPRESENT_INTERVAL_DEFAULT and D3DPRESENT_INTERVAL_ONE, which wait for one
    // vertical refresh.
    default: return 1;
    }
}

}  // namespace

// Shows the whole back buffer: the two rectangles and the dirty region are not used. Lost and
// NotReset both come back as D3DERR_DEVICELOST, and TestCooperativeLevel tells them apart.
HRESULT Device::Present(const RECT*, const RECT*, HWND hDestWindowOverride, const RGNDATA*) {
    FollowWindowState();
    if (cooperation_ != Cooperation::Operational) return D3DERR_DEVICELOST;
    try {
        HWND window = hDestWindowOverride ? hDestWindowOverride
                                          : (presentation_.hDeviceWindow ? presentation_.hDeviceWindow : focusWindow_);
        context_->MakeCurrent();
        // Built on first use, and again after a Reset, because CreateImplicitSurfaces drops it.
        if (!presenter_) presenter_ = std::make_unique<Presenter>(*context_);
        const D3DSURFACE_DESC& desc = backBuffer_->Desc();
        presenter_->Present(
            window, PresentedPicture{backBuffer_.get(), desc.Width, desc.Height, !presentation_.Windowed,
                                     SwapInterval(presentation_.PresentationInterval), context_->Info().software});
        // Presenting works on the same context, so the next draw binds its framebuffer and colour
        // mask afresh instead of relying on what was set before.
        dirty_ |= kDirtyFramebuffer | kDirtyColorMask;
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** ppBackBuffer) {
    if (ppBackBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppBackBuffer = nullptr;
    // There is one real surface behind all indices: with a BackBufferCount of 2, indices 0 and 1
    // both return it and 2 is refused.
    if (iSwapChain != 0 || iBackBuffer >= presentation_.BackBufferCount) return D3DERR_INVALIDCALL;
    HandOut(ppBackBuffer, backBuffer_.get());
    return D3D_OK;
}

// A null program is accepted here and makes the next draw fail in PrepareDraw.
HRESULT Device::SelectProgram(std::shared_ptr<Program> program) {
    program_ = std::move(program);
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

}  // namespace driftglow::d3d9
