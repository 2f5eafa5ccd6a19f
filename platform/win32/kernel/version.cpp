// GetVersionExA: Windows XP Service Pack 3 (the NT platform), or Windows 98 Second Edition when
// the test controls ask for the 9x family.
#include <cstring>

#include "platform/win32/kernel.h"
#include "kernel/layer_state.h"

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
    if (!lpVersionInformation || (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                                  lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool report9x = driftglow::win32::TheLayerState().report9x;
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = lpVersionInformation->dwOSVersionInfoSize;
    if (report9x) {
        info.dwMajorVersion = 4;
        info.dwMinorVersion = 10;
        // The 9x family keeps the version in the high word of the build number.
        info.dwBuildNumber = (4u << 24) | (10u << 16) | 2222u;
        info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        std::strcpy(info.szCSDVersion, " A");
    } else {
        info.dwMajorVersion = 5;
        info.dwMinorVersion = 1;
        info.dwBuildNumber = 2600;
        info.dwPlatformId = VER_PLATFORM_WIN32_NT;
        std::strcpy(info.szCSDVersion, "Service Pack 3");
        info.wServicePackMajor = 3;
        info.wProductType = VER_NT_WORKSTATION;
    }
    std::memcpy(lpVersionInformation, &info, info.dwOSVersionInfoSize);
    return TRUE;
}
