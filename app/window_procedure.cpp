// The running saver's window procedure: the commands of the saver's accelerators, the window menu's
// two items, the mouse rules, painting between frames, and pausing rendering and the clock
// around everything that blocks the message loop. After its own handling every message goes on
// to the host's procedure.
#include "app/jellyfish_app.h"
#include "app/settings_sheet.h"
#include "host/app_timer.h"
#include "platform/win32/layer_extensions.h"
#include "resource_ids.h"

namespace {

// The full-screen saver ends on mouse movement only after this many counted moves.
constexpr DWORD kMouseMoveTolerance = 5;

// The key of each toggle command, as a bit of heldToggleKeys.
struct ToggleKey {
    WORD command;
    UINT virtualKey;
    unsigned bit;
};
constexpr ToggleKey kToggleKeys[] = {
    {resource_id::FrameStatsUpper, 'S', 1u << 0}, {resource_id::FrameStatsLower, 'S', 1u << 0},
    {resource_id::FullScreenUpper, 'F', 1u << 1}, {resource_id::FullScreenLower, 'F', 1u << 1},
    {resource_id::Topmost, VK_F4, 1u << 2},       {resource_id::Help, VK_F1, 1u << 3},
};

}  // namespace

void JellyfishApp::Pause() {
    active = 0;
    AppTimer(TimerCommand::PauseClock);
}

void JellyfishApp::Resume() {
    if (sheetOpen) return;
    active = 1;
    AppTimer(TimerCommand::ResumeClock);
}

void JellyfishApp::AppendWindowMenuItems(HWND window) {
    systemMenu = GetSystemMenu(window, FALSE);
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(systemMenu, MF_STRING, kSettingsMenuItem, "Jellyfish Settings\tA/a");
    AppendMenuA(systemMenu, MF_STRING, kTopmostMenuItem, "Always On Top\tF4");
}

bool JellyfishApp::FirstOfKeyPress(WORD command) {
    for (const ToggleKey& key : kToggleKeys) {
        if (key.command != command) continue;
        if (heldToggleKeys & key.bit) return false;
        heldToggleKeys |= key.bit;
    }
    return true;
}

LRESULT JellyfishApp::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (runMode == RunMode::Preview) {
        // The preview follows its window's size (FollowPreviewWindow): the picture is drawn anew
        // at the new size rather than stretched.
        if (message == WM_SIZE && currentDevice != nullptr && !errorPending &&
            (LOWORD(lParam) != backBufferDesc.Width || HIWORD(lParam) != backBufferDesc.Height)) {
            ResizeDevice();
        }
        return SaverHost::HandleWindowMessage(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE:
        if (runMode == RunMode::Windowed && !win9xFamily) {
            AppendWindowMenuItems(window);
            menuItemsAdded = true;
        }
        // The window modes hold the main window, the first one made; the host places the others.
        if (mainWindow == nullptr) {
            GetWindowRect(window, &committedRect);
            outlineRect = committedRect;
        }
        // The window manager sizes the window live during a drag; it keeps 4:3 only if told.
        driftglow::win32::KeepClientAspect(window, 4, 3);
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            Pause();
        } else if (!inSizeMove) {
            // A window manager's drag sizes the window step by step outside any modal loop:
            // the saver stays paused until the loop's end.
            Resume();
        }
        break;
    case WM_NCLBUTTONDOWN:
    case WM_ENTERMENULOOP: Pause(); break;
    case WM_NCLBUTTONUP:
    case WM_EXITMENULOOP:
    case WM_CAPTURECHANGED: Resume(); break;
    case WM_PAINT:
        if (paintBlack) {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(window, &paint);
        } else {
            // With a screen device per monitor, the one that draws into this window.
            MakeWindowDeviceCurrent(window);
            if (currentDevice == nullptr || errorPending) break;
            DrawScene();
            currentDevice->Present(nullptr, nullptr, nullptr, nullptr);
        }
        break;
    case WM_COMMAND:
        // Accelerator commands carry 1 in the high word; the window menu's come posted with 0.
        if (HIWORD(wParam) != 1 || FirstOfKeyPress(LOWORD(wParam))) RunCommand(window, LOWORD(wParam));
        break;
    case WM_KEYUP:
        for (const ToggleKey& key : kToggleKeys) {
            if (key.virtualKey == wParam) heldToggleKeys &= ~key.bit;
        }
        break;
    case WM_KILLFOCUS:
        // The key's release goes to another window.
        heldToggleKeys = 0;
        break;
    case WM_SYSCOMMAND:
        if (wParam == kSettingsMenuItem) PostMessageA(window, WM_COMMAND, resource_id::SettingsUpper, 0);
        if (wParam == kTopmostMenuItem) PostMessageA(window, WM_COMMAND, resource_id::Topmost, 0);
        break;
    case WM_MOUSEMOVE:
        // The host counts this move after the check.
        if (mouseMoves > kMouseMoveTolerance && runMode == RunMode::FullScreen && exitOnMouse == BST_CHECKED) {
            HandleUserActivity();
        }
        break;
    case WM_LBUTTONDBLCLK:
        Pause();
        ToggleFullScreen();
        Resume();
        break;
    case WM_WINDOWPOSCHANGING:
        if (window == mainWindow) HoldWindow(*reinterpret_cast<WINDOWPOS*>(lParam));
        SaverHost::HandleWindowMessage(window, message, wParam, lParam);
        return 0;
    case WM_ENTERSIZEMOVE:
        inSizeMove = true;
        Pause();
        break;
    case WM_MOVING: outlineRect = *reinterpret_cast<const RECT*>(lParam); break;
    case WM_SIZING: SizeOutline(wParam, *reinterpret_cast<const RECT*>(lParam)); break;
    case WM_EXITSIZEMOVE:
        ApplyOutline();
        SaverHost::HandleWindowMessage(window, message, wParam, lParam);
        return 0;
    default: break;
    }
    return SaverHost::HandleWindowMessage(window, message, wParam, lParam);
}

void JellyfishApp::RunCommand(HWND window, WORD command) {
    switch (command) {
    case resource_id::SettingsUpper:
    case resource_id::SettingsLower: RunSettingsCommand(); break;
    case resource_id::EndSaver:
        Pause();
        HandleUserActivity();
        break;
    case resource_id::FrameStatsUpper:
    case resource_id::FrameStatsLower: showFrameStats = !showFrameStats; break;
    case resource_id::FullScreenUpper:
    case resource_id::FullScreenLower:
        Pause();
        ToggleFullScreen();
        Resume();
        break;
    case resource_id::Topmost: ToggleTopmost(window); break;
    case resource_id::Help: showHelp = !showHelp; break;
    default:
        // H and h: the accelerator takes the key and nothing follows.
        break;
    }
}

void JellyfishApp::RunSettingsCommand() {
    Pause();
    const unsigned countBefore = jellyfishCount;
    particleCountBeforeSheet = particleCount;
    if (runMode == RunMode::FullScreen) {
        // The sheet needs the desktop: the saver is windowed while it is open.
        returnToFullScreen = true;
        ToggleFullScreen();
    }
    if (runMode == RunMode::Windowed) {
        sheetOpen = true;
        OpenSettingsSheet(mainWindow, 0);
        sheetOpen = false;
    }
    if (jellyfishCount != countBefore) SetJellyfishCount(countBefore, jellyfishCount);
    if (particleCount != particleCountBeforeSheet && scene.snowRenderer && currentDevice != nullptr) {
        scene.snowRenderer->setParticleCount(currentDevice, particleCount);
    }
    const AdapterRecord* first = adapterCount > 0 ? adapters[0] : nullptr;
    if (first != nullptr) {
        pendingWidth = first->savedWidth;
        pendingHeight = first->savedHeight;
        pendingFormat = first->savedFormat;
        if (pendingWidth != 0 && pendingHeight != 0 && pendingFormat != D3DFMT_UNKNOWN) pendingModeValid = true;
    }
    if (returnToFullScreen) {
        ToggleFullScreen();
        returnToFullScreen = false;
    }
    Resume();
}
