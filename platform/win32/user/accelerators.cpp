// Accelerator tables: loaded from RT_ACCELERATOR resources (8-byte entries: flags, key,
// command, padding; the last entry's flags carry 0x80) or made from ACCEL arrays, and matched
// against key and character messages.
#include <cstring>
#include <map>
#include <vector>

#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"
#include "platform/win32/resources.h"
#include "platform/win32/windowing.h"

namespace {

constexpr WORD kLastEntry = 0x80;

struct AcceleratorTables {
    // The key is the handle's numeric value, which points at nothing, so a destroyed or made-up
    // handle is just a failed lookup.
    std::map<ULONG_PTR, std::vector<ACCEL>> byHandle;
    // The counter rises by 4 for each table (0x80000, 0x80004, ...) and is not wound back when a
    // table is destroyed, so an old handle does not come to name a newer table.
    ULONG_PTR next = 0x80000;
};

AcceleratorTables& TheAccelerators() { return driftglow::layer::Context::Current().Get<AcceleratorTables>(); }

std::map<ULONG_PTR, std::vector<ACCEL>>& AcceleratorsByHandle() { return TheAccelerators().byHandle; }

HACCEL AddTable(std::vector<ACCEL> entries) {
    const ULONG_PTR value = TheAccelerators().next;
    TheAccelerators().next += 4;
    AcceleratorsByHandle()[value] = std::move(entries);
    return reinterpret_cast<HACCEL>(value);
}

// GetKeyState reports a held key in the top bit of a SHORT, which makes the value negative. The
// answer belongs to the key message last taken from the queue, which is the one being matched.
bool Down(int key) { return GetKeyState(key) < 0; }

// An entry with FVIRTKEY is compared with key-down messages, one without it with character
// messages. For virtual keys the three modifiers must agree exactly: an entry for Ctrl+S does not
// match while Shift is held too.
bool Matches(const ACCEL& entry, const MSG& message) {
    const bool keyMessage = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool charMessage = message.message == WM_CHAR || message.message == WM_SYSCHAR;
    if (entry.fVirt & FVIRTKEY) {
        if (!keyMessage || entry.key != message.wParam) return false;
        return ((entry.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) && ((entry.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) &&
               ((entry.fVirt & FALT) != 0) == Down(VK_MENU);
    }
    // The character code already reflects Shift and Ctrl, so FSHIFT and FCONTROL are not consulted
    // here, and 'a' and 'A' are different keys.
    if (!charMessage || entry.key != message.wParam) return false;
    // A character entry with FALT wants the Alt form (WM_SYSCHAR), one without it the plain form.
    return ((entry.fVirt & FALT) != 0) == (message.message == WM_SYSCHAR);
}

}  // namespace

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
    const HRSRC found = FindResourceA(hInstance, lpTableName, RT_ACCELERATOR);
    if (found == nullptr) return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, found)));
    const DWORD size = SizeofResource(hInstance, found);
    std::vector<ACCEL> entries;
    // Reads whole entries and no further: with a size of 20, offsets 0 and 8 are read and 16 is
    // not, as 16 + 8 exceeds 20. A null data pointer skips the loop and ends in the empty-table
    // error below.
    for (DWORD offset = 0; data != nullptr && offset + 8 <= size; offset += 8) {
        WORD fields[3];
        // Copied out because resource bytes need not be aligned for WORD access. The last two of
        // the 8 bytes are padding and stay unread.
        std::memcpy(fields, data + offset, sizeof fields);
        // The end mark is masked off so that fVirt keeps just the ACCEL flags: 0x89 is stored as
        // 0x09 (FVIRTKEY and FCONTROL), and its 0x80 bit then ends the loop.
        entries.push_back(ACCEL{static_cast<BYTE>(fields[0] & 0x7F), fields[1], fields[2]});
        if (fields[0] & kLastEntry) break;
    }
    if (entries.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return AddTable(std::move(entries));
}

HACCEL WINAPI CreateAcceleratorTableA(ACCEL* paccel, int cAccel) {
    if (paccel == nullptr || cAccel <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The entries are copied, so the caller may free or change its array afterwards.
    return AddTable(std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
    return AcceleratorsByHandle().erase(reinterpret_cast<ULONG_PTR>(hAccel)) != 0 ? TRUE : FALSE;
}

// Entries are tried in table order and the first match wins. A result of 1 means the message has
// been used up, so the caller must not translate or dispatch it as well.
int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    const auto table = AcceleratorsByHandle().find(reinterpret_cast<ULONG_PTR>(hAccTable));
    if (table == AcceleratorsByHandle().end() || lpMsg == nullptr || hWnd == nullptr || !IsWindow(hWnd)) return 0;
    for (const ACCEL& entry : table->second) {
        if (!Matches(entry, *lpMsg)) continue;
        // The 1 in the high word tells the window that the command came from an accelerator. The
        // command handler may destroy this table, so the loop must not go on after the call.
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
