// Dialogs in the resource script, compiled to extended dialog templates:
//
//   DIALOG SettingsPage 0 0 245 164             id (a number or a name from IDS), then x, y,
//                                               width, height in dialog units
//   STYLE DS_SETFONT DS_FIXEDSYS WS_CHILD        style names or 0x numbers, or-ed together
//   CAPTION "Settings"
//   FONT 8 "MS Shell Dlg"                        points and typeface
//   CONTROL GlowBox BUTTON "Jellyfish Glow" 24 18 63 10 BS_AUTOCHECKBOX WS_TABSTOP
//   CONTROL 1023 "msctls_trackbar32" "" 29 45 160 14 TBS_AUTOTICKS WS_TABSTOP
//   END
//
// A control's id is -1 to 65535 or a name from IDS; its class is BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR or COMBOBOX
// (stored as the predefined ordinals) or a class name in quotes. Every control is WS_CHILD and
// WS_VISIBLE unless a style says NOT WS_VISIBLE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/templates/dialog_template.h"
#include "tools/rescomp/script_text.h"

namespace rescomp {

struct DialogItem {
    std::uint16_t id;
    driftglow::dialog_template::DialogTemplate dialog;
};

// The dialog's "DIALOG id x y w h" line.
std::optional<DialogItem> ReadDialogStart(std::string_view line, const IdNames& names, std::string& problem);

// One STYLE, CAPTION, FONT or CONTROL line of a dialog.
bool ReadDialogLine(std::string_view line, const IdNames& names, driftglow::dialog_template::DialogTemplate& dialog,
                    std::string& problem);

}  // namespace rescomp
