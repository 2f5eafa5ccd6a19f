// ToggleKeys: a toggle key's command acts once per press. Auto-repeat sends the key's command
// again and again while it is held; only the first of a press passes, until the key is up or the
// window loses the focus (the release then goes to another window).
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::app {

class ToggleKeys {
public:
    // Whether the accelerator command should act: false for a repeat of a held toggle key.
    bool FirstOfKeyPress(WORD command);
    void KeyUp(WPARAM virtualKey);
    void FocusLost() { held_ = 0; }

private:
    // The toggle keys whose command already acted in the current press, one bit each.
    unsigned held_ = 0;
};

}  // namespace driftglow::app
