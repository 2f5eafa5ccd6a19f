// Message-box buttons by type.
#include "message_box_buttons.h"

#include <algorithm>

#include "platform/win32/message_box.h"

namespace driftglow::win32::dialogs {

// Maps a message-box type to its buttons in order and to the index of the default one. Types not
// listed give a lone OK, so the list is never empty.
std::vector<MessageBoxButton> MessageBoxButtons(UINT type) {
    const MessageBoxButton ok{IDOK, "_OK"}, cancel{IDCANCEL, "_Cancel"}, abort{IDABORT, "_Abort"},
        retry{IDRETRY, "_Retry"}, ignore{IDIGNORE, "_Ignore"}, yes{IDYES, "_Yes"}, no{IDNO, "_No"};
    switch (type & 0xF) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

int DefaultMessageBoxButton(UINT type) {
    const int wanted = static_cast<int>((type >> 8) & 0xF);
    // Clamped to the last button: Yes/No with wanted index 3 gives 1.
    return std::min(wanted, static_cast<int>(MessageBoxButtons(type).size()) - 1);
}

}  // namespace driftglow::win32::dialogs
