// The saver's message loop: messages first, through the accelerator table for the main window;
// when the queue is empty, a short wait on the queue and the display, then a frame or a step of
// the error display. It ends when the quit message was taken (EndSaver posts it, and the layer
// posts it for SIGTERM and SIGINT).
#include "host/saver_host.h"
#include "resource_ids.h"

namespace driftglow::host {

namespace {

constexpr DWORD kIdleWaitMilliseconds = 5;

}  // namespace

void SaverHost::RunMessageLoop() {
    const HACCEL accelerators = LoadAcceleratorsA(moduleInstance, MAKEINTRESOURCEA(resource_id::SaverAccelerators));
    MSG message{};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT) {
        const bool taken =
            active ? PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0 : GetMessageA(&message, nullptr, 0, 0) > 0;
        if (taken) {
            if (accelerators != nullptr && mainWindow != nullptr &&
                TranslateAcceleratorA(mainWindow, accelerators, &message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        // Not a blind sleep: input that arrives meanwhile ends the wait at once.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMilliseconds, QS_ALLINPUT);
        if (errors.errorPending) {
            AnimateErrorBox();
        } else if (active) {
            if (runMode == RunMode::Preview) FollowPreviewWindow();
            RenderFrame();
        }
    }
}

}  // namespace driftglow::host
