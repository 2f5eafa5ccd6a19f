// The host's message loop without frames or accelerators, for tests that drive the application
// through its queue: every queued message is translated and dispatched; WM_QUIT is taken too.
#pragma once

#include "platform/win32/windows.h"

inline void DispatchQueuedMessages() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
