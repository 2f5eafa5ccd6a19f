// MessageBoxA: a modal box through the dialog view (GTK on X11; recorded and answered by the
// test controls when headless).
#include "platform/win32/message_box.h"

#include "dialog_view.h"

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    // Windows shows "Error" when no caption is given.
    return driftglow::win32::dialogs::CurrentView().ShowMessageBox(hWnd, lpText ? lpText : "",
                                                                   lpCaption ? lpCaption : "Error", uType);
}
