// Test controls of the Direct3D 9 layer: scripted refusals go in through the creation check.
#include "platform/d3d9/testing.h"

#include <tuple>
#include <vector>

#include "device/device.h"
#include "direct3d/creation_check.h"
#include "platform/context/layer_context.h"

namespace driftglow::d3d9 {
namespace {

// One refusal: a back buffer matching the size and format exactly gets the stored result.
struct ScriptedFailure {
    UINT width;
    UINT height;
    D3DFORMAT format;
    HRESULT result;
};

// A part of the layer's context, gone with the context's reset as the check that reads it is.
struct ScriptedFailures {
    std::vector<ScriptedFailure> list;
};

// The list lives in the current layer context, so it is looked up on every call; a reference kept
// across a context reset would dangle.
std::vector<ScriptedFailure>& Failures() { return layer::Context::Current().Get<ScriptedFailures>().list; }

// The first match in insertion order wins: after 800x600 is scripted twice in one format with
// different results, the earlier result is returned until the list is cleared.
HRESULT ScriptedCreationResult(UINT width, UINT height, D3DFORMAT format) {
    for (const ScriptedFailure& failure : Failures()) {
        if (std::tie(failure.width, failure.height, failure.format) == std::tie(width, height, format)) {
            return failure.result;
        }
    }
    return D3D_OK;
}

}  // namespace

namespace testing {

void FailDeviceCreation(UINT width, UINT height, D3DFORMAT format, HRESULT result) {
    Failures().push_back(ScriptedFailure{width, height, format, result});
    // The list has no effect until this function is installed as the check; later calls install
    // the same function again.
    SetCreationCheck(ScriptedCreationResult);
}

void ClearDeviceCreationFailures() {
    Failures().clear();
    SetCreationCheck(nullptr);
}

void MakeDeviceLost(IDirect3DDevice9* device) {
    if (Device* inner = AsDevice(device)) inner->SetCooperation(Device::Cooperation::Lost);
}

// Only a lost device moves on, so MakeDeviceLost has to come first; in other states the call
// changes nothing.
void MakeDeviceResettable(IDirect3DDevice9* device) {
    Device* inner = AsDevice(device);
    if (inner && inner->CurrentCooperation() == Device::Cooperation::Lost) {
        inner->SetCooperation(Device::Cooperation::NotReset);
    }
}

unsigned SuccessfulResetCount(IDirect3DDevice9* device) {
    const Device* inner = AsDevice(device);
    return inner != nullptr ? inner->SuccessfulResets() : 0;
}

long LiveObjectCount() { return RefCounted::LiveCount(); }

bool ReadSurface(IDirect3DSurface9* surface, std::vector<std::uint32_t>& pixels, UINT& width, UINT& height) {
    // The cast also yields null for a null surface. On failure width and height keep their old
    // values.
    auto* inner = dynamic_cast<Surface*>(surface);
    if (inner == nullptr || !inner->ReadArgb(pixels)) return false;
    width = inner->Desc().Width;
    height = inner->Desc().Height;
    return true;
}

}  // namespace testing
}  // namespace driftglow::d3d9
