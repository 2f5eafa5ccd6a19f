// The running saver's window procedure: the commands of the saver's accelerators, the window menu's
// two items, the mouse rules, painting between frames, and pausing rendering and the clock
// around everything that blocks the message loop. After its own handling every message goes on
// to the host's procedure.
#include "app/jellyfish_app.h"
#include "app/settings_sheet.h"
#include "host/app_timer.h"
#include "resource_ids.h"

namespace driftglow::app {

namespace {

// The full-screen saver ends on mouse movement only after this many counted moves.
constexpr DWORD kMouseMoveTolerance = 5;

}  // namespace

void JellyfishApp::Pause() {
    active = 0;
    clocks.AppTimer(host::TimerCommand::PauseClock);
}

void JellyfishApp::Resume() {
    if (settingsSheet.IsOpen()) return;
    active = 1;
    clocks.AppTimer(host::TimerCommand::ResumeClock);
}

void JellyfishApp::EndSizeMove() {
    windowModes.ApplyOutline();
    // In the error state after a failed device creation there is no device to reset.
    if (currentDevice != nullptr) ResizeDevice();
    Resume();
}

LRESULT JellyfishApp::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (runMode == host::RunMode::Preview) {
        // The preview follows its window's size (FollowPreviewWindow): the picture is drawn anew
        // at the new size rather than stretched.
        if (message == WM_SIZE && currentDevice != nullptr && !errors.errorPending &&
            (LOWORD(lParam) != backBufferDesc.Width || HIWORD(lParam) != backBufferDesc.Height)) {
            ResizeDevice();
        }
        return SaverHost::HandleWindowMessage(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: windowModes.WindowCreated(window); break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            Pause();
        } else if (!windowModes.InSizeMove()) {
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
            if (currentDevice == nullptr || errors.errorPending) break;
            DrawScene();
            currentDevice->Present(nullptr, nullptr, nullptr, nullptr);
        }
        break;
    case WM_COMMAND:
        // Accelerator commands carry 1 in the high word; the window menu's come posted with 0.
        if (HIWORD(wParam) != 1 || toggleKeys_.FirstOfKeyPress(LOWORD(wParam))) RunCommand(window, LOWORD(wParam));
        break;
    case WM_KEYUP: toggleKeys_.KeyUp(wParam); break;
    case WM_KILLFOCUS: toggleKeys_.FocusLost(); break;
    case WM_SYSCOMMAND:
        if (const WORD command = windowModes.MenuItemCommand(wParam)) PostMessageA(window, WM_COMMAND, command, 0);
        break;
    case WM_MOUSEMOVE:
        // The host counts this move after the check.
        if (mouseMoves > kMouseMoveTolerance && runMode == host::RunMode::FullScreen && exitOnMouse == BST_CHECKED) {
            HandleUserActivity();
        }
        break;
    case WM_LBUTTONDBLCLK:
        Pause();
        windowModes.ToggleFullScreen();
        Resume();
        break;
    case WM_WINDOWPOSCHANGING:
        if (window == mainWindow) windowModes.HoldWindow(*reinterpret_cast<WINDOWPOS*>(lParam));
        SaverHost::HandleWindowMessage(window, message, wParam, lParam);
        return 0;
    case WM_ENTERSIZEMOVE:
        windowModes.EnterSizeMove();
        Pause();
        break;
    case WM_MOVING: windowModes.MoveOutline(*reinterpret_cast<const RECT*>(lParam)); break;
    case WM_SIZING: windowModes.SizeOutline(wParam, *reinterpret_cast<const RECT*>(lParam)); break;
    case WM_EXITSIZEMOVE:
        EndSizeMove();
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
    case resource_id::FrameStatsLower: overlay.showFrameStats = !overlay.showFrameStats; break;
    case resource_id::FullScreenUpper:
    case resource_id::FullScreenLower:
        Pause();
        windowModes.ToggleFullScreen();
        Resume();
        break;
    case resource_id::Topmost: windowModes.ToggleTopmost(window); break;
    case resource_id::Help: overlay.showHelp = !overlay.showHelp; break;
    default:
        // H and h: the accelerator takes the key and nothing follows.
        break;
    }
}

void JellyfishApp::RunSettingsCommand() {
    Pause();
    const unsigned countBefore = jellyfishCount;
    settingsSheet.particleCountBeforeSheet = particleCount;
    if (runMode == host::RunMode::FullScreen) {
        // The sheet needs the desktop: the saver is windowed while it is open.
        returnToFullScreen = true;
        windowModes.ToggleFullScreen();
    }
    if (runMode == host::RunMode::Windowed) {
        settingsSheet.Open(mainWindow, 0);
    }
    if (jellyfishCount != countBefore) SetJellyfishCount(countBefore, jellyfishCount);
    if (particleCount != settingsSheet.particleCountBeforeSheet && scene.snowRenderer && currentDevice != nullptr) {
        scene.snowRenderer->setParticleCount(currentDevice, particleCount);
    }
    windowModes.TakePendingMode();
    if (returnToFullScreen) {
        windowModes.ToggleFullScreen();
        returnToFullScreen = false;
    }
    Resume();
}

}  // namespace driftglow::app
