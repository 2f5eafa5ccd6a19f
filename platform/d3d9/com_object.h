// One reference-counting scheme for every object of the layer.
//
// An object carries two counts. The public count is the COM count that AddRef and Release
// report. The internal count belongs to the device's bindings (textures on stages, streams,
// render targets) held through Ref<T>; it keeps the object alive without showing in the public
// count, as the runtime does. When the public count reaches zero the object's OnPublicRelease
// runs (resources give back their device reference there); it is destroyed once both are zero.
#pragma once

#include <atomic>
#include <utility>

#include "platform/d3d9/com_base.h"

namespace driftglow::d3d9 {

class RefCounted {
public:
    RefCounted();
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    virtual ULONG AddPublic();
    virtual ULONG ReleasePublic();
    virtual void AddInternal();
    virtual void ReleaseInternal();
    ULONG PublicCount() const { return publicCount_; }

    // Objects alive in the whole process, for leak checks.
    static long LiveCount();

protected:
    virtual ~RefCounted();
    virtual void OnPublicRelease() {}

private:
    void DestroyIfUnused();

    ULONG publicCount_ = 1;
    ULONG internalCount_ = 0;
    static std::atomic<long> live_;
};

// The COM face of a RefCounted object for interface I. `Ids` lists every interface id that
// QueryInterface answers to, IUnknown included.
template <class I, const IID&... Ids>
class ComObject : public I, public RefCounted {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!(IsEqualIID(riid, Ids) || ...)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<I*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
};

// An internal (binding) reference to a layer object.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {
        if (object_) object_->AddInternal();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->ReleaseInternal();
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    T* object_ = nullptr;
};

// Hands a public reference to a caller's out-pointer.
template <class I, class T>
void HandOut(I** out, T* object) {
    *out = object;
    if (object) object->AddRef();
}

}  // namespace driftglow::d3d9
