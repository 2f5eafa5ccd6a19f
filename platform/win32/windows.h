// The layer's Win32 API in one include: kernel, file system, resources, registry, windows and
// messages, GDI, monitors, rectangles, dialogs with their controls, property sheets, message
// boxes and menus.
#pragma once

#include "platform/win32/win_types.h"
#include "platform/win32/kernel.h"
#include "platform/win32/file_system.h"
#include "platform/win32/resources.h"
#include "platform/win32/registry.h"
#include "platform/win32/message_box.h"
#include "platform/win32/windowing.h"
#include "platform/win32/gdi.h"
#include "platform/win32/monitors.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/controls.h"
#include "platform/win32/property_sheet.h"
#include "platform/win32/menu.h"
#include "platform/win32/rectangles.h"
