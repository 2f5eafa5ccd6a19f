// The queue as modal loops (dialogs, property sheets, message boxes, menus) and the entry point
// use it, beyond the Win32 calls of windowing.h.
//
// A modal loop that runs its own toolkit (GTK) keeps the saver's windows alive by calling
// DispatchPendingMessages every time round, and by waking for the display and the queue:
// MsgWaitForMultipleObjects(0, NULL, FALSE, ms, QS_ALLINPUT) waits on both.
#pragma once

namespace driftglow::win32 {

// Reads the display's events, then translates and dispatches every message in the queue.
// Returns false when WM_QUIT was taken; it is posted again so that the outermost loop ends too,
// and the modal loop should end.
bool DispatchPendingMessages();

// From now on SIGTERM and SIGINT post WM_QUIT (through a self-pipe read with the queue) instead
// of ending the process. The layer's main() calls this before WinMain.
void RouteQuitSignalsToQueue();

}  // namespace driftglow::win32
