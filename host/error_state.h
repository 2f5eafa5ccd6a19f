// ErrorState: the error that stopped the saver. Once entered it is never left: the saver then
// shows the error's text, looked up at the error box's first step, in a box that drifts across
// each saver window at a speed measured in real time between steps.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

class ErrorState {
public:
    // errorPending = 1 and errorCode = code.
    void EnterErrorState(HRESULT code);
    // Seconds since the error box's previous step, 0 at the first; `now` is the multimedia
    // clock's time, kept for the next step.
    float StepAt(DWORD now);

    BOOL errorPending{};
    HRESULT errorCode{};
    char errorText[400]{};

private:
    // The multimedia-clock time of the error box's previous step; 0 before the first.
    DWORD previousStep_ = 0;
};

}  // namespace driftglow::host
