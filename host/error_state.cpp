// The error state's entry and the timing of the error box's steps.
#include "host/error_state.h"

namespace driftglow::host {

void ErrorState::EnterErrorState(HRESULT code) {
    errorPending = TRUE;
    errorCode = code;
}

float ErrorState::StepAt(DWORD now) {
    const float step = previousStep_ == 0 ? 0.0f : static_cast<float>(now - previousStep_) * 0.001f;
    previousStep_ = now;
    return step;
}

}  // namespace driftglow::host
