// Handle tables: objects of the layer (kernel objects, open registry keys) behind small handle
// values, so that a stale or made-up handle is refused rather than followed.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

template <typename Object>
class HandleTable {
public:
    // Values are multiples of 4 from first upwards, like Windows handles.
    explicit HandleTable(ULONG_PTR first) : next_(first) {}

    ULONG_PTR Add(Object object) {
        std::lock_guard lock(mutex_);
        const ULONG_PTR value = next_;
        next_ += 4;
        objects_.emplace(value, std::move(object));
        return value;
    }

    std::optional<Object> Find(ULONG_PTR value) const {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(value);
        return found == objects_.end() ? std::nullopt : std::optional<Object>(found->second);
    }

    // The removed object, destroyed by the caller outside the lock.
    std::optional<Object> Remove(ULONG_PTR value) {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(value);
        if (found == objects_.end()) {
            return std::nullopt;
        }
        std::optional<Object> object(std::move(found->second));
        objects_.erase(found);
        return object;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<ULONG_PTR, Object> objects_;
    ULONG_PTR next_;
};

// An object that kernel handles refer to; it is destroyed when its last handle closes.
struct KernelObject {
    virtual ~KernelObject() = default;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object behind a kernel handle, or none.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

// Handles open now: kernel handles (handle_table.cpp) and registry keys (registry.cpp).
std::size_t OpenKernelHandleCount();
std::size_t OpenRegistryKeyCount();

}  // namespace driftglow::win32
