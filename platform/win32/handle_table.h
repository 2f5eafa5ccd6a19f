// The table of kernel-object handles (events so far) behind CreateEventA and CloseHandle.
#pragma once

#include <memory>

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// An object that handles refer to; it is destroyed when its last handle closes.
struct KernelObject {
    virtual ~KernelObject() = default;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);

}  // namespace driftglow::win32
