// capsCheck: which shader versions bring which messages, in which order, and the WM_CLOSE
// requests left in the main window's queue.
#include "platform/win32/testing.h"
#include "platform/win32/windows.h"
#include "render/caps_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using driftglow::render::capsCheck;
using driftglow::render::kPixelShaderMessage;
using driftglow::render::kVertexShaderMessage;

namespace {

// A Direct3D object that only answers GetDeviceCaps, with scripted versions for the device types
// it has.
class ScriptedDirect3D : public IDirect3D9 {
public:
    // Each case overwrites the versions and the two device flags; the asked lists only grow, so
    // every case needs a new object.
    DWORD vertexShader = 0;
    DWORD pixelShader = 0;
    bool hasHal = true;
    bool hasSoftware = false;
    std::vector<D3DDEVTYPE> askedTypes;
    std::vector<UINT> askedAdapters;

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        // The query is recorded before the answer is chosen, so a refused one shows up in the
        // lists too.
        askedAdapters.push_back(adapter);
        askedTypes.push_back(type);
        // Hardware depends on hasHal and software on hasSoftware; any other type, such as the
        // reference device, counts as absent.
        const bool present = type == D3DDEVTYPE_HAL ? hasHal : type == D3DDEVTYPE_SW && hasSoftware;
        if (!present) return D3DERR_NOTAVAILABLE;
        // Only the two versions are written; the rest of the structure stays as the caller passed
        // it, and on a refusal all of it does.
        caps->VertexShaderVersion = vertexShader;
        caps->PixelShaderVersion = pixelShader;
        return D3D_OK;
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the counts are constant and a Release never deletes
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return E_NOTIMPL; }
    UINT GetAdapterModeCount(UINT, D3DFORMAT) override { return 0; }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return E_NOTIMPL; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override {
        return E_NOTIMPL;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return E_NOTIMPL; }
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override {
        return E_NOTIMPL;
    }
};

// The WM_CLOSE messages queued for any window, taken off the queue.
std::vector<HWND> TakeCloseRequests() {
    // The null window filter takes in all windows of the calling thread. PeekMessageA does not
    // wait, so the loop ends once no WM_CLOSE is left; other messages stay queued.
    std::vector<HWND> requests;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) requests.push_back(message.hwnd);
    return requests;
}

HWND MakeMainWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "CapsCheckMain";
    RegisterClassA(&windowClass);
    // The window is never shown; it serves as the owner of the message boxes and the target of the
    // close requests.
    return CreateWindowExA(0, "CapsCheckMain", "main", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
}

TEST(CapsCheckTest, ReportsEachMissingShaderVersionVertexFirst) {
    struct Case {
        DWORD vertexShader, pixelShader;
        bool hasHal, hasSoftware;
        std::vector<D3DDEVTYPE> asked;
        std::vector<std::string> messages;
    };
    // The software type may be asked for only after hardware has been refused. The first case has
    // both and must still stop at hardware.
    const std::vector<D3DDEVTYPE> halOnly{D3DDEVTYPE_HAL};
    const std::vector<D3DDEVTYPE> halThenSoftware{D3DDEVTYPE_HAL, D3DDEVTYPE_SW};
    // The low word holds the version: 0xFFFE0101 is vertex shader 1.1 and 0xFFFF0104 is pixel
    // shader 1.4. Those are the lowest that pass; 1.0 and 1.3 just below them each bring their
    // message. With no device at all both messages come, although the scripted versions are high.
    const Case cases[] = {
        {0xFFFE0101, 0xFFFF0104, true, true, halOnly, {}},
        {0xFFFE0300, 0xFFFF0300, true, false, halOnly, {}},
        {0xFFFE0101, 0xFFFF0103, true, false, halOnly, {kPixelShaderMessage}},
        {0xFFFE0100, 0xFFFF0104, true, false, halOnly, {kVertexShaderMessage}},
        {0xFFFE0100, 0xFFFF0101, true, false, halOnly, {kVertexShaderMessage, kPixelShaderMessage}},
        // A software renderer (llvmpipe) stands in for a missing hardware device.
        {0xFFFE0300, 0xFFFF0300, false, true, halThenSoftware, {}},
        {0xFFFE0100, 0xFFFF0300, false, true, halThenSoftware, {kVertexShaderMessage}},
        {0xFFFE0300, 0xFFFF0300, false, false, halThenSoftware, {kVertexShaderMessage, kPixelShaderMessage}},
    };
    const HWND mainWindow = MakeMainWindow();
    ASSERT_NE(mainWindow, nullptr);
    // Starts the first case with no close request in the queue; later cases rely on the check at
    // the end of the loop, which empties it.
    TakeCloseRequests();
    for (const Case& c : cases) {
        ScriptedDirect3D direct3D;
        direct3D.vertexShader = c.vertexShader;
        direct3D.pixelShader = c.pixelShader;
        direct3D.hasHal = c.hasHal;
        direct3D.hasSoftware = c.hasSoftware;
        driftglow::win32::testing::ClearMessageBoxes();
        bool paintBlack = false;
        capsCheck(&direct3D, mainWindow, paintBlack);

        // One zero for each expected query: only the first adapter may be asked.
        EXPECT_EQ(direct3D.askedAdapters, std::vector<UINT>(c.asked.size(), 0u));
        EXPECT_EQ(direct3D.askedTypes, c.asked);
        // The flag has to stay false in every case, including those that report an error.
        EXPECT_FALSE(paintBlack);
        const auto boxes = driftglow::win32::testing::RecordedMessageBoxes();
        // The loop below indexes the expected messages by the number of boxes, so a different
        // count has to stop the test here.
        ASSERT_EQ(boxes.size(), c.messages.size()) << std::hex << c.vertexShader << " " << c.pixelShader;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, c.messages[i]);
            EXPECT_EQ(boxes[i].caption, "Error");
            EXPECT_EQ(boxes[i].type, MB_ICONHAND);
            EXPECT_EQ(boxes[i].owner, mainWindow);
        }
        // Each message brings its own WM_CLOSE, so two missing versions leave two. They are taken
        // off the queue and not dispatched, because the default procedure would destroy the main
        // window that the next case needs.
        EXPECT_EQ(TakeCloseRequests(), std::vector<HWND>(c.messages.size(), mainWindow));
    }
    DestroyWindow(mainWindow);
    driftglow::win32::testing::Reset();
}

}  // namespace
