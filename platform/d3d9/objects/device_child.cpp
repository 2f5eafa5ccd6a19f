// The device reference and Reset accounting of objects made by a device.
#include "objects/device_child.h"

#include "device/device.h"

namespace driftglow::d3d9 {

// Tells the device when an object it made gains or loses the caller's references, with attached_
// keeping each report to one per change. Resource calls Reattach as its public count leaves zero
// and Detach when it returns there.
DeviceChild::DeviceChild(Device& device, D3DPOOL pool, bool blocksReset, bool holdsDevice)
    : device_(device), pool_(pool), blocksReset_(blocksReset), attached_(holdsDevice) {
    if (attached_) device_.ChildAttached(blocksReset_);
}

void DeviceChild::Reattach() {
    if (attached_) return;
    attached_ = true;
    device_.ChildAttached(blocksReset_);
}

void DeviceChild::Detach() {
    if (!attached_) return;
    attached_ = false;
    device_.ChildDetached(blocksReset_);
}

HRESULT DeviceChild::HandOutDevice(IDirect3DDevice9** ppDevice) const {
    if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
    HandOut(ppDevice, static_cast<IDirect3DDevice9*>(&device_));
    return D3D_OK;
}

}  // namespace driftglow::d3d9
