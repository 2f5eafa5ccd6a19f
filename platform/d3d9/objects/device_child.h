// What every object made by a device shares: while the caller holds a reference it holds one on
// the device (as the runtime does), and a default-pool object counts as one that blocks Reset.
// Resources also answer the IDirect3DResource9 bookkeeping (device, priority, pre-load).
#pragma once

#include "platform/d3d9/com_object.h"
#include "platform/d3d9/d3d9.h"

namespace driftglow::d3d9 {

class Device;

class DeviceChild {
public:
    Device& OwningDevice() const { return device_; }
    D3DPOOL Pool() const { return pool_; }

protected:
    // Takes the device reference unless `holdsDevice` is clear (objects whose references count
    // on a container); `blocksReset` for default-pool objects.
    DeviceChild(Device& device, D3DPOOL pool, bool blocksReset, bool holdsDevice = true);
    ~DeviceChild() = default;
    // Called when the caller's count leaves zero (a binding handed the object out again)
    // and when it reaches zero.
    void Reattach();
    void Detach();
    HRESULT HandOutDevice(IDirect3DDevice9** ppDevice) const;

private:
    Device& device_;
    D3DPOOL pool_;
    bool blocksReset_;
    bool attached_;
};

// IDirect3DResource9 over a ComObject, for one resource type.
template <class I, D3DRESOURCETYPE Type, const IID&... Ids>
class Resource : public ComObject<I, Ids...>, public DeviceChild {
public:
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return HandOutDevice(ppDevice); }
    DWORD SetPriority(DWORD PriorityNew) override {
        const DWORD old = priority_;
        priority_ = PriorityNew;
        return old;
    }
    DWORD GetPriority() override { return priority_; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return Type; }
    ULONG AddPublic() override {
        if (this->PublicCount() == 0) Reattach();
        return RefCounted::AddPublic();
    }

protected:
    Resource(Device& device, D3DPOOL pool, bool holdsDevice = true)
        : DeviceChild(device, pool, pool == D3DPOOL_DEFAULT && holdsDevice, holdsDevice) {}
    void OnPublicRelease() override { Detach(); }

private:
    DWORD priority_ = 0;
};

}  // namespace driftglow::d3d9
