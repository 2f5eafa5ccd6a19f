// The host object's life and the hook defaults that do nothing but succeed.
#include "host/saver_host.h"

namespace driftglow::host {

SaverHost::SaverHost() = default;

// The windows are detached first, so that a message reaching one later gets the default handling
// instead of a call into a destroyed host.
SaverHost::~SaverHost() {
    ForgetSaverWindows();
    ReleaseHostObjects();
    if (instanceEvent_ != nullptr) CloseHandle(instanceEvent_);
}

void SaverHost::ReleaseHostObjects() {
    // The reference is to the array slot itself, so the slot becomes null and a repeated call
    // deletes nothing twice.
    for (AdapterRecord*& record : devices.adapters) {
        delete record;
        record = nullptr;
    }
    devices.adapterCount = 0;
    // Null here when ReleaseAllDevices has already given up the reference.
    if (direct3D != nullptr) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

void SaverHost::ShowSettingsDialog() {}
void SaverHost::LoadSettings() {}
void SaverHost::OnDeviceMadeCurrent(UINT) {}
HRESULT SaverHost::OnDirect3DCreated() { return S_OK; }
// Success means acceptance, so without an override no vertex-processing kind is turned down on its
// capabilities.
HRESULT SaverHost::AcceptDeviceCaps(const D3DCAPS9&, DWORD, D3DFORMAT) { return S_OK; }
HRESULT SaverHost::AcceptCreatedDevice(IDirect3DDevice9*) { return S_OK; }
HRESULT SaverHost::SetUpScene() { return S_OK; }
HRESULT SaverHost::CreateDeviceResources() { return S_OK; }
HRESULT SaverHost::RestoreDeviceResources() { return S_OK; }
HRESULT SaverHost::AdvanceScene() { return S_OK; }
HRESULT SaverHost::DrawScene() { return S_OK; }
HRESULT SaverHost::ReleaseVolatileResources() { return S_OK; }
HRESULT SaverHost::DestroyDeviceResources() { return S_OK; }
HRESULT SaverHost::TearDownScene() { return S_OK; }

}  // namespace driftglow::host
