// Kernel-object handles and CloseHandle.
#include "kernel/handle_table.h"

#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"

namespace driftglow::win32 {
namespace {

// Maps numeric handles to shared kernel objects, in one table per layer context. AddHandle stores
// a reference and casts the table's key to a HANDLE; FindHandle casts it back and returns a
// further reference, or null for an unknown handle, so an object in use outlives the closing of
// its handle.
struct KernelHandles {
    HandleTable<std::shared_ptr<KernelObject>> table{4};
};

HandleTable<std::shared_ptr<KernelObject>>& TheKernelHandles() {
    return driftglow::layer::Context::Current().Get<KernelHandles>().table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    return reinterpret_cast<HANDLE>(TheKernelHandles().Add(std::move(object)));
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    return TheKernelHandles().Find(reinterpret_cast<ULONG_PTR>(handle)).value_or(nullptr);
}

std::size_t OpenKernelHandleCount() { return TheKernelHandles().Size(); }

}  // namespace driftglow::win32

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (hObject == GetCurrentThread()) {
        return TRUE;
    }
    // This drops only the table's reference. When the last event sharing a name lock goes, its
    // lock file is closed and the name is free.
    if (!driftglow::win32::TheKernelHandles().Remove(reinterpret_cast<ULONG_PTR>(hObject))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
