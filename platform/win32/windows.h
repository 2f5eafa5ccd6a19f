// The layer's Win32 API in one include: kernel, file system, resources, registry and message
// boxes (the windowing headers join here as they arrive).
#pragma once

#include "platform/win32/win_types.h"
#include "platform/win32/kernel.h"
#include "platform/win32/file_system.h"
#include "platform/win32/resources.h"
#include "platform/win32/registry.h"
#include "platform/win32/message_box.h"
