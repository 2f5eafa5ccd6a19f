// Additions of the layer with no Win32 counterpart: what a Linux program needs around the Win32
// calls (its argument vector, Linux paths, quit signals, its resources), what a window manager needs to be told
// beforehand, and the queue as modal loops of another toolkit use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/resource_table.h"
#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// The program name is quoted when it holds blanks; each argument is quoted when it holds blanks
// or quotes or is empty, with the backslashes and quotes escaped so that the usual Windows
// argument splitting gives the argument back.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The process's arguments as it was started with them, program name first.
std::vector<std::string> ProcessArguments();

// The mapping between the layer's Windows-form paths and Linux paths: the same path with '\' as
// separator and no drive letter. Both separators are accepted on the way in.
std::string ToHostPath(std::string_view windowsPath);
std::string ToWindowsPath(std::string_view hostPath);

// A window manager sizes windows live while the user drags, so a ratio that a window procedure
// keeps at the end of the drag has to be stated beforehand for the drag itself to keep it: on
// X11 it becomes the window's size hints. Keeps the top-level window's client area at
// width:height while the window manager sizes it, no narrower than the smallest tracking size
// allows; not while the window is full screen.
void KeepClientAspect(HWND window, unsigned width, unsigned height);

// A modal loop that runs its own toolkit (GTK) keeps the saver's windows alive by calling
// DispatchPendingMessages every time round, and by waking for the display and the queue:
// MsgWaitForMultipleObjects(0, NULL, FALSE, ms, QS_ALLINPUT) waits on both.
//
// Reads the display's events, then translates and dispatches every message in the queue.
// Returns false when WM_QUIT was taken; it is posted again so that the outermost loop ends too,
// and the modal loop should end.
bool DispatchPendingMessages();

// Gives the windowing the dialogs' popup menus, so that a window's menu pops up (GTK when a
// desktop is there, a scripted choice headless). The layer's main() calls it before WinMain;
// until then a window menu chooses nothing. Later calls change nothing.
void SetUpDialogs();

// From now on SIGTERM and SIGINT post WM_QUIT (read with the queue) instead of ending the
// process at once; a process that has not ended half a second after the first of them exits
// with code 0. Call it before any other thread is started: the layer's main() does, before
// WinMain.
void RouteQuitSignalsToQueue();

// The resources of the executable module, which FindResourceA, LoadStringA and the dialog and
// icon calls read: a Linux executable carries no resource section, so the program's entry point
// hands the layer its compiled table before anything loads a resource. Until then the executable
// has no resources. The table must outlive the process's use of the layer.
void RegisterProgramResources(const ResourceTable& table);

// Whether DRIFTGLOW_TRACE names `word`: the variable holds words separated by commas or blanks
// ("frames,reset"), each matched whole. Read anew on each call; callers that ask every frame keep
// the answer.
bool TraceEnabled(std::string_view word);

}  // namespace driftglow::win32
