// A back buffer written from a system-memory surface (UpdateSurface) is presented from main
// memory: whatever happens to the source afterwards, and whatever is drawn or read in between,
// the screen and the back buffer show the pixels as they were when they were written. A
// full-screen device's frame is scaled to the monitor there as the renderer scales the frames it
// holds.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/d3d9/offscreen_device.h"
#include "platform/display/surfaces.h"
#include "platform/display/testing.h"
#include "platform/testing/layer_reset.h"
#include "platform/win32/windowing.h"
#include "present/picture_scale.h"
#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

// A picture no two pixels of which are alike, so that rows out of order or a stale copy show.
std::uint32_t Pattern(unsigned seed, UINT x, UINT y) {
    // With seed 1 at x = 2, y = 3, red is 6 + 40 = 46, green 15 + 70 = 85 and blue (2 ^ 3) + 1 =
    // 2, which gives 0xFF2E5502. Another seed shifts all three channels.
    return 0xFF000000u | ((x * 3 + seed * 40) & 0xFF) << 16 | ((y * 5 + seed * 70) & 0xFF) << 8 | ((x ^ y) + seed);
}

// Holds the back buffer and two system-memory surfaces of its size and format. A test fills a
// surface with a numbered pattern, writes it to the back buffer with UpdateSurface, disturbs
// something, and then counts the pixels on screen and in the back buffer that differ from the
// pattern expected.
class MainMemoryFrameTest : public ProgramDrawingTest {
public:
    // Public because the actions of the Between cases get the fixture as a reference to this
    // class, through which a derived test may not call protected members.
    test_support::Picture BackBuffer() { return readBackBuffer(); }

protected:
    void SetUp() override {
        // The base class comes first, since the device used below exists after its SetUp.
        ProgramDrawingTest::SetUp();
        ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_), D3D_OK);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(backBuffer_->GetDesc(&desc), D3D_OK);
        // UpdateSurface does not convert, so the source surfaces take their format from the back
        // buffer.
        format_ = desc.Format;
        for (IDirect3DSurface9** surface : {&first_, &second_}) {
            ASSERT_EQ(
                device_->CreateOffscreenPlainSurface(kWidth, kHeight, format_, D3DPOOL_SYSTEMMEM, surface, nullptr),
                D3D_OK);
        }
    }

    void TearDown() override {
        for (IDirect3DSurface9* surface : {first_, second_, backBuffer_}) {
            // A pointer is null when SetUp stopped early or when a test has given the surface up.
            // The surfaces go before the base class tears down the device they belong to.
            if (surface != nullptr) surface->Release();
        }
        ProgramDrawingTest::TearDown();
    }

    static void Fill(IDirect3DSurface9* surface, unsigned seed) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < kHeight; ++y) {
            // The pitch is in bytes and may exceed the width of a row, so the row address is
            // worked out on a byte pointer and then used as 32-bit pixels.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < kWidth; ++x) row[x] = Pattern(seed, x, y);
        }
        ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    }

    // Mismatches of `picture` (colour only) against the pattern of `seed`, with a cleared
    // rectangle of `cleared` colour where one is given.
    static int Mismatches(const std::vector<std::uint32_t>& picture, unsigned seed,
                          const std::optional<D3DRECT>& rect = std::nullopt, std::uint32_t cleared = 0) {
        int wrong = 0;
        for (UINT y = 0; y < kHeight; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                // The right and bottom edges are exclusive, as in Direct3D: {10, 6, 30, 20} covers
                // 20 * 14 = 280 pixels. The casts keep the comparison with the rectangle's signed
                // members signed.
                const bool inside = rect && static_cast<LONG>(x) >= rect->x1 && static_cast<LONG>(x) < rect->x2 &&
                                    static_cast<LONG>(y) >= rect->y1 && static_cast<LONG>(y) < rect->y2;
                const std::uint32_t expected = inside ? cleared : Pattern(seed, x, y);
                // The picture must hold kWidth * kHeight pixels without padding between rows.
                // Alpha is left out, because the back buffer and the presented frame need not
                // agree on it.
                if (test_support::Rgb(picture[static_cast<std::size_t>(y) * kWidth + x]) != test_support::Rgb(expected))
                    ++wrong;
            }
        }
        return wrong;
    }

    // Ends the fixture's scene for the present and opens it again, so that a test can go on
    // drawing or present once more. The pixels come from the last frame recorded for the device's
    // window.
    std::vector<std::uint32_t> Presented() {
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        const std::optional<display::Frame> frame =
            display::testing::LastFrame(OffscreenPresentParameters(kWidth, kHeight).hDeviceWindow);
        if (!frame || frame->width != kWidth || frame->height != kHeight) {
            ADD_FAILURE() << "no frame of the back buffer's size was presented";
            // A black picture of the expected size lets Mismatches index it without running off
            // the end, after the failure has been recorded.
            return std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, 0);
        }
        return frame->pixels;
    }

    IDirect3DSurface9* backBuffer_ = nullptr;
    // May become null during a test; the loop over the Between cases makes the surface again when
    // it finds that.
    IDirect3DSurface9* first_ = nullptr;
    IDirect3DSurface9* second_ = nullptr;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
};

// What happens between writing the back buffer from the first surface (pattern 1) and the
// present, and which pattern the screen and then the back buffer must show.
struct Between {
    std::string name;
    // The first surface is passed by reference so that an action can release it and leave null
    // behind in the fixture.
    std::function<void(MainMemoryFrameTest&, IDirect3DDevice9*, IDirect3DSurface9*& first, IDirect3DSurface9* second,
                       IDirect3DSurface9* backBuffer)>
        action;
    // The seed of the pattern expected on screen and in the back buffer.
    unsigned shown;
};

TEST_F(MainMemoryFrameTest, PresentAndTheBackBufferShowThePixelsAsTheyWereWritten) {
    const Between cases[] = {
        {"nothing", [](auto&, auto, auto&, auto, auto) {}, 1},
        {"the source written again", [](auto&, auto, auto& first, auto, auto) { Fill(first, 2); }, 1},
        {"the source released", [](auto&, auto, auto& first, auto, auto) { std::exchange(first, nullptr)->Release(); },
         1},
        {"the source overwritten from the back buffer",
         [](auto&, auto device, auto& first, auto, auto backBuffer) {
             // Here the source becomes the destination of a copy from the very back buffer it was
             // written to. The fill afterwards gives it other pixels, which must not reach the
             // screen.
             ASSERT_EQ(device->GetRenderTargetData(backBuffer, first), D3D_OK);
             Fill(first, 3);
         },
         1},
        {"the other surface written in after",
         [](auto&, auto device, auto& first, auto second, auto backBuffer) {
             // The second write replaces the whole frame, so pattern 4 is expected. Changing the
             // first surface afterwards checks that it no longer has any part in it.
             Fill(second, 4);
             ASSERT_EQ(device->UpdateSurface(second, nullptr, backBuffer, nullptr), D3D_OK);
             Fill(first, 5);
         },
         4},
        {"the back buffer read",
         [](auto& test, auto, auto& first, auto, auto) {
             // Reading must return pattern 1 before the present too, and must not tie the frame to
             // the source, which is changed right after.
             EXPECT_EQ(Mismatches(test.BackBuffer().argb, 1), 0);
             Fill(first, 6);
         },
         1},
    };
    for (const Between& between : cases) {
        SCOPED_TRACE(between.name);
        // The case that releases the source leaves null here, and the cases after it need a
        // surface again.
        if (first_ == nullptr) {
            ASSERT_EQ(
                device_->CreateOffscreenPlainSurface(kWidth, kHeight, format_, D3DPOOL_SYSTEMMEM, &first_, nullptr),
                D3D_OK);
        }
        Fill(first_, 1);
        // Each case starts from pattern 1 in the back buffer; the action then runs before anything
        // has been presented.
        ASSERT_EQ(device_->UpdateSurface(first_, nullptr, backBuffer_, nullptr), D3D_OK);
        between.action(*this, device_, first_, second_, backBuffer_);
        // The screen is checked before the back buffer, because a read before the present would
        // turn each case into the one that reads in between.
        EXPECT_EQ(Mismatches(Presented(), between.shown), 0) << "on screen";
        // A windowed device copies: the back buffer keeps the frame after the present.
        EXPECT_EQ(Mismatches(readBackBuffer().argb, between.shown), 0) << "in the back buffer";
        // Nothing of this frame is left for the next.
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    }
}

TEST_F(MainMemoryFrameTest, DrawingOverTheWrittenBackBufferKeepsWhatItDoesNotCover) {
    const D3DRECT rect{10, 6, 30, 20};
    const std::uint32_t colour = 0xFF20C040u;
    Fill(first_, 1);
    ASSERT_EQ(device_->UpdateSurface(first_, nullptr, backBuffer_, nullptr), D3D_OK);
    // The back buffer is the bound render target all along.
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
    // Changed after the partial clear: the area around the rectangle must still show pattern 1,
    // not what the source holds now.
    Fill(first_, 2);
    EXPECT_EQ(Mismatches(Presented(), 1, rect, colour), 0) << "on screen";
    EXPECT_EQ(Mismatches(readBackBuffer().argb, 1, rect, colour), 0) << "in the back buffer";
}

TEST_F(MainMemoryFrameTest, ResetWithAFrameWaitingInMainMemory) {
    Fill(first_, 1);
    ASSERT_EQ(device_->UpdateSurface(first_, nullptr, backBuffer_, nullptr), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The back buffer must be released or Reset refuses. Exchanging the pointer for null keeps
    // TearDown from releasing it a second time if the test stops before fetching the new one.
    std::exchange(backBuffer_, nullptr)->Release();
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(kWidth, kHeight);
    // The system-memory surfaces may stay alive here, as Reset objects to resources in the default
    // pool.
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_), D3D_OK);
    // The source is the caller's again, and the new back buffer takes it like the old one did.
    Fill(first_, 2);
    ASSERT_EQ(device_->UpdateSurface(first_, nullptr, backBuffer_, nullptr), D3D_OK);
    EXPECT_EQ(Mismatches(Presented(), 2), 0);
}

// A full-screen device on a monitor of another size, its frame written from main memory.
class FullScreenFrame {
public:
    // The monitor is set up before the window and the device, so both are made on it. A step that
    // fails returns early and leaves the later pointers null, since a constructor cannot use fatal
    // assertions; Made tells the test about it.
    FullScreenFrame(LONG monitorWidth, LONG monitorHeight, UINT width, UINT height) : width_(width), height_(height) {
        display::Monitor monitor = display::testing::DefaultMonitors().front();
        monitor.rect = RECT{0, 0, monitorWidth, monitorHeight};
        monitor.current = display::Mode{static_cast<unsigned>(monitorWidth), static_cast<unsigned>(monitorHeight), 60,
                                        D3DFMT_X8R8G8B8};
        // The list needs the back buffer's size besides the current mode, because a full-screen
        // device has to ask for a mode the monitor offers.
        monitor.modes = {monitor.current, display::Mode{width, height, 60, D3DFMT_X8R8G8B8}};
        display::testing::SetMonitors({monitor});
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "full-screen frame";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, monitorWidth,
                                  monitorHeight, nullptr, nullptr, nullptr, nullptr);
        direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (window_ == nullptr || direct3d_ == nullptr) return;
        // Zero-initialised, so Windowed stays FALSE and the device is full-screen, without an
        // automatic depth buffer.
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window_;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(CreateOffscreenDevice(direct3d_, parameters, &device_))) return;
        device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_);
        device_->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &source_, nullptr);
    }
    ~FullScreenFrame() {
        // The surfaces go first, then the device and the Direct3D object they came from. The layer
        // is reset after that, when none of these references is held any longer.
        for (IUnknown* object : std::initializer_list<IUnknown*>{source_, backBuffer_, device_, direct3d_}) {
            if (object != nullptr) object->Release();
        }
        driftglow::testing::ResetLayer();
    }
    // The source is the last object made, and both early returns of the constructor leave it null.
    bool Made() const { return source_ != nullptr; }

    // The back buffer written with the picture's pixels; with `held`, read back before the
    // present, which leaves them with the renderer.
    std::optional<display::Frame> Present(const std::vector<std::uint32_t>& picture, bool held) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(source_->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height_; ++y) {
            // Copied row by row because the surface's pitch may be larger than the picture's width
            // * 4 bytes.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, picture.data() + y * width_, width_ * 4);
        }
        EXPECT_EQ(source_->UnlockRect(), D3D_OK);
        EXPECT_EQ(device_->UpdateSurface(source_, nullptr, backBuffer_, nullptr), D3D_OK);
        if (held) {
            // The pixels read land in the source surface, which does no harm: each call fills it
            // anew from the picture.
            EXPECT_EQ(device_->GetRenderTargetData(backBuffer_, source_), D3D_OK);
        }
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return display::testing::LastFrame(window_);
    }

private:
    UINT width_, height_;
    HWND window_ = nullptr;
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;
    IDirect3DSurface9* source_ = nullptr;
};

TEST(MainMemoryFullScreenFrame, IsScaledWithBarsAsTheRendererScalesIt) {
    // Two cases enlarge the picture and one shrinks it. The last stretches a single pixel, which
    // has no neighbours to blend with.
    const struct {
        const char* name;
        LONG monitorWidth, monitorHeight;
        UINT width, height;
    } cases[] = {
        {"640x480 on 1920x1080", 1920, 1080, 640, 480},
        {"320x240 on 700x500", 700, 500, 320, 240},
        {"640x480 on 300x200", 300, 200, 640, 480},
        {"1x1 on 640x480", 640, 480, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case and destroyed at the end of the pass, so the monitor of one
        // case is gone before the next is set up.
        FullScreenFrame device(c.monitorWidth, c.monitorHeight, c.width, c.height);
        ASSERT_TRUE(device.Made());
        std::vector<std::uint32_t> picture(std::size_t{c.width} * c.height);
        for (UINT y = 0; y < c.height; ++y) {
            // The seed changes with the position, which varies the colours more between neighbours
            // than a fixed seed would and makes errors in scaling show.
            for (UINT x = 0; x < c.width; ++x) picture[std::size_t{y} * c.width + x] = Pattern(x + y, x, y);
        }
        const std::optional<display::Frame> fromMemory = device.Present(picture, false);
        // The same picture on the same device, but read back before the present, so that the two
        // frames differ just in the path they take.
        const std::optional<display::Frame> fromRenderer = device.Present(picture, true);
        ASSERT_TRUE(fromMemory && fromRenderer);
        // Gives the size of the whole frame and, within it, the place of the scaled picture; both
        // frames must have that size.
        const display::Placement place =
            display::FitPicture(c.width, c.height, static_cast<unsigned>(c.monitorWidth),
                                static_cast<unsigned>(c.monitorHeight), true);
        ASSERT_EQ(fromMemory->width, place.windowWidth);
        ASSERT_EQ(fromMemory->height, place.windowHeight);
        ASSERT_EQ(fromRenderer->width, place.windowWidth);
        ASSERT_EQ(fromRenderer->height, place.windowHeight);
        std::vector<std::uint32_t> scaled(std::size_t{place.width} * place.height);
        // The reference is scaled once on the CPU to the size of the placed picture, without the
        // bars.
        PictureScaler().Scale(picture.data(), c.width, c.height, scaled.data(), place.width, place.height);
        for (unsigned y = 0; y < place.windowHeight; ++y) {
            for (unsigned x = 0; x < place.windowWidth; ++x) {
                const std::size_t at = std::size_t{y} * place.windowWidth + x;
                // Signed, because pixels left of or above the picture get negative positions. With
                // the picture starting at x = 10, frame column 3 becomes -7 and belongs to the
                // bar.
                const int column = static_cast<int>(x) - place.x, row = static_cast<int>(y) - place.y;
                const bool inside = column >= 0 && row >= 0 && column < static_cast<int>(place.width) &&
                                    row < static_cast<int>(place.height);
                // Outside the picture the expected colour is black.
                const std::uint32_t expected =
                    inside ? scaled[static_cast<std::size_t>(row) * place.width + static_cast<std::size_t>(column)] : 0;
                // The frame from main memory must match the reference exactly. A fatal assertion
                // stops at the first wrong pixel instead of reporting each one of a large frame.
                ASSERT_EQ(test_support::Rgb(fromMemory->pixels[at]), test_support::Rgb(expected))
                    << "from main memory at " << x << ", " << y;
                for (int channel : {test_support::kRed, test_support::kGreen, test_support::kBlue}) {
                    // The renderer may differ by one step in a channel, which leaves room for its
                    // own rounding.
                    ASSERT_LE(std::abs(test_support::Channel(fromRenderer->pixels[at], channel) -
                                       test_support::Channel(expected, channel)),
                              1)
                        << "from the renderer at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace driftglow::d3d9::test
