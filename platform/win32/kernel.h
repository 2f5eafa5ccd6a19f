// The Win32 kernel subset: command line, thread priority, named events, handles, last error,
// version query, in-process modules, clocks, module and file paths, and COM start-up.
//
// Paths: the layer speaks Windows-form paths, which are the Linux path with '\' as separator
// and no drive letter ("/usr/bin/driftglow" is "\usr\bin\driftglow"). Every call that takes a
// path accepts '\' and '/' alike; every call that returns one returns the '\' form, so code
// that splits paths at the last backslash works unchanged. Linux names that contain a
// backslash cannot be reached through the layer.
#pragma once

#include "platform/win32/win_types.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Last error of the calling thread.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);

// The process command line as Windows gives it: the program name, quoted when it holds
// blanks, then the arguments, each quoted when it holds blanks.
LPSTR WINAPI GetCommandLineA();

// Threads. GetCurrentThread returns a pseudo handle that needs no closing.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

HANDLE WINAPI GetCurrentThread();
BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
int WINAPI GetThreadPriority(HANDLE hThread);

// Events. A named event is shared by every process of the user: a second creation of the same
// name, in this process or another, returns a handle and sets ERROR_ALREADY_EXISTS. The name is
// released when its first holder closes it or ends, however it ends.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                           LPCSTR lpName);
BOOL WINAPI CloseHandle(HANDLE hObject);

// Version query: the NT platform on Linux.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

// The extended form starts with the basic one, so its address converts to LPOSVERSIONINFOA.
struct OSVERSIONINFOEXA : OSVERSIONINFOA {
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using LPOSVERSIONINFOEXA = OSVERSIONINFOEXA*;

static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;

// Fails with ERROR_INVALID_PARAMETER unless dwOSVersionInfoSize is 148 or 156.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

// Modules. LoadLibraryA finds only the modules of the layer's in-process table (none in the
// shipped program); names compare without case, and ".DLL" is implied when no extension is
// given. GetModuleHandleA(NULL) is the executable.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// The executable's path in Windows form; truncated and terminated when the buffer is short
// (then returns nSize and sets ERROR_INSUFFICIENT_BUFFER).
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Clocks. The performance counter and the millisecond clocks run on the monotonic clock.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
DWORD WINAPI timeGetTime();
DWORD WINAPI GetTickCount();
void WINAPI Sleep(DWORD dwMilliseconds);

// nNumber * nNumerator / nDenominator through 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

// COM start-up of the thread: nothing to do on Linux beyond counting.
HRESULT WINAPI CoInitialize(LPVOID pvReserved);
void WINAPI CoUninitialize();
