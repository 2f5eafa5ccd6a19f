// COM start-up of a thread. Nothing on Linux needs it; the count gives the Windows results
// (S_OK the first time, S_FALSE when the thread is already initialised).
#include "platform/win32/kernel.h"

namespace {
thread_local int initialiseCount = 0;
}

HRESULT WINAPI CoInitialize(LPVOID) { return initialiseCount++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize() {
    if (initialiseCount > 0) {
        --initialiseCount;
    }
}
