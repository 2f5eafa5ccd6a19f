// Kernel-object handles: small numbers that map to shared objects, and CloseHandle.
#include "platform/win32/handle_table.h"

#include <map>
#include <mutex>

#include "platform/win32/kernel.h"

namespace driftglow::win32 {
namespace {

// The mutex guards both the map and next.
struct HandleTable {
    std::mutex mutex;
    std::map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
    // Multiples of 4 from 4 upwards, like Windows handle values.
    ULONG_PTR next = 4;
};

HandleTable& handleTable() {
    static HandleTable table;
    return table;
}

}  // namespace

// The table holds a share of the object until CloseHandle. Values count on and are not reused on
// closing: after 4 is closed, the following handle is still 8.
HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = handleTable();
    std::lock_guard lock(table.mutex);
    const ULONG_PTR value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace driftglow::win32

BOOL WINAPI CloseHandle(HANDLE hObject) {
    // The current thread's pseudo handle has no table entry, so closing it succeeds without a
    // lookup.
    if (hObject == GetCurrentThread()) {
        return TRUE;
    }
    auto& table = driftglow::win32::handleTable();
    // Declared outside the locked block so that a destructor run by the last release happens after
    // unlocking; one that used the table would otherwise deadlock.
    std::shared_ptr<driftglow::win32::KernelObject> object;
    {
        std::lock_guard lock(table.mutex);
        const auto found = table.objects.find(reinterpret_cast<ULONG_PTR>(hObject));
        if (found == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(found->second);
        table.objects.erase(found);
    }
    return TRUE;
}
