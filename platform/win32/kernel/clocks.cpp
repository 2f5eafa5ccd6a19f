// The performance counter and the millisecond clocks, all on CLOCK_MONOTONIC, and Sleep.
#include <time.h>

#include <cerrno>

#include "platform/win32/kernel.h"
#include "kernel/layer_state.h"

namespace {

constexpr LONGLONG kNanosecondsPerSecond = 1'000'000'000;
// 10 MHz, as current Windows reports: fine enough for frame timing, and counter * 1000 stays
// far from overflow however long the machine has been up.
constexpr LONGLONG kCounterFrequency = 10'000'000;

LONGLONG MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// Milliseconds since boot, wrapping at 2^32 like the Windows tick count.
DWORD MonotonicMilliseconds() { return static_cast<DWORD>(MonotonicNanoseconds() / 1'000'000); }

}  // namespace

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    const std::optional<DWORD>& still = driftglow::win32::TheLayerState().stillCounter;
    lpPerformanceCount->QuadPart = still ? static_cast<LONGLONG>(*still) * (kCounterFrequency / 1000)
                                         : MonotonicNanoseconds() / (kNanosecondsPerSecond / kCounterFrequency);
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    lpFrequency->QuadPart = kCounterFrequency;
    return TRUE;
}

DWORD WINAPI timeGetTime() { return MonotonicMilliseconds(); }

DWORD WINAPI GetTickCount() {
    std::optional<DWORD>& scripted = driftglow::win32::TheLayerState().scriptedTickCount;
    return scripted ? (*scripted)++ : MonotonicMilliseconds();
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    timespec remaining{static_cast<time_t>(dwMilliseconds / 1000),
                       static_cast<long>(dwMilliseconds % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {}
}
