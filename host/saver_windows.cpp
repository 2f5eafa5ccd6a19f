// The saver windows and their messages. The platform has no windows yet, so no saver window
// can be opened: OpenSaverWindows reports that, which puts the saver modes into the error
// state, and the host's window procedure has no messages to answer.
#include "host/saver_host.h"

HRESULT SaverHost::OpenSaverWindows() { return mainWindow != nullptr ? S_OK : E_FAIL; }

LRESULT SaverHost::HandleWindowMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Only the preview window's timer ends the wait; with no window open there is none to wait for.
void SaverHost::WaitForPreviewStart() { previewWait = FALSE; }
