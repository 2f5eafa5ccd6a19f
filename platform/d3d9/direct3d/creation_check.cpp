// The device-creation check, empty unless set: a part of the layer's context, so that the
// context's reset removes it.
#include "direct3d/creation_check.h"

#include <utility>

#include "platform/context/layer_context.h"

namespace driftglow::d3d9 {
namespace {

struct CheckPart {
    CreationCheck check;
};

CreationCheck& Check() { return layer::Context::Current().Get<CheckPart>().check; }

}  // namespace

void SetCreationCheck(CreationCheck check) { Check() = std::move(check); }

HRESULT RunCreationCheck(UINT width, UINT height, D3DFORMAT format) {
    return Check() ? Check()(width, height, format) : D3D_OK;
}

}  // namespace driftglow::d3d9
