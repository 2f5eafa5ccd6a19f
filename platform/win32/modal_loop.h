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

// From now on SIGTERM and SIGINT post WM_QUIT (read with the queue) instead of ending the
// process at once; a process that has not ended half a second after the first of them exits
// with code 0. Call it before any other thread is started: the layer's main() does, before
// WinMain.
void RouteQuitSignalsToQueue();

}  // namespace driftglow::win32
