// The device-creation check, empty unless set.
#include "direct3d/creation_check.h"

#include <utility>

namespace driftglow::d3d9 {
namespace {

CreationCheck& Check() {
    static CreationCheck check;
    return check;
}

}  // namespace

void SetCreationCheck(CreationCheck check) { Check() = std::move(check); }

HRESULT RunCreationCheck(UINT width, UINT height, D3DFORMAT format) {
    return Check() ? Check()(width, height, format) : D3D_OK;
}

}  // namespace driftglow::d3d9
