// Thread priorities: recorded per thread and mapped onto the Linux nice value of the thread.
// Raising priority above normal needs privileges Linux rarely grants, so those levels are only
// recorded; they never fail.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win32/kernel.h"

namespace {

thread_local int currentPriority = THREAD_PRIORITY_NORMAL;

// The pseudo handle of the calling thread, as Windows gives it.
HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

bool IsValidPriority(int priority) {
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

int NiceValue(int priority) {
    switch (priority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    default: return 0;
    }
}

}  // namespace

HANDLE WINAPI GetCurrentThread() { return CurrentThreadPseudoHandle(); }

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
    if (hThread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsValidPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    currentPriority = nPriority;
    const auto threadId = static_cast<id_t>(syscall(SYS_gettid));
    // Lowering is always allowed; a refused raise leaves the nice value as it was.
    const int nice = NiceValue(nPriority);
    if (nice > getpriority(PRIO_PROCESS, threadId)) {
        setpriority(PRIO_PROCESS, threadId, nice);
    }
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE hThread) {
    if (hThread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return currentPriority;
}
