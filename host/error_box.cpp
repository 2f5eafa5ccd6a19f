// The error display of the saver modes. The first step releases every device and fills the
// error text; moving the box across the windows and painting it need the platform's windows
// and drawing, which are not there yet, so the box itself is not shown.
#include "host/saver_host.h"

void SaverHost::AnimateErrorBox() {
    if (screenDeviceCount > 0) ReleaseAllDevices();
    if (errorText[0] == '\0') GetErrorText(errorCode, errorText, sizeof errorText);
}

void SaverHost::PaintErrorBox(HWND, HDC) {}
