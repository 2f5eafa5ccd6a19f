// The host's message loop without frames, for tests that drive windows through their queue:
// every queued message is offered to the accelerator table (when one is given), then translated
// and dispatched. WM_QUIT is taken, not dispatched, and reported.
#pragma once

#include "platform/win32/windows.h"

// True when WM_QUIT was among the messages. The accelerators' window is read at each message, as
// the host's loop reads its main window, which a command may replace.
inline bool DispatchQueuedMessages(const HWND* acceleratorWindow = nullptr, HACCEL accelerators = nullptr) {
    bool quit = false;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            continue;
        }
        if (acceleratorWindow != nullptr && TranslateAcceleratorA(*acceleratorWindow, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit;
}
